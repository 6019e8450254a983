#pragma once
// The splash canvas: an animated canvas whose static flag `AnimationFinished` tells the game flow that
// its opening animation is over. The animation's last event calls `FinishAnimation`; should it never
// come (an animation without that event), the canvas gives up waiting after the opening state's length
// plus `ExtraWaitSeconds`, so start-up always goes on.
#include "TolvanPlugins/BasicTools/Utils/Singleton.h"
#include "engine/core/routine.h"

namespace eng {
class Animator;
class Image;
}  // namespace eng

class Canvas_Template : public Singleton<Canvas_Template> {
 public:
  eng::Animator* myAnim = nullptr;
  eng::Image* Logo = nullptr;
  static bool AnimationFinished;
  // How long past the opening animation's own length the canvas waits for its end event.
  static inline float ExtraWaitSeconds = 2.0f;

  void StartSplashAnimation();
  void FinishAnimation();
  // A canvas that goes away before its animation ended lets start-up go on.
  void OnDestroy() override;

 private:
  eng::Routine WatchAnimation(float bound);
};
