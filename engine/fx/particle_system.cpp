#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"

namespace eng {
namespace {

float Draw(const MinMax& m) {
  if (m.isConstant()) return m.max;
  return Random::Global().Range(std::min(m.min, m.max), std::max(m.min, m.max));
}

template <class Fn>
void ForTree(ParticleSystem* self, bool withChildren, Fn&& fn) {
  if (!withChildren || !self->gameObject()) {
    fn(self);
    return;
  }
  for (ParticleSystem* ps : self->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(ps);
}

}  // namespace

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  playing_ = emitting_ = paused_ = false;
  particles_.clear();
}

void ParticleSystem::Emit(DrawEmitter& out) {
  if (particles_.empty()) return;
  std::vector<UIVertex> verts;
  std::vector<uint32_t> idx;
  verts.reserve(particles_.size() * 4);
  idx.reserve(particles_.size() * 6);
  static const Vec2 corners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  for (const Particle& p : particles_) {
    Vec3 at = WorldPosition(p);
    float size = SizeOf(p);
    Color32 c = Color32::From(ColorOf(p));
    float r = p.rotation * mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    uint32_t base = static_cast<uint32_t>(verts.size());
    for (int i = 0; i < 4; ++i) {
      Vec2 k = corners[i] * size;
      UIVertex v;
      v.position = {at.x + k.x * cs - k.y * sn, at.y + k.x * sn + k.y * cs, at.z};
      v.color = c;
      v.uv0 = {corners[i].x + 0.5f, corners[i].y + 0.5f};
      verts.push_back(v);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  out.AddMesh(verts, idx, sprite);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(this, withChildren, [](ParticleSystem* ps) {
    if (ps->paused_) {
      ps->paused_ = false;
      ps->playing_ = true;
      return;
    }
    if (ps->playing_ && ps->emitting_) return;
    ps->playing_ = true;
    ps->emitting_ = true;
    ps->time_ = 0;
    ps->rate_carry_ = 0;
    ps->delay_left_ = std::max(0.0f, Draw(ps->main.startDelay));
    // Bursts at time 0 go off at once, as the system starts.
    if (ps->delay_left_ <= 0) ps->RunBursts(-1, 0);
  });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  ForTree(this, withChildren, [behavior](ParticleSystem* ps) {
    ps->emitting_ = false;
    ps->paused_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) ps->particles_.clear();
    if (ps->particles_.empty()) ps->playing_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(this, withChildren, [](ParticleSystem* ps) {
    if (ps->playing_) ps->paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(this, withChildren, [](ParticleSystem* ps) {
    ps->particles_.clear();
    if (!ps->emitting_) ps->playing_ = false;
  });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
  for (int i = 0; i < count; ++i) EmitOne(&params);
}

void ParticleSystem::EmitOne(const EmitParams* params) {
  if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) return;
  Random& rnd = Random::Global();
  Particle p;
  Vec3 pos{}, dir{0, 1, 0};
  if (shape.enabled) {
    switch (shape.shape) {
      case ParticleShape::Point:
        dir = {0, 1, 0};
        break;
      case ParticleShape::Circle: {
        float a = rnd.Range(0.0f, 360.0f) * mathf::Deg2Rad;
        float r = shape.emitFromEdge ? shape.radius : shape.radius * std::sqrt(rnd.Value());
        dir = {std::cos(a), std::sin(a), 0};
        pos = dir * r;
        break;
      }
      case ParticleShape::Cone: {
        float spread = rnd.Range(-shape.angle, shape.angle) * mathf::Deg2Rad;
        dir = {-std::sin(spread), std::cos(spread), 0};
        float r = shape.emitFromEdge ? shape.radius : rnd.Range(-shape.radius, shape.radius);
        pos = {r, 0, 0};
        break;
      }
      case ParticleShape::Box:
        pos = {rnd.Range(-0.5f, 0.5f) * shape.boxSize.x, rnd.Range(-0.5f, 0.5f) * shape.boxSize.y, 0};
        dir = {0, 1, 0};
        break;
    }
  }
  float speed = Draw(main.startSpeed);
  p.position = params && params->position ? *params->position : pos;
  p.velocity = params && params->velocity ? *params->velocity : dir * speed;
  p.startLifetime = params && params->startLifetime ? *params->startLifetime : Draw(main.startLifetime);
  p.remainingLifetime = p.startLifetime;
  p.startSize = params && params->startSize ? *params->startSize : Draw(main.startSize);
  p.startColor = params && params->startColor ? *params->startColor : main.startColor;
  p.rotation = Draw(main.startRotation);
  if (main.simulationSpace == SimulationSpace::World && transform()) {
    // Born where the system is now; it then moves on without them.
    if (!(params && params->position)) p.position = transform()->TransformPoint(p.position);
    if (!(params && params->velocity)) p.velocity = Vec3(transform()->localToWorldMatrix().ApplyVector(p.velocity.xy()));
  }
  if (p.startLifetime <= 0) return;
  particles_.push_back(p);
}

void ParticleSystem::RunBursts(float from, float to) {
  if (!emission.enabled) return;
  Random& rnd = Random::Global();
  for (const ParticleBurst& b : emission.bursts) {
    int cycles = std::max(1, b.cycleCount);
    for (int c = 0; c < cycles; ++c) {
      float at = b.time + c * std::max(0.0001f, b.repeatInterval);
      if (at > from && at <= to) {
        if (b.probability < 1 && rnd.Value() > b.probability) continue;
        Emit(b.count);
      }
    }
  }
}

void ParticleSystem::Update() {
  float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  Simulate(dt * main.simulationSpeed);
}

void ParticleSystem::Simulate(float seconds) {
  if (paused_ || seconds <= 0) return;
  // Emission.
  if (playing_ && emitting_) {
    float left = seconds;
    if (delay_left_ > 0) {
      float wait = std::min(delay_left_, left);
      delay_left_ -= wait;
      left -= wait;
      if (delay_left_ <= 0) RunBursts(-1, 0);
    }
    while (left > 0 && emitting_) {
      float duration = std::max(0.0001f, main.duration);
      float step = std::min(left, duration - time_);
      if (step <= 0) step = left;
      float from = time_;
      time_ += step;
      left -= step;
      RunBursts(from, time_);
      if (emission.enabled && emission.rateOverTime > 0) {
        rate_carry_ += emission.rateOverTime * step;
        int n = static_cast<int>(rate_carry_);
        rate_carry_ -= n;
        Emit(n);
      }
      if (time_ >= duration) {
        if (main.loop) {
          time_ -= duration;
          RunBursts(-1, 0);  // a new loop starts with its bursts at 0
        } else {
          emitting_ = false;
        }
      }
    }
  }
  // Particles.
  Vec3 gravity = Vec3(0, -9.81f, 0) * main.gravityModifier;
  for (Particle& p : particles_) {
    p.remainingLifetime -= seconds;
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
    p.rotation += p.angularVelocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  Color c = p.startColor;
  if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(p.normalizedAge());
  return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float s = p.startSize;
  if (sizeOverLifetime.enabled && !sizeOverLifetime.size.empty()) s *= sizeOverLifetime.size.Evaluate(p.normalizedAge());
  return s;
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (main.simulationSpace == SimulationSpace::World || !transform()) return p.position;
  return transform()->TransformPoint(p.position);
}

}  // namespace eng
