#include "TolvanPlugins/Plinkett/UI/PreviewController.h"

#include "TolvanPlugins/Plinkett/UI/DisplayText.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "engine/anim/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

eng::RectTransform* PreviewController::myRectTransform() {
  if (!_rectTranform) _rectTranform = dynamic_cast<eng::RectTransform*>(transform());
  return _rectTranform;
}

eng::Color PreviewController::TileColor() { return LevelSceneHooks::Tile(); }
eng::Color PreviewController::MarkedTextColor() { return LevelSceneHooks::MarkedText(); }

void PreviewController::OnEnable() {
  SetPreviewText("");
  GEvent_Letter_OnLetterSet::RegisterListener({this, &PreviewController::OnLetterSet_Listener});
  GEvent_Data_WordIsCorrect::RegisterListener({this, &PreviewController::OnWordCorrect});
  GEVent_Data_WordIsWrong::RegisterListener({this, &PreviewController::OnWordWrong});
  GEvent_Data_WordIsHidden::RegisterListener({this, &PreviewController::OnWordHidden});
  GEvent_Letter_OnDragCancelled::RegisterListener({this, &PreviewController::OnCancelled});
}

void PreviewController::OnDisable() {
  GEvent_Letter_OnLetterSet::UnregisterListener({this, &PreviewController::OnLetterSet_Listener});
  GEvent_Data_WordIsCorrect::UnregisterListener({this, &PreviewController::OnWordCorrect});
  GEVent_Data_WordIsWrong::UnregisterListener({this, &PreviewController::OnWordWrong});
  GEvent_Data_WordIsHidden::UnregisterListener({this, &PreviewController::OnWordHidden});
  GEvent_Letter_OnDragCancelled::UnregisterListener({this, &PreviewController::OnCancelled});
  afterAnimCor.reset();
}

void PreviewController::SetPreviewText(const std::string& text) {
  if (PreviewGO) PreviewGO->SetActive(!text.empty());
  if (PreviewText) PreviewText->SetText(DisplayLetters(text));
}

void PreviewController::AfterAnim(float seconds, std::function<void()> step) {
  if (afterAnimCor) StopAfterAnim(false);
  if (!gameObject()->activeInHierarchy()) return;
  afterAnimCor = StartCoroutine(AfterAnimRoutine(seconds, std::move(step)));
}

eng::Routine PreviewController::AfterAnimRoutine(float seconds, std::function<void()> step) {
  abortAfterAnim = false;
  co_await eng::WaitForSeconds{seconds};
  afterAnimCor.reset();
  if (!abortAfterAnim && step) step();
  abortAfterAnim = false;
}

void PreviewController::StopAfterAnim(bool activate) {
  if (activate && myAnim) myAnim->gameObject()->SetActive(true);
  if (myAnim && myAnim->gameObject()->activeInHierarchy()) myAnim->Play("Normal");
  abortAfterAnim = true;
  if (afterAnimCor) {
    StopCoroutine(*afterAnimCor);
    afterAnimCor.reset();
  }
  if (owedHiddenNotification_) {
    owedHiddenNotification_ = false;
    FireHiddenNotification();
  }
}

void PreviewController::PlayState(const char* state) {
  if (myAnim && myAnim->gameObject()->activeInHierarchy()) myAnim->Play(state);
}

void PreviewController::OnLetterSet_Listener(GEvent_Letter_OnLetterSet& e) {
  ++letterGeneration_;
  StopAfterAnim(true);
  if (myImage) myImage->SetColor(TileColor());
  if (PreviewText) PreviewText->SetColor(MarkedTextColor());
  std::string word;
  for (auto* letter : e.clickedLetters)
    if (letter) word += letter->myChar;
  SetPreviewText(word);
}

// A cancelled drag submits nothing, so no verdict will clear the bubble: it clears now.
void PreviewController::OnCancelled(GEvent_Letter_OnDragCancelled&) {
  StopAfterAnim(false);
  SetPreviewText("");
}

void PreviewController::OnWordCorrect(GEvent_Data_WordIsCorrect& e) {
  LevelSceneHooks::Play("CorrectWord");
  GEvent_Controller_PreviewController_WordCorrect out;
  out.session = e.session;
  out.wordIndex = e.wordIndex;
  out.correctWord = e.correctWord;
  out.isLastWord = e.isLastWord;
  out.Rocket_Delay = e.Rocket_Delay;
  out.PreviewTransform = myRectTransform();
  out.color = TileColor();
  out.UserEvent = e.UserEvent;
  out.Description = "Preview Controller: Adding preview Position";
  out.FireEvent();
  Anim_Correct();
  AfterAnim(kCorrectSeconds, [this] { SetPreviewText(""); });
}

void PreviewController::OnWordWrong(GEVent_Data_WordIsWrong& e) {
  if (LevelSceneHooks::HasSoundSystem()) LevelSceneHooks::Play("WrongWord");
  if (e.isRepeated) {
    Anim_WrongRepeated();
  } else {
    Anim_Wrong();
  }
  AfterAnim(kWrongSeconds, [this] { SetPreviewText(""); });
}

void PreviewController::OnWordHidden(GEvent_Data_WordIsHidden& e) {
  if (e.isRepeated) {
    Anim_HiddenRepeated();
    LevelSceneHooks::Play("WrongWord");
    AfterAnim(kWrongSeconds, [this] { SetPreviewText(""); });
    return;
  }
  LevelSceneHooks::Play("HiddenWord");
  if (myImage) myImage->SetColor(TileColor());
  if (!gameObject()->activeInHierarchy()) return;
  StartCoroutine(HiddenFlight(e.session, e.word));
}

// The letters always fly and the header always hears of the new word; only the bubble's animation
// and clearing give way when the player has started a new word meanwhile.
eng::Routine PreviewController::HiddenFlight(LevelSession* session, std::string word) {
  const int generation = letterGeneration_;
  co_await eng::WaitForSeconds{kHiddenFlightDelay};
  {
    GEvent_Controller_UILetterController_WordHidden e;
    e.session = session;
    e.word = word;
    e.color = TileColor();
    e.PreviewTransform = myRectTransform();
    e.TargetTransform = targetTransform();
    e.keys_AnimationTime = kHiddenFlightDelay;
    e.Description = "Letter Controller: Adding Letters Positions";
    e.FireEvent();
  }
  if (generation != letterGeneration_) {
    FireHiddenNotification();
    co_return;
  }
  Anim_Hidden();
  AfterAnim(kCorrectSeconds, [this] {
    SetPreviewText("");
    owedHiddenNotification_ = false;
    FireHiddenNotification();
  });
  owedHiddenNotification_ = true;
}

void PreviewController::Anim_Correct() {
  if (myImage) myImage->SetColor(TileColor());
  if (myAnim && !myAnim->gameObject()->activeSelf()) myAnim->gameObject()->SetActive(true);
  PlayState("OnCorrectAnim");
}

void PreviewController::Anim_Wrong() {
  if (myImage) myImage->SetColor(TileColor());
  PlayState("OnWrongAnim");
}

void PreviewController::Anim_WrongRepeated() { Anim_Wrong(); }

void PreviewController::Anim_Hidden() { PlayState("OnCorrectAnim"); }

void PreviewController::Anim_HiddenRepeated() {
  if (myImage) myImage->SetColor(TileColor());
  PlayState("OnWrongAnim");
}

void PreviewController::FireHiddenNotification() {
  GEvent_Data_OnHiddenAdded e;
  e.Description = "Data: Hidden add operation";
  e.FireEvent();
}
