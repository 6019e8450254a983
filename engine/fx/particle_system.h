#pragma once
// A particle system: bursts and a steady rate of small sprites that live for a while, move, fall
// and fade. Enough for trails, sparkles and bursts on interface effects.
//
//   auto* ps = obj->AddComponent<eng::ParticleSystem>();
//   ps->main.startLifetime = 1;
//   ps->emission.bursts.push_back({0, 20});
//   ps->Play();
//   ps->Emit(5);                           // now, with the main settings
//
// Time: every frame the system advances by the game's frame time (or real time when
// main.useUnscaledTime) times main.simulationSpeed. While playing it emits: bursts when the
// system's time passes their time (each cycle `interval` apart, again every loop), and
// rateOverTime particles a second. A system that does not loop stops emitting after main.duration;
// it keeps playing until its last particle has died. Cameras draw the particles as world drawables
// (engine/ui/renderer.h), sorted with their sorting order.
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/ui/renderer.h"

namespace eng {

// A constant, or a value drawn between two constants for each particle.
struct MinMax {
  float min = 0, max = 0;
  MinMax() = default;
  MinMax(float constant) : min(constant), max(constant) {}  // NOLINT: authored as a plain number
  MinMax(float lo, float hi) : min(lo), max(hi) {}
  float constant() const { return max; }
  bool isConstant() const { return min == max; }
  template <class V>
  void Fields(V& v) {
    v("min", min);
    v("max", max);
  }
};

struct ParticleBurst {
  float time = 0;
  int count = 1;
  int cycleCount = 1;
  float repeatInterval = 0.01f;
  float probability = 1;
  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("count", count);
    v("cycleCount", cycleCount);
    v("repeatInterval", repeatInterval);
    v("probability", probability);
  }
};

enum class ParticleShape { Point = 0, Circle = 1, Cone = 2, Box = 3 };
enum class SimulationSpace { Local = 0, World = 1 };
enum class StopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

struct Particle {
  Vec3 position;  // in the system's space (local or world, see main.simulationSpace)
  Vec3 velocity;
  float startLifetime = 1;
  float remainingLifetime = 1;
  float startSize = 1;
  Color startColor = Color::white();
  float rotation = 0;  // degrees
  float angularVelocity = 0;
  float age() const { return startLifetime - remainingLifetime; }
  float normalizedAge() const { return startLifetime > 0 ? mathf::Clamp01(age() / startLifetime) : 1; }
};

class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    float duration = 5;
    bool loop = true;
    MinMax startDelay = 0;
    MinMax startLifetime = 5;
    MinMax startSpeed = 5;
    MinMax startSize = 1;
    MinMax startRotation = 0;
    Color startColor = Color::white();
    float gravityModifier = 0;
    int maxParticles = 1000;
    bool playOnAwake = true;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
  } main;
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
  } emission;
  struct ShapeModule {
    bool enabled = true;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;        // cone half-angle, degrees, around the system's up (y) axis
    Vec2 boxSize{1, 1};
    bool emitFromEdge = false;
  } shape;
  struct ColorOverLifetime {
    bool enabled = false;
    Gradient color;
  } colorOverLifetime;
  struct SizeOverLifetime {
    bool enabled = false;
    AnimationCurve size;
  } sizeOverLifetime;
  std::string sprite = "circle_soft";  // sprite-key table; each particle a square of its size

  // Starts (or resumes) emitting; with children, every particle system below too.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  // Removes every live particle.
  void Clear(bool withChildren = true);

  struct EmitParams {
    std::optional<Vec3> position;  // else from the shape
    std::optional<Vec3> velocity;  // else from the shape and start speed
    std::optional<float> startLifetime;
    std::optional<float> startSize;
    std::optional<Color> startColor;
  };
  // Emits now, playing or not.
  void Emit(int count);
  void Emit(const EmitParams& params, int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // A particle's colour and size now (start values with the over-lifetime modules).
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // A particle's position in world space.
  Vec3 WorldPosition(const Particle& p) const;

  // Advances by `seconds` of the system's own time (the frame update calls it).
  void Simulate(float seconds);

  // Plays when enabled if main.playOnAwake; stops and clears when disabled.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // One quad per live particle, in world units (sizes are world units too).
  void Emit(DrawEmitter& out) override;

 private:
  void EmitOne(const EmitParams* params);
  void RunBursts(float from, float to);

  std::vector<Particle> particles_;
  float time_ = 0;        // since the current loop began
  float delay_left_ = 0;  // start delay still to wait
  float rate_carry_ = 0;
  bool playing_ = false, emitting_ = false, paused_ = false;
};

}  // namespace eng
