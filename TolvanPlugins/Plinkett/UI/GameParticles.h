#pragma once
// Letter flights: when a word is found, a tile with each letter lifts off the preview, letter by
// letter, and flies into the word's row on the board; each slot redraws as its tile lands
// (GEvent_Game_UpdateLetter). A hidden word's tiles fly small into the hidden-words button, which
// then shakes (GEvent_Data_OnHiddenAdded with playAnimationOnly). Tiles are pooled.
#include <functional>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/BasicTools/Utils/IntVector.h"
#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Animator;
class CanvasGroup;
class Image;
class ParticleSystem;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

class KeyParticle;
using KeyParticleTemplate = std::function<KeyParticle*(eng::Transform* parent)>;

// One flying tile.
class KeyParticle : public eng::Behaviour {
 public:
  eng::Image* myImage = nullptr;
  eng::RectTransform* myRT = nullptr;
  eng::Animator* FreeStarsAnimator = nullptr;  // "UnlockFree"
  eng::ParticleSystem* FreeStartsParticleSystem = nullptr;
  eng::Text* myText = nullptr;
  eng::CanvasGroup* myCG = nullptr;
  eng::Vec2 originalSize;
  IntVector myKeyBoardPos;

  void Animate(eng::RectTransform* from, eng::Vec3 startOffset, eng::RectTransform* to, float delay, float time,
               const std::string& letter, const eng::AnimationCurve& curveX, const eng::AnimationCurve& curveY,
               bool free, IntVector letterID, std::function<void(KeyParticle*)> arrival, float scale);
  void AnimateSameHint(eng::RectTransform* from, float time, const std::string& sprite,
                       std::function<void(KeyParticle*)> callback);
  void FireFreeStartsParticleSystem();
  void GotToStop();
  void SetColorImage(eng::Color color);
  void ChangeScale(float x, float y);
  void ChangeScale(float s) { ChangeScale(s, s); }
  void ChangeMyRectTo(float width, float height);
  void ChangeMyRectTo(eng::RectTransform* rect);
  // Whether the tile is flying (between Animate and its arrival).
  bool flying() const { return flying_; }

 private:
  eng::Routine Flight(eng::RectTransform* from, eng::Vec3 startOffset, eng::RectTransform* to, float delay, float time,
                      eng::AnimationCurve curveX, eng::AnimationCurve curveY, std::function<void(KeyParticle*)> arrival,
                      float scale);
  eng::Routine SameHint(float time, std::function<void(KeyParticle*)> callback);
  bool flying_ = false;
};

class GameParticles : public eng::Behaviour {
 public:
  float keys_AnimationTime = 0.45f;
  eng::AnimationCurve keys_AnimationCurveX = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve keys_AnimationCurveY = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float key_AnimationTime_SameHint = 0.3f;
  eng::RectTransform* particleKey_pool_spawnTo_RT = nullptr;
  std::vector<KeyParticle*> particleKey_pool_Green;
  KeyParticleTemplate particleKey_pool_original_Green;
  eng::Transform* particleKey_pool_spawnTo = nullptr;

  KeyParticle* GiveMeParticleKey();
  void DestroyThisKeyParticle(KeyParticle* key);
  void DestroyAllKeys();
  static eng::Vec3 calculateOffset(eng::RectTransform* rect, int wordLength, int index);
  // Tiles now flying.
  int Flying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnWordCorrect(GEvent_Controller_UILetterController_WordCorrect& e);
  void OnWordHidden(GEvent_Controller_UILetterController_WordHidden& e);
  eng::Routine BoardWord(GEvent_Controller_UILetterController_WordCorrect e);
  eng::Routine HiddenAdded(float seconds);
};
