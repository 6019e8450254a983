/*
 * Plays the splash opening and raises a static flag when it is over, be it through
 * FinishAnimation, the watching routine's time limit or the destruction of the canvas. Without an
 * animator, or on an inactive object, the flag is set at once.
 */
#include "TolvanPlugins/GameFlow/Canvas_Template.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

bool Canvas_Template::AnimationFinished = false;

namespace {
const bool kReset = eng::OnReset([] {
  Canvas_Template::AnimationFinished = false;
  Canvas_Template::ExtraWaitSeconds = 2.0f;
});
}  // namespace

void Canvas_Template::StartSplashAnimation() {
  myAnim = GetComponent<eng::Animator>();
  if (!myAnim) {
    AnimationFinished = true;
    return;
  }
  AnimationFinished = false;
  myAnim->SetBool("start", true);
  float longest = 0;
  if (const auto* c = myAnim->controller())
    for (const auto& layer : c->layers)
      for (const auto& state : layer.states) longest = std::max(longest, state.clip.length);
  if (gameObject()->activeInHierarchy()) {
    // The bound uses the longest clip of any state in any layer: with 3 seconds and the default
    // extra of 2, the watch gives up after 5.
    StartCoroutine(WatchAnimation(longest + ExtraWaitSeconds));
  } else {
    AnimationFinished = true;
  }
}

void Canvas_Template::FinishAnimation() { AnimationFinished = true; }

void Canvas_Template::OnDestroy() {
  if (myAnim) AnimationFinished = true;
}

eng::Routine Canvas_Template::WatchAnimation(float bound) {
  float waited = 0;
  while (!AnimationFinished && waited < bound) {
    co_await eng::NextFrame{};
    // Unscaled time, so a time scale of zero cannot stall the limit.
    waited += eng::Time::unscaledDeltaTime();
  }
  if (!AnimationFinished) {
    eng::Log::Warning("Splash canvas: the opening animation never reported its end; going on");
    AnimationFinished = true;
  }
}
