/*
 * Drives one pooled image through timed coroutines. Animate launches Flight, which pushes the
 * body, lets the push fade, waits out the stagger, follows two curves to the target and finally
 * deactivates the object, which is what frees it for reuse. Wander and ScaleIn are separate
 * routines that can run side by side, one moving the image and the other sizing it, until
 * StopWander stops them and clears their handles. The routines take their curves and callbacks by
 * value because they outlive the call that starts them.
 */
#include "TolvanPlugins/ParticleSystem/MoneyParticle.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/random.h"
#include "engine/ui/rect_transform.h"

namespace {

// Progress through a phase; a phase of no length counts as done.
float Progress(float counter, float length) { return length > 0 ? counter / length : 1.0f; }

// An empty function is skipped, so either callback of a flight may be left null.
void Call(const std::function<void()>& fn, const char* where) {
  if (fn) eng::Guarded(where, fn);
}

}  // namespace

eng::Vec2 MoneyParticle::Random01() {
  auto& random = eng::Random::Global();
  return {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
}

// The copy is assembled field by field, so a newly authored field has to be added here too or
// copies keep its default. myBody is not set on the copy: Awake fetches it, which needs the body
// to be on the object by then.
MoneyParticle* MoneyParticle::CloneFrom(const MoneyParticle& original, eng::Transform* parent) {
  auto* go = eng::GameObject::Create(original.gameObject()->name(), parent, false);
  auto* rect = go->AddComponent<eng::RectTransform>();
  if (auto* source = dynamic_cast<const eng::RectTransform*>(original.transform())) {
    rect->SetAnchors(source->anchorMin(), source->anchorMax());
    rect->SetPivot(source->pivot());
    rect->SetSizeDelta(source->sizeDelta());
  }
  if (auto* body = original.myBody.get()) {
    auto* b = go->AddComponent<eng::Rigidbody2D>();
    b->gravityScale = body->gravityScale;
    b->drag = body->drag;
    b->SetMass(body->mass());
    // The body stays out of the simulation until a flight calls ActivateBody.
    b->SetBodyType(eng::RigidbodyType2D::Static);
    b->SetSimulated(false);
  }
  auto* copy = go->AddComponent<MoneyParticle>();
  if (auto* image = original.myImage.get()) {
    auto* img = go->AddComponent<eng::Image>();
    img->SetSprite(image->sprite());
    img->SetColor(image->color());
    // A flying image must not catch pointer input meant for what lies beneath it.
    img->SetRaycastTarget(false);
    img->SetPreserveAspect(image->preserveAspect());
    copy->myImage = img;
  }
  copy->gradient = original.gradient;
  copy->Scale = original.Scale;
  copy->AutoRotate = original.AutoRotate;
  copy->maxScale = original.maxScale;
  copy->trailLifetime = original.trailLifetime;
  return copy;
}

void MoneyParticle::SetImageAlpha(float alpha) {
  if (auto* image = myImage.get()) {
    auto c = image->color();
    c.a = alpha;
    image->SetColor(c);
  }
}

void MoneyParticle::SetColor(eng::Color c) {
  if (auto* image = myImage.get()) image->SetColor(c);
}

void MoneyParticle::SetScale(float scale) { transform()->SetLocalScale({scale, scale, 1}); }

void MoneyParticle::Awake() {
  if (!myBody) myBody = GetComponent<eng::Rigidbody2D>();
}

void MoneyParticle::ActivateBody() {
  if (auto* body = myBody.get()) {
    body->SetBodyType(eng::RigidbodyType2D::Dynamic);
    body->SetSimulated(true);
  }
  trail_playing_ = false;
}

void MoneyParticle::DeactivateBody() {
  if (auto* body = myBody.get()) {
    body->SetBodyType(eng::RigidbodyType2D::Static);
    body->SetSimulated(false);
  }
  // The trail belongs to the part of a flight without physics: it starts when the body is switched
  // off after the hover, and ActivateBody ends it.
  trail_playing_ = trailLifetime > 0;
}

// A flight that is still under way is cut off without running its callbacks.
void MoneyParticle::Animate(eng::Vec3 startPosition, eng::Vec3 targetPosition, float force, float forceTime,
                            float forceWait, float moveTime, const eng::AnimationCurve& curve_x,
                            const eng::AnimationCurve& curve_y, Action almostFinishCallback,
                            float advanceAlmostFinishedCallback, Action callback, float waitOnAir, bool InstantInit) {
  // Stopping every routine leaves the wander handles set: a wander started later is ignored until
  // StopWander has run.
  StopAllCoroutines();
  routine = StartCoroutine(Flight(startPosition, targetPosition, force, forceTime, forceWait, moveTime, curve_x,
                                  curve_y, std::move(almostFinishCallback), advanceAlmostFinishedCallback,
                                  std::move(callback), waitOnAir, InstantInit));
}

eng::Routine MoneyParticle::Flight(eng::Vec3 startPosition, eng::Vec3 targetPosition, float force, float forceTime,
                                   float forceWait, float moveTime, eng::AnimationCurve curve_x,
                                   eng::AnimationCurve curve_y, Action almostFinishCallback, float advance,
                                   Action callback, float waitOnAir, bool InstantInit) {
  auto* t = transform();

  // Burst: placed at the start, invisible, pushed once in a random direction.
  t->SetPosition(startPosition);
  SetImageAlpha(0);
  ActivateBody();
  auto r = Random01();
  if (auto* body = myBody.get()) {
    // Speed left from an earlier use is cleared, so the impulse alone decides the burst.
    body->SetVelocity({});
    body->AddForce({r.x * force, r.y * force}, eng::ForceMode2D::Impulse);
  }

  if (InstantInit) {
    SetColor(gradient.Evaluate(0.5f));
    SetScale(1);
  } else {
    SetColor(gradient.Evaluate(0));
    SetScale(Scale.Evaluate(0));
  }

  // Grows and fades in over forceTime; with a forceTime of 0 the block is skipped, which also
  // avoids dividing by it.
  if (forceTime > 0) {
    float counter = 0;
    do {
      co_await eng::NextFrame{};
      counter += eng::Time::deltaTime();
      float p = counter / forceTime;
      if (!InstantInit) t->SetLocalScale({p * maxScale, p * maxScale, p});
      SetImageAlpha(p);
    } while (counter < forceTime);
    // The last frame usually overshoots: with forceTime 0.3 and frames of 0.2 s, p goes 0.67, then
    // 1.33. Scale and alpha are therefore set to their exact end values.
    if (!InstantInit) t->SetLocalScale({maxScale, maxScale, 1});
    SetImageAlpha(1);
  }

  // Hover: the push dies away.
  {
    float counter = 0;
    while (counter < waitOnAir) {
      co_await eng::NextFrame{};
      counter += eng::Time::deltaTime();
      // The factor falls from 1 to 0 over 0.25 s, the default waitOnAir. It multiplies the already
      // damped velocity, so the braking compounds: frames of 0.05 s give 0.8, then 0.8 * 0.6 =
      // 0.48 of the push.
      float k = 1 - 4 * counter;
      if (auto* body = myBody.get()) body->SetVelocity({body->velocity().x * k, body->velocity().y * k});
    }
    // Also covers a waitOnAir of 0, where the loop never ran and the push is still at full
    // strength.
    if (auto* body = myBody.get()) body->SetVelocity({});
    DeactivateBody();
  }

  // Stagger, in real time.
  if (forceWait > 0) co_await eng::WaitForSecondsRealtime{forceWait};

  // Move along the curves from where the hover left it.
  {
    eng::Vec3 from = t->position();
    float counter = 0;
    bool pending = false;
    bool almostCalled = false;
    eng::Vec3 point{};
    while (true) {
      if (!InstantInit) {
        SetScale(Scale.Evaluate(Progress(counter, moveTime)) * maxScale);
        SetColor(gradient.Evaluate(Progress(counter, moveTime)));
      }
      // Each computed point is applied one frame later, together with the scale and colour of that
      // same progress. The first pass has no point yet and leaves the image where the hover ended.
      if (pending) t->SetPosition(point);
      counter += eng::Time::deltaTime();
      float progress = Progress(counter, moveTime);
      float fx = curve_x.Evaluate(progress);
      float fy = curve_y.Evaluate(progress);
      // Fires once, on the first frame past the advance: with moveTime 0.2 and advance 0.8, once
      // counter exceeds 0.16. The loop ends only at a progress of at least 1, so any advance below
      // 1 is sure to fire before landing.
      if (!almostCalled && progress > advance) {
        almostCalled = true;
        Call(almostFinishCallback, "MoneyParticle almost finished");
      }
      point = {from.x + fx * (targetPosition.x - from.x), from.y + fy * (targetPosition.y - from.y), from.z};
      pending = true;
      if (AutoRotate) t->SetEulerAngles({0, 0, std::atan2(point.y, point.x) * 57.29578f});
      if (counter >= moveTime) break;
      co_await eng::NextFrame{};
    }
    // The loop breaks before applying its last point, so it is set here and shown for one frame
    // before the image is hidden.
    t->SetPosition(point);
    co_await eng::NextFrame{};
  }

  // Arrival.
  SetImageAlpha(0);
  // The move kept the starting z; the target's z is taken over only now.
  t->SetPosition(targetPosition);
  SetScale(maxScale);
  if (trailLifetime > 0) co_await eng::WaitForSeconds{trailLifetime};

  Action done = std::move(callback);
  callback = nullptr;
  Call(done, "MoneyParticle landed");
  // The image is still active while the landing callback runs, so a flight launched from that
  // callback cannot be handed this same image. Deactivating it below makes it free.
  myState = BeeParticlePoolState::Unused;
  trail_playing_ = false;
  gameObject()->SetActive(false);
}

void MoneyParticle::AnimateWander(eng::Vec3 initPos, eng::Vec3 endPos, float speed, const eng::AnimationCurve& curve) {
  if (wander) return;
  wander = StartCoroutine(Wander(initPos, endPos, speed, curve));
}

void MoneyParticle::AnimateWanderAndScale(float delay, float initScale, float targetScale, float scaleTime,
                                          const eng::AnimationCurve& scaleCurve_x,
                                          const eng::AnimationCurve& scaleCurve_y, eng::Vec3 initPos,
                                          eng::Vec3 endPos, float speed, const eng::AnimationCurve& curve) {
  // The two handles are tested separately: a wander already set keeps its old end points and
  // speed, while a scale-in can still be added to it.
  if (!wander) wander = StartCoroutine(Wander(initPos, endPos, speed, curve));
  if (!wander_scale)
    wander_scale = StartCoroutine(ScaleIn(delay, initScale, targetScale, scaleTime, scaleCurve_x, scaleCurve_y));
}

// Neither routine resets its own handle, so this call is what allows the next wander or scale-in
// to start.
void MoneyParticle::StopWander() {
  StopCoroutine(wander);
  StopCoroutine(wander_scale);
  wander = {};
  wander_scale = {};
}

// Moves x and y back and forth between the two positions until stopped. A counter crosses its
// range in 1 / speed seconds, so a speed of 0.5 takes 2 s each way.
eng::Routine MoneyParticle::Wander(eng::Vec3 initPos, eng::Vec3 endPos, float speed, eng::AnimationCurve curve) {
  struct Axis {
    float counter;
    bool up;
  };
  // Each axis draws its own start, so the path is not a fixed diagonal. A draw of 0.8 starts at
  // 0.4 going up; 0.4 starts at 0.2 going down.
  auto start = [] {
    float r = eng::Random::Global().Range(0.0f, 2.0f);
    return Axis{eng::mathf::Clamp01(r * 0.5f), r > 0.5f};
  };
  Axis ax = start(), ay = start();
  auto step = [speed](Axis& a, float dt) {
    a.counter += a.up ? speed * dt : -speed * dt;
    // Turns round at both ends: -0.02 becomes 0.02 and rises, while 1.02 is held at 1 and then
    // falls.
    if (a.counter < 0) {
      a.counter = std::fabs(a.counter);
      a.up = !a.up;
    } else if (a.counter > 1) {
      a.up = !a.up;
      a.counter = 1;
    }
  };
  while (true) {
    float dt = eng::Time::deltaTime();
    step(ax, dt);
    step(ay, dt);
    auto* t = transform();
    float z = t->position().z;
    // A curve that overshoots is cut off, which keeps the image between initPos and endPos.
    float kx = eng::mathf::Clamp01(curve.Evaluate(ax.counter));
    float ky = eng::mathf::Clamp01(curve.Evaluate(ay.counter));
    t->SetPosition({initPos.x + (endPos.x - initPos.x) * kx, initPos.y + (endPos.y - initPos.y) * ky, z});
    co_await eng::NextFrame{};
  }
}

eng::Routine MoneyParticle::ScaleIn(float delay, float initScale, float targetScale, float scaleTime,
                                    eng::AnimationCurve sx, eng::AnimationCurve sy) {
  // initScale is held only during the delay; afterwards the size is curve times targetScale. For a
  // smooth start from 0.5 towards 2, the curves must begin at 0.25.
  SetScale(initScale);
  if (delay > 0) co_await eng::WaitForSeconds{delay};
  float counter = 0;
  while (counter < scaleTime) {
    counter += eng::Time::deltaTime();
    float p = counter / scaleTime;
    transform()->SetLocalScale({sx.Evaluate(p) * targetScale, sy.Evaluate(p) * targetScale, 1});
    co_await eng::NextFrame{};
  }
  // Lands on the exact size whatever the last frame gave. A scaleTime of 0 skips the loop and
  // comes straight here.
  SetScale(targetScale);
}

void MoneyParticle::destroyThisCoin() {
  StopAllCoroutines();
  myState = BeeParticlePoolState::Unused;
  DeactivateBody();
  // Has to follow DeactivateBody, which turns the trail on for an image that has one.
  trail_playing_ = false;
  gameObject()->SetActive(false);
}
