/*
 * Computes easing fractions and runs tweens as coroutines that feed those fractions to a setter.
 * The public functions wrap their setter in a step callback and hand it to Run, which owns the
 * clock and the completion call. The transform versions go through TransformTween, which adds a
 * check that the target still exists. A step returning false ends the routine without calling
 * `onComplete`.
 */
#include "engine/anim/tween.h"

#include <cmath>

#include "engine/core/engine.h"

namespace eng {

float Evaluate(Ease ease, float t) {
  t = mathf::Clamp01(t);
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The two halves mirror each other and meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 1
    // - 0.25 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine: return 1 - std::cos(t * mathf::PI / 2);
    case Ease::OutSine: return std::sin(t * mathf::PI / 2);
    case Ease::InOutSine: return -(std::cos(mathf::PI * t) - 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    // Rises past 1 before settling: t = 0.5 gives about 1 - 0.338 + 0.425 = 1.088.
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::OutElastic: {
      // The formula misses 1 slightly at the end (about 1.0005 at t = 1), so both ends are
      // returned as they are.
      if (t <= 0 || t >= 1) return t;
      constexpr float c4 = (2 * mathf::PI) / 3;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
    case Ease::OutBounce: {
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      // Four parabolas that join at 1. The first reaches 1 at t = 1 / 2.75; each later one shifts
      // t to its own lowest point, so the second dips to 0.75 at t = 1.5 / 2.75 and is back at 1
      // at t = 2 / 2.75.
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  // Reached only by a value outside the enum, which then behaves as Linear.
  return t;
}

namespace {

// The shared loop: calls step(eased fraction) every frame until the duration has passed.
Routine Run(float duration, Ease ease, bool realtime, std::function<bool(float)> step, std::function<void()> done) {
  if (duration > 0) {
    float elapsed = 0;
    // The start value is set before the first wait, so the target doesn't show its old state for a
    // frame.
    if (!step(Evaluate(ease, 0))) co_return;
    while (elapsed < duration) {
      co_await NextFrame{};
      elapsed += realtime ? Time::unscaledDeltaTime() : Time::deltaTime();
      // Leaves before stepping, so the closing call below replaces the last eased one. With
      // duration 0.25 and frames of 0.1, the steps are at 0, 0.4 and 0.8 of the time, then the end
      // value.
      if (elapsed >= duration) break;
      if (!step(Evaluate(ease, elapsed / duration))) co_return;
    }
  }
  // The end value exactly, whatever the easing gives at 1.
  if (!step(-1)) co_return;
  if (done) done();
}

}  // namespace

Routine Tween(float from, float to, float duration, std::function<void(float)> set, Ease ease, bool realtime,
              std::function<void()> onComplete) {
  // Captures by value because the routine outlives this call. An empty `set` is allowed: the tween
  // then only waits and completes.
  return Run(duration, ease, realtime, [=](float f) {
    if (set) set(f < 0 ? to : mathf::LerpUnclamped(from, to, f));
    return true;
  }, std::move(onComplete));
}

Routine TweenVec3(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> set, Ease ease, bool realtime,
                  std::function<void()> onComplete) {
  return Run(duration, ease, realtime, [=](float f) {
    if (set) set(f < 0 ? to : from + (to - from) * f);
    return true;
  }, std::move(onComplete));
}

Routine TweenColor(Color from, Color to, float duration, std::function<void(Color)> set, Ease ease, bool realtime,
                   std::function<void()> onComplete) {
  return Run(duration, ease, realtime, [=](float f) {
    if (set) set(f < 0 ? to : Color::Lerp(from, to, f));
    return true;
  }, std::move(onComplete));
}

namespace {

Routine TransformTween(Transform* target, float duration, Ease ease, bool realtime, std::function<void(Transform*, float)> apply,
                       std::function<void()> onComplete) {
  // Looked up again on every step, since the transform can be destroyed between frames; a raw
  // pointer would dangle.
  Ref<Transform> ref(target);
  return Run(duration, ease, realtime, [ref, apply](float f) {
    Transform* t = ref.get();
    if (!t) return false;
    apply(t, f);
    return true;
  }, std::move(onComplete));
}

}  // namespace

Routine TweenScale(Transform* target, Vec3 from, Vec3 to, float duration, Ease ease, bool realtime,
                   std::function<void()> onComplete) {
  return TransformTween(target, duration, ease, realtime, [=](Transform* t, float f) {
    t->SetLocalScale(f < 0 ? to : from + (to - from) * f);
  }, std::move(onComplete));
}

Routine TweenLocalPosition(Transform* target, Vec3 from, Vec3 to, float duration, Ease ease, bool realtime,
                           std::function<void()> onComplete) {
  return TransformTween(target, duration, ease, realtime, [=](Transform* t, float f) {
    t->SetLocalPosition(f < 0 ? to : from + (to - from) * f);
  }, std::move(onComplete));
}

Routine TweenRotation(Transform* target, float fromDeg, float toDeg, float duration, Ease ease, bool realtime,
                      std::function<void()> onComplete) {
  return TransformTween(target, duration, ease, realtime, [=](Transform* t, float f) {
    // Reads the angles afresh each step, so x and y changes made elsewhere during the tween
    // survive. The degrees are mixed as plain numbers: 350 to 10 turns back through 340 degrees,
    // not forward through 20.
    Vec3 e = t->localEulerAngles();
    e.z = f < 0 ? toDeg : mathf::LerpUnclamped(fromDeg, toDeg, f);
    t->SetLocalEulerAngles(e);
  }, std::move(onComplete));
}

}  // namespace eng
