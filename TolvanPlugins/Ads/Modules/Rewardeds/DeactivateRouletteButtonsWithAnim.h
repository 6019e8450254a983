#pragma once
// Brings a claim panel's two buttons in or out one after the other through their animators' bool
// (animationBool, "Active"): switching on, the video button at wait × 0.5 s and the plain button at
// wait; switching off, the plain button first. The waits run on the game clock and stop with the
// component; each call has its own pair, so two calls closer than `wait` may cross.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Animator;
}

class DeactivateRouletteButtonsWithAnim : public eng::Behaviour {
 public:
  std::string animationBool = "Active";
  float wait = 0.5f;
  eng::Animator* NormalAnimator = nullptr;
  eng::Animator* RewardedAnimator = nullptr;

  void SetActive(bool flag);

 private:
  eng::Routine SetAfter(eng::Animator* animator, float seconds, bool flag);
};
