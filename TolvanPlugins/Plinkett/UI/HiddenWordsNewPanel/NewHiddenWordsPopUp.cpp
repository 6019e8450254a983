#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenWordsPopUp.h"

#include "TolvanPlugins/Plinkett/UI/DisplayText.h"

#include <cmath>

#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "engine/anim/animator.h"
#include "engine/core/reset.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

eng::Vec3 NewHiddenWordsPopUp::RefHiddenPosition;

namespace {
const bool kReset = eng::OnReset([] { NewHiddenWordsPopUp::RefHiddenPosition = eng::Vec3(); });
}

void HiddenWordSlate::Initialize(const std::string& word) {
  // In capitals, as the board and the wheel show letters.
  if (myText) myText->SetText(DisplayLetters(word));
}

float NewHiddenWordsPopUp::HeightFor(int words) const {
  float height = initialHeight;
  const int cols = std::max(columns, 1);
  const int rows = static_cast<int>(std::ceil(static_cast<double>(words) / cols));
  if (rows > skipRows) height += heightPerRow * static_cast<float>(rows - skipRows);
  return height;
}

void NewHiddenWordsPopUp::InitializePopUp() {
  if (HiddenMoveRT) {
    const eng::Vec3 p = HiddenMoveRT->position();
    HiddenMoveRT->SetPosition({RefHiddenPosition.x, RefHiddenPosition.y, p.z});
  }
  SetClickable(false);
  if (MainAnimator)
    MainAnimator->SetBool("active", true);
  else
    SetClickable(true);
  DestroyAllHidden();
  int count = 0;
  if (Profile* p = Profile::instance(); p && p->HiddenSet) {
    for (const auto& word : *p->HiddenSet)
      if (auto* row = GiveMeHiddenWord()) row->Initialize(word);
    count = static_cast<int>(p->HiddenSet->size());
  }
  LevelSceneHooks::Play("PopUp_open");
  if (MainPanel) MainPanel->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, HeightFor(count));
}

void NewHiddenWordsPopUp::ClosePopUp() {
  if (!Clickable()) return;
  LevelSceneHooks::Play("PopUp_close");
  SetClickable(false);
  if (MainAnimator)
    MainAnimator->SetBool("active", false);
  else
    ANIMATOR_CLOSEPOPUP();
}

void NewHiddenWordsPopUp::ANIMATOR_CLOSEPOPUP() {
  LevelNeighbours::BannerShow(false);
  gameObject()->SetActive(false);
}

HiddenWordSlate* NewHiddenWordsPopUp::GiveMeHiddenWord() {
  for (auto* row : _hiddenWordsPool)
    if (row && !row->gameObject()->activeSelf()) {
      row->gameObject()->SetActive(true);
      return row;
    }
  if (!_originalHiddenWord) return nullptr;
  HiddenWordSlate* row = _originalHiddenWord(_hiddenWordsParent ? _hiddenWordsParent : transform());
  if (!row) return nullptr;
  row->transform()->SetLocalScale({1, 1, 1});
  row->gameObject()->SetActive(true);
  _hiddenWordsPool.push_back(row);
  return row;
}

void NewHiddenWordsPopUp::DestroyThisHiddenWord(HiddenWordSlate* row) {
  if (row) row->gameObject()->SetActive(false);
}

void NewHiddenWordsPopUp::DestroyAllHidden() {
  for (auto* row : _hiddenWordsPool) DestroyThisHiddenWord(row);
}
