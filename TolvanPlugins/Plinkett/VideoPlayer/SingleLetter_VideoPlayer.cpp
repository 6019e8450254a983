#include "TolvanPlugins/Plinkett/VideoPlayer/SingleLetter_VideoPlayer.h"

#include "engine/input/input.h"

void SingleLetter_VideoPlayer::Update() {
  if (!draggin) return;
  auto& list = clickedLetters();
  if (!list.empty() && list.front() == this) {
    if (eng::Input::GetMouseButtonUp(0)) {
      OnUp();
    } else {
      GEvent_Letter_OnUpdate e;
      e.clickedLetters = list;
      e.mousePos = eng::Input::mousePosition();
      e.Description = "Letters: Update (For Drawing Line purposes";
      e.UserEvent = true;
      e.FireEvent();
    }
  }
  if (draggin && HoverOver == this) {
    const eng::Vec3 p = eng::Input::mousePosition();
    if (CheckRadius({p.x, p.y})) pointerEnterWhileDraggin({p.x, p.y});
  }
}
