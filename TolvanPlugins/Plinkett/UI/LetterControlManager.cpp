#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"

#include <algorithm>

#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/Plinkett/UI/UIRadialLayout.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/utf8.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

void LetterControlManager::OnEnable() {
  GEvent_LetterControlManager_Initialize::RegisterListener({this, &LetterControlManager::Initialize});
}

void LetterControlManager::OnDisable() {
  GEvent_LetterControlManager_Initialize::UnregisterListener({this, &LetterControlManager::Initialize});
  // A routine stopped with the object leaves the wheel where it was; a later opening starts over.
  animating_ = false;
}

void LetterControlManager::OnApplicationFocus(bool) {
  if (RadialLayout) RadialLayout->CalculateRadial();
}

SingleLetter* LetterControlManager::GiveMeLetter() {
  for (auto* letter : LetterPool)
    if (letter && !letter->gameObject()->activeSelf()) {
      letter->gameObject()->SetActive(true);
      return letter;
    }
  return GenerateNewPoolInstance();
}

SingleLetter* LetterControlManager::GenerateNewPoolInstance() {
  if (!OriginalLetter) return nullptr;
  eng::Transform* parent = TransformToSpawnTo ? static_cast<eng::Transform*>(TransformToSpawnTo)
                                              : (LettersParent ? LettersParent->transform() : transform());
  SingleLetter* letter = OriginalLetter(parent);
  if (!letter) return nullptr;
  letter->transform()->SetLocalScale({1, 1, 1});
  letter->gameObject()->SetActive(true);
  LetterPool.push_back(letter);
  return letter;
}

void LetterControlManager::DestroyLetter(SingleLetter* letter) {
  if (letter) letter->gameObject()->SetActive(false);
}

void LetterControlManager::DestroyAllLetters() {
  for (auto* letter : LetterPool) DestroyLetter(letter);
}

void LetterControlManager::LaunchChangeAlphaEvent(float alpha) {
  GEvent_Letter_OrderSingleLetterChangeAlpha e;
  e.alpha = alpha;
  e.Description = "Letters: Ordering Letters to Change Alpha To: " + std::to_string(alpha);
  e.FireEvent();
}

void LetterControlManager::Lay(float factor, float angle, float progress) {
  if (RadialLayout) {
    RadialLayout->relativeRadiusFactor = factor;
    RadialLayout->startAngle = angle;
    RadialLayout->CalculateRadial();
  }
  LaunchChangeAlphaEvent(AlphaDropOff_Shuffle.Evaluate(progress));
}

void LetterControlManager::Initialize(GEvent_LetterControlManager_Initialize& e) {
  SingleLetter::CanDrag = false;
  if (myImage) myImage->SetColor(LevelSceneHooks::EmptyCell());
  currentSession = e.session;
  // A wheel initialised again (a second level in the same scene) keeps its resting radius and
  // shows only the new level's letters.
  if (RadialLayout && !animating_) initial_RL_RadiusFactor = RadialLayout->relativeRadiusFactor;
  StopAllCoroutines();
  animating_ = false;
  DestroyAllLetters();

  usedLetters.clear();
  if (currentSession) {
    for (const std::string& ch : eng::utf8::Letters(currentSession->MainWord_Shuffled)) {
      SingleLetter* letter = GiveMeLetter();
      if (!letter) break;
      letter->Initialize(ch, myCam);
      usedLetters.push_back(letter);
    }
  }
  // Ring order follows the shuffled word.
  for (size_t i = 0; i < usedLetters.size(); ++i) usedLetters[i]->transform()->SetSiblingIndex(static_cast<int>(i));
  Lay(0, 0, 0);
  LevelSession* session = currentSession;
  if (!gameObject()->activeInHierarchy()) return;
  StartCoroutine(OpenAnimation([session] {
    if (!session || !session->IsGameEnded()) SingleLetter::CanDrag = true;
  }));
}

eng::Routine LetterControlManager::OpenAnimation(std::function<void()> completion) {
  animating_ = true;
  float progress = 0;
  co_await eng::NextFrame{};
  const float duration = anim_duration > 0 ? anim_duration : 1e-4f;
  while (true) {
    progress += eng::Time::deltaTime() / duration;
    Lay(progress * initial_RL_RadiusFactor, std::clamp(progress * 360.0f, 0.0f, 360.0f), progress);
    if (progress >= 1) break;
    co_await eng::NextFrame{};
  }
  animating_ = false;
  if (completion) completion();
}

void LetterControlManager::ShuffleLetters() {
  if (SingleLetter::draggin || !SingleLetter::CanDrag || animating_) return;
  SingleLetter::CanDrag = false;
  LevelSceneHooks::Play("Shuffle");
  StartCoroutine(ShuffleRoutine());
}

eng::Routine LetterControlManager::ShuffleRoutine() {
  animating_ = true;
  const float duration = anim_duration > 0 ? anim_duration : 1e-4f;
  float progress = 1;
  co_await eng::NextFrame{};
  while (true) {
    progress -= eng::Time::deltaTime() / duration;
    Lay(progress * initial_RL_RadiusFactor, std::clamp(progress * 360.0f, 0.0f, 360.0f), progress);
    if (progress <= 0) break;
    co_await eng::NextFrame{};
  }
  progress = 0;
  if (RadialLayout) RadialLayout->relativeRadiusFactor = 0;
  if (LettersParent) {
    eng::Transform* parent = LettersParent->transform();
    const int c = parent->childCount();
    for (int p = 1; p < c; ++p) {
      eng::Transform* child = parent->GetChild(p);
      if (child->gameObject()->activeSelf()) child->SetSiblingIndex(eng::Random::Global().Range(0, p + 1));
    }
  }
  co_await eng::NextFrame{};
  while (true) {
    progress += eng::Time::deltaTime() / duration;
    Lay(progress * initial_RL_RadiusFactor, std::clamp(progress * 360.0f, 0.0f, 360.0f), progress);
    if (progress >= 1) break;
    co_await eng::NextFrame{};
  }
  Lay(initial_RL_RadiusFactor, 0, 1);
  animating_ = false;
  // A shuffle during the level's end must not open the wheel again.
  if (!currentSession || !currentSession->IsGameEnded()) SingleLetter::CanDrag = true;
}
