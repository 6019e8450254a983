#include "TolvanPlugins/Plinkett/UI/GameParticles.h"

#include <algorithm>

#include "TolvanPlugins/Plinkett/UI/DisplayText.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/UI/UILetter.h"
#include "TolvanPlugins/Plinkett/UI/UIWordsPanelController.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/utf8.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// ---- KeyParticle ----

void KeyParticle::Animate(eng::RectTransform* from, eng::Vec3 startOffset, eng::RectTransform* to, float delay,
                          float time, const std::string& letter, const eng::AnimationCurve& curveX,
                          const eng::AnimationCurve& curveY, bool /*free*/, IntVector letterID,
                          std::function<void(KeyParticle*)> arrival, float scale) {
  if (myRT) originalSize = myRT->rect().size();
  if (myText) myText->SetText(DisplayLetters(letter));
  myKeyBoardPos = letterID;
  flying_ = true;
  StartCoroutine(Flight(from, startOffset, to, delay, time, curveX, curveY, std::move(arrival), scale));
}

eng::Routine KeyParticle::Flight(eng::RectTransform* from, eng::Vec3 startOffset, eng::RectTransform* to, float delay,
                                 float time, eng::AnimationCurve curveX, eng::AnimationCurve curveY,
                                 std::function<void(KeyParticle*)> arrival, float scale) {
  eng::Ref<eng::RectTransform> fromRef(from), toRef(to);
  if (myImage) {
    myImage->SetEnabled(true);
    myImage->SetColor(LevelSceneHooks::Tile());
  }
  if (myCG) myCG->SetAlpha(0);
  if (myText) myText->SetColor(LevelSceneHooks::MarkedText());
  if (myRT) myRT->SetSize(originalSize);
  transform()->SetLocalScale({1, 1, 1});
  const float z = transform()->position().z;
  eng::Vec3 start = startOffset;
  if (auto* f = fromRef.get()) start = f->position() + startOffset;
  start.z = z;
  transform()->SetPosition(start);

  if (delay > 0) co_await eng::WaitForSeconds{delay};
  if (myCG) {
    float alpha = 0;
    while (alpha < 1) {
      co_await eng::NextFrame{};
      alpha += eng::Time::deltaTime() / 0.1f;
      myCG->SetAlpha(std::min(alpha, 1.0f));
    }
    myCG->SetAlpha(1);
  }

  float t = 0;
  const float duration = time > 0 ? time : 1e-4f;
  while (true) {
    t += eng::Time::deltaTime() / duration;
    auto* target = toRef.get();
    if (!target) break;
    const eng::Vec3 goal = target->position();
    const float kx = std::clamp(curveX.Evaluate(t), 0.0f, 1.0f);
    const float ky = std::clamp(curveY.Evaluate(t), 0.0f, 1.0f);
    transform()->SetPosition({start.x + (goal.x - start.x) * kx, start.y + (goal.y - start.y) * ky, z});
    if (myRT) {
      const eng::Vec2 now = myRT->rect().size(), goalSize = target->rect().size();
      myRT->SetSize({now.x + (goalSize.x - now.x) * kx, now.y + (goalSize.y - now.y) * kx});
    }
    const float s = 1 + (scale - 1) * std::clamp(t, 0.0f, 1.0f);
    transform()->SetLocalScale({s, s, 1});
    co_await eng::NextFrame{};
    if (t >= 1) break;
  }

  if (auto* target = toRef.get()) {
    eng::Vec3 goal = target->position();
    transform()->SetPosition({goal.x, goal.y, z});
    if (myRT) myRT->SetSize(target->rect().size());
  }
  transform()->SetLocalScale({1, 1, 1});
  if (myRT) myRT->SetSize(originalSize);
  flying_ = false;
  if (arrival) arrival(this);
}

void KeyParticle::AnimateSameHint(eng::RectTransform* from, float time, const std::string& sprite,
                                  std::function<void(KeyParticle*)> callback) {
  myKeyBoardPos = IntVector(-1, -1);
  if (FreeStarsAnimator) FreeStarsAnimator->Play("UnlockFree");
  if (myImage) myImage->SetSprite(sprite);
  if (from && myRT) {
    myRT->SetSize(from->rect().size());
    transform()->SetPosition(from->position());
  }
  StartCoroutine(SameHint(time, std::move(callback)));
}

eng::Routine KeyParticle::SameHint(float time, std::function<void(KeyParticle*)> callback) {
  co_await eng::WaitForSeconds{time};
  if (callback) callback(this);
}

void KeyParticle::FireFreeStartsParticleSystem() {
  if (FreeStartsParticleSystem) FreeStartsParticleSystem->Play();
}

void KeyParticle::GotToStop() {
  StopAllCoroutines();
  flying_ = false;
}

void KeyParticle::SetColorImage(eng::Color color) {
  if (myImage) myImage->SetColor(color);
}

void KeyParticle::ChangeScale(float x, float y) { transform()->SetLocalScale({x, y, 1}); }

void KeyParticle::ChangeMyRectTo(float width, float height) {
  if (myRT) myRT->SetSize({width, height});
}

void KeyParticle::ChangeMyRectTo(eng::RectTransform* rect) {
  if (rect) ChangeMyRectTo(rect->rect().width, rect->rect().height);
}

// ---- GameParticles ----

