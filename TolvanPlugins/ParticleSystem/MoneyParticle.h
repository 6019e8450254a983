#pragma once
// One flying image of a ParticleManager's pool: the burst, hover, stagger and move of a flight, and
// the wander and scale-in movements the bees use.
#include <functional>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/fx/body2d.h"
#include "engine/ui/graphic.h"

class MoneyParticle : public eng::Behaviour {
 public:
  enum class BeeParticlePoolState { Unused = 0, Activated = 1, FreeAnim = 2, Anim = 3 };
  using Action = std::function<void()>;

  // ---- authored ----
  // The 2D body of the burst (taken from the object when not set); without one the image does not
  // drift during the burst and hover.
  eng::Ref<eng::Rigidbody2D> myBody;
  eng::Ref<eng::Image> myImage;
  eng::Gradient gradient = eng::Gradient::Solid(eng::Color::white());
  eng::AnimationCurve Scale = eng::AnimationCurve::Constant(0, 1, 1);
  bool AutoRotate = false;
  float maxScale = 1;
  // The trail's start lifetime: after landing the image stays (invisible) that long so the trail
  // fades out. 0 for an image without a trail.
  float trailLifetime = 0;

  // ---- run time ----
  BeeParticlePoolState myState = BeeParticlePoolState::Unused;
  eng::RoutineHandle routine, wander, wander_scale;

  bool trailPlaying() const { return trail_playing_; }

  // Stops every routine of the image and starts its flight.
  void Animate(eng::Vec3 startPosition, eng::Vec3 targetPosition, float force, float forceTime, float forceWait,
               float moveTime, const eng::AnimationCurve& curve_x, const eng::AnimationCurve& curve_y,
               Action almostFinishCallback, float advanceAlmostFinishedCallback, Action callback,
               float waitOnAir = 0.25f, bool InstantInit = false);
  // Starts the wander unless one is running.
  void AnimateWander(eng::Vec3 initPos, eng::Vec3 endPos, float speed, const eng::AnimationCurve& curve);
  // Starts the wander (unless running) and the scale-in (unless running).
  void AnimateWanderAndScale(float delay, float initScale, float targetScale, float scaleTime,
                             const eng::AnimationCurve& scaleCurve_x, const eng::AnimationCurve& scaleCurve_y,
                             eng::Vec3 initPos, eng::Vec3 endPos, float speed, const eng::AnimationCurve& curve);
  void StopWander();
  // Stops every routine, marks it unused and deactivates it (back to the pool).
  void destroyThisCoin();
  void SetImageAlpha(float alpha);
  void SetScale(float scale);
  void ActivateBody();
  void DeactivateBody();
  // Each component uniform in [-1, 1].
  static eng::Vec2 Random01();
  // A new image like `original` (its rectangle, image and authored values) under `parent`.
  static MoneyParticle* CloneFrom(const MoneyParticle& original, eng::Transform* parent);

  void Awake() override;

 private:
  eng::Routine Flight(eng::Vec3 startPosition, eng::Vec3 targetPosition, float force, float forceTime, float forceWait,
                      float moveTime, eng::AnimationCurve curve_x, eng::AnimationCurve curve_y,
                      Action almostFinishCallback, float advance, Action callback, float waitOnAir, bool InstantInit);
  eng::Routine Wander(eng::Vec3 initPos, eng::Vec3 endPos, float speed, eng::AnimationCurve curve);
  eng::Routine ScaleIn(float delay, float initScale, float targetScale, float scaleTime, eng::AnimationCurve sx,
                       eng::AnimationCurve sy);
  void SetColor(eng::Color c);

  bool trail_playing_ = false;
};
