#include "engine/fx/body2d.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/reset.h"

namespace eng {
namespace {

struct World {
  std::vector<Rigidbody2D*> bodies;
  Vec2 gravity{0, -9.81f};
  double accumulator = 0;
  Engine* hooked = nullptr;  // the engine whose frame runs the steps
  int hook = 0;
};

World& W() {
  static World w;
  static bool reset = OnReset([] {
    // A new engine: the old hook went with the old engine.
    w.bodies.clear();
    w.gravity = {0, -9.81f};
    w.accumulator = 0;
    w.hooked = nullptr;
    w.hook = 0;
  });
  (void)reset;
  return w;
}

void EnsureHook() {
  World& w = W();
  Engine* e = Engine::Current();
  if (!e || w.hooked == e) return;
  w.hooked = e;
  w.accumulator = 0;
  w.hook = e->AddFrameHook(FramePhase::Input, [] {
    if (Engine* cur = Engine::Current()) Physics2D::Simulate(static_cast<float>(cur->deltaTime()));
  });
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (registered_) std::erase(W().bodies, this);
}

void Rigidbody2D::OnEnable() {
  if (!registered_) {
    W().bodies.push_back(this);
    registered_ = true;
  }
  EnsureHook();
}

void Rigidbody2D::OnDisable() {
  if (registered_) std::erase(W().bodies, this);
  registered_ = false;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  type_ = type;
  if (type == RigidbodyType2D::Static) {
    velocity_ = {};
    angular_velocity_ = 0;
  }
  force_ = {};
  torque_ = 0;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (type_ != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse) {
    velocity_ += force / mass_;
  } else {
    force_ += force;
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (type_ != RigidbodyType2D::Dynamic || freezeRotation) return;
  if (mode == ForceMode2D::Impulse) {
    angular_velocity_ += torque / mass_;
  } else {
    torque_ += torque;
  }
}

Vec2 Rigidbody2D::position() const { return transform() ? transform()->position().xy() : Vec2{}; }

void Rigidbody2D::MovePosition(Vec2 p) {
  if (!transform()) return;
  Vec3 cur = transform()->position();
  transform()->SetPosition({p.x, p.y, cur.z});
}

void Rigidbody2D::Step(float dt) {
  if (!simulated_ || type_ == RigidbodyType2D::Static || dt <= 0 || !transform()) return;
  if (type_ == RigidbodyType2D::Dynamic) {
    velocity_ += (W().gravity * gravityScale + force_ / mass_) * dt;
    velocity_ *= 1.0f / (1.0f + std::max(0.0f, drag) * dt);
    if (!freezeRotation) {
      angular_velocity_ += torque_ / mass_ * dt;
      angular_velocity_ *= 1.0f / (1.0f + std::max(0.0f, angularDrag) * dt);
    }
  }
  force_ = {};
  torque_ = 0;
  Vec3 p = transform()->position();
  transform()->SetPosition({p.x + velocity_.x * dt, p.y + velocity_.y * dt, p.z});
  if (!freezeRotation && angular_velocity_ != 0) {
    Vec3 e = transform()->eulerAngles();
    transform()->SetEulerAngles({e.x, e.y, e.z + angular_velocity_ * dt});
  }
}

Vec2 Physics2D::gravity() { return W().gravity; }
void Physics2D::SetGravity(Vec2 g) { W().gravity = g; }
const std::vector<Rigidbody2D*>& Physics2D::bodies() { return W().bodies; }

void Physics2D::Simulate(float dt) {
  World& w = W();
  Engine* e = Engine::Current();
  double step = e ? e->fixedDeltaTime() : 0.02;
  if (step <= 0) step = 0.02;
  w.accumulator += std::max(0.0f, dt);
  int steps = 0;
  while (w.accumulator + 1e-9 >= step && steps < 8) {
    w.accumulator -= step;
    ++steps;
    auto snapshot = w.bodies;  // a body may be disabled by another's move
    for (Rigidbody2D* b : snapshot)
      if (std::find(w.bodies.begin(), w.bodies.end(), b) != w.bodies.end()) b->Step(static_cast<float>(step));
  }
  if (steps == 8) w.accumulator = 0;  // a long frame: drop the backlog instead of spiralling
}

}  // namespace eng