void GameParticles::OnEnable() {
  GEvent_Controller_UILetterController_WordCorrect::RegisterListener({this, &GameParticles::OnWordCorrect});
  GEvent_Controller_UILetterController_WordHidden::RegisterListener({this, &GameParticles::OnWordHidden});
}

void GameParticles::OnDisable() {
  GEvent_Controller_UILetterController_WordCorrect::UnregisterListener({this, &GameParticles::OnWordCorrect});
  GEvent_Controller_UILetterController_WordHidden::UnregisterListener({this, &GameParticles::OnWordHidden});
}

KeyParticle* GameParticles::GiveMeParticleKey() {
  for (auto* key : particleKey_pool_Green)
    if (key && !key->gameObject()->activeSelf()) {
      key->gameObject()->SetActive(true);
      return key;
    }
  if (!particleKey_pool_original_Green) return nullptr;
  KeyParticle* key = particleKey_pool_original_Green(particleKey_pool_spawnTo ? particleKey_pool_spawnTo : transform());
  if (!key) return nullptr;
  key->transform()->SetLocalScale({1, 1, 1});
  key->gameObject()->SetActive(true);
  particleKey_pool_Green.push_back(key);
  return key;
}

void GameParticles::DestroyThisKeyParticle(KeyParticle* key) {
  if (!key) return;
  key->GotToStop();
  key->gameObject()->SetActive(false);
}

void GameParticles::DestroyAllKeys() {
  for (auto* key : particleKey_pool_Green)
    if (key && key->gameObject()->activeSelf()) DestroyThisKeyParticle(key);
}

int GameParticles::Flying() const {
  return static_cast<int>(std::count_if(particleKey_pool_Green.begin(), particleKey_pool_Green.end(),
                                        [](KeyParticle* k) { return k && k->gameObject()->activeSelf(); }));
}

eng::Vec3 GameParticles::calculateOffset(eng::RectTransform* rect, int wordLength, int index) {
  if (!rect) return {};
  eng::Vec3 corners[4];
  rect->GetWorldCorners(corners);
  const float w = corners[3].x - corners[0].x;
  return {w / 2 + w * index - w * wordLength / 2, 0, 0};
}

void GameParticles::OnWordCorrect(GEvent_Controller_UILetterController_WordCorrect& e) {
  if (!gameObject()->activeInHierarchy()) return;
  StartCoroutine(BoardWord(e));
}

eng::Routine GameParticles::BoardWord(GEvent_Controller_UILetterController_WordCorrect e) {
  if (e.Rocket_Delay >= 1) co_await eng::WaitForSeconds{e.Rocket_Delay * UILetter::ROCKET_DELAY};
  const std::vector<std::string> letters = eng::utf8::Letters(e.correctWord._originalWord);
  const int n = static_cast<int>(e.TargetsTransform.size());
  const int length = static_cast<int>(letters.size());
  const int wordIndex = e.wordIndex;
  for (int i = 0; i < n; ++i) {
    const int order = e.ReverseAnimation ? n - 1 - i : i;
    KeyParticle* key = GiveMeParticleKey();
    if (!key) break;
    key->transform()->SetLocalScale({1, 1, 1});
    const eng::Vec3 offset = calculateOffset(key->myRT, length, i);
    if (e.PreviewTransform) key->transform()->SetPosition(e.PreviewTransform->position() + offset);
    const std::string letter = i < length ? letters[i] : std::string();
    const IntVector id(wordIndex, i);
    key->Animate(e.PreviewTransform, offset, e.TargetsTransform[i], order * 0.1f, keys_AnimationTime, letter,
                 keys_AnimationCurveX, keys_AnimationCurveY, false, id,
                 [this, id](KeyParticle* landed) {
                   DestroyThisKeyParticle(landed);
                   GEvent_Game_UpdateLetter update;
                   update.ID = id;
                   update.UserEvent = false;
                   update.Description = "Force Update a letter";
                   update.FireEvent();
                 },
                 UIWordsPanelController::CurrentScale);
  }
}

void GameParticles::OnWordHidden(GEvent_Controller_UILetterController_WordHidden& e) {
  const std::vector<std::string> letters = eng::utf8::Letters(e.word);
  const int length = static_cast<int>(letters.size());
  for (int i = 0; i < length; ++i) {
    KeyParticle* key = GiveMeParticleKey();
    if (!key) break;
    const eng::Vec3 offset = calculateOffset(key->myRT, length, i);
    if (e.PreviewTransform) key->transform()->SetPosition(e.PreviewTransform->position() + offset);
    key->Animate(e.PreviewTransform, offset, e.TargetTransform, i * 0.1f, e.keys_AnimationTime, letters[i],
                 keys_AnimationCurveX, keys_AnimationCurveY, false, IntVector(0, 0),
                 [this](KeyParticle* landed) { DestroyThisKeyParticle(landed); }, 0.25f);
  }
  if (gameObject()->activeInHierarchy()) StartCoroutine(HiddenAdded(e.keys_AnimationTime));
}

eng::Routine GameParticles::HiddenAdded(float seconds) {
  co_await eng::WaitForSeconds{seconds};
  GEvent_Data_OnHiddenAdded e;
  e.playAnimationOnly = true;
  e.UserEvent = true;
  e.Description = "Animamos el boton de hidden words";
  e.FireEvent();
}
