/*
 * Runs one opening of the pop-up as a chain of callbacks: compose the row, play the panel's
 * entrance, wait, move the marker, bring in the button, then accept a press. Each opening takes a
 * new number from opening_, and a link whose number is no longer current ends its chain. A press
 * grants the step and then closes in reverse order, button before panel.
 */
#include "TolvanPlugins/Streak/StreakPopUp.h"

#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/Streak/StreakManager.h"
#include "TolvanPlugins/Streak/StreakPanels.h"
#include "engine/core/reset.h"

std::function<void()> StreakPopUp::OnPopUpClosed;

namespace {
const bool kReset = eng::OnReset([] { StreakPopUp::OnPopUpClosed = nullptr; });

// An animated panel's enter or exit, or the next step at once without one.
void Enter(Template_Animation_UIPanel* panel, std::function<void()> then) {
  if (panel) panel->StartEnterAnimation(std::move(then));
  else if (then) then();
}
void Exit(Template_Animation_UIPanel* panel, std::function<void()> then) {
  if (panel) panel->StartExitAnimation(std::move(then));
  else if (then) then();
}
}  // namespace

void StreakPopUp::InitializePopUp() {
  clickable = false;
  closing_ = false;
  const int opening = ++opening_;
  auto afterCompose = [this, opening] {
    if (opening != opening_) return;
    Enter(UIAnimPanel, [this, opening] {
      if (opening != opening_) return;
      const bool moves = Row && Row->ThingInitial.has_value();
      StartCoroutine(afterEnter(moves ? 1.0f : 0.5f, opening));
    });
  };
  if (Row && StreakManager::StepCount() > 0) {
    // Clearing this first means that a value found after composing belongs to this opening; it
    // selects the 1.0 s wait over the 0.5 s one.
    Row->ThingInitial.reset();
    Row->ComposeUI(afterCompose);
  } else {
    // No step table yet: the pop-up shows without its row and play grants nothing.
    afterCompose();
  }
}

eng::Routine StreakPopUp::afterEnter(float wait, int opening) {
  co_await eng::WaitForSeconds{wait};
  if (opening != opening_) co_return;
  auto showButton = [this, opening] {
    if (opening != opening_) return;
    Enter(ButtonAnimPanel, [this, opening] {
      // Closing does not change opening_, so closing_ is tested too: a button still entering must
      // not become clickable.
      if (opening == opening_ && !closing_) clickable = true;
    });
  };
  if (Row && StreakManager::StepCount() > 0) Row->Animations(showButton);
  else showButton();
}

void StreakPopUp::PlayClicked() {
  if (!clickable) return;
  clickable = false;
  StreakManager::GrantStep(true);
  ClosePopUp();
}

void StreakPopUp::ClosePopUp() {
  if (closing_) return;
  closing_ = true;
  clickable = false;
  Exit(ButtonAnimPanel, [this] {
    Exit(UIAnimPanel, [this] {
      gameObject()->SetActive(false);
      // The static is emptied before the call, so a callback that sets a new OnPopUpClosed keeps
      // it.
      auto closed = std::move(OnPopUpClosed);
      OnPopUpClosed = nullptr;
      if (closed) closed();
    });
  });
}
