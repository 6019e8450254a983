#pragma once
// Simple tweens: routines that move a value over time with an easing, for looks that need no
// authored animation.
//
//   StartCoroutine(eng::Tween(0, 1, 0.25f, [cg](float a) { cg->SetAlpha(a); }, eng::Ease::OutQuad));
//   StartCoroutine(eng::TweenScale(transform(), {0.8f, 0.8f, 1}, {1, 1, 1}, 0.2f, eng::Ease::OutBack));
//
// Each frame the routine adds the frame time (game time, or real time when `realtime`), then calls
// `set` with the eased value; the last call gives exactly `to`. A duration of 0 or less sets `to`
// at once, inside the starting call. A tween of a transform stops when that transform is destroyed.
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack,
  OutElastic, OutBounce,
};

// The eased fraction for t in [0, 1] (t is clamped). Back and elastic eases overshoot.
float Evaluate(Ease ease, float t);

Routine Tween(float from, float to, float duration, std::function<void(float)> set, Ease ease = Ease::Linear,
              bool realtime = false, std::function<void()> onComplete = {});
Routine TweenVec3(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> set, Ease ease = Ease::Linear,
                  bool realtime = false, std::function<void()> onComplete = {});
Routine TweenColor(Color from, Color to, float duration, std::function<void(Color)> set, Ease ease = Ease::Linear,
                   bool realtime = false, std::function<void()> onComplete = {});

Routine TweenScale(Transform* target, Vec3 from, Vec3 to, float duration, Ease ease = Ease::Linear,
                   bool realtime = false, std::function<void()> onComplete = {});
Routine TweenLocalPosition(Transform* target, Vec3 from, Vec3 to, float duration, Ease ease = Ease::Linear,
                           bool realtime = false, std::function<void()> onComplete = {});
// Rotation about the view axis, in degrees.
Routine TweenRotation(Transform* target, float fromDeg, float toDeg, float duration, Ease ease = Ease::Linear,
                      bool realtime = false, std::function<void()> onComplete = {});

}  // namespace eng
