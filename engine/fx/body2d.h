#pragma once
// A 2D body: enough physics for flying coins and bees (an impulse, a velocity that is damped by
// hand, gravity). Bodies move their object's world position.
//
// Physics runs in fixed steps of the engine's fixed time step, before the frame's updates, so bodies
// move the same at any frame rate: each frame adds its game time to an accumulator and runs as many
// whole steps as fit (at most 8 a frame). A dynamic, simulated body integrates gravity times its
// gravity scale and its forces into its velocity, applies its linear drag and moves by its
// velocity; a kinematic body moves by its velocity only; a static or unsimulated body stays put.
#include <vector>

#include "engine/core/game_object.h"

namespace eng {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D : public Behaviour {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  // Making a body static stops it.
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool on) { SetBodyType(on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
  bool simulated() const { return simulated_; }
  void SetSimulated(bool on) { simulated_ = on; }

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = type_ == RigidbodyType2D::Static ? Vec2{} : v; }
  float angularVelocity() const { return angular_velocity_; }  // degrees per second
  void SetAngularVelocity(float w) { angular_velocity_ = type_ == RigidbodyType2D::Static ? 0 : w; }

  float mass() const { return mass_; }
  void SetMass(float m) { mass_ = m > 1e-4f ? m : 1e-4f; }
  float gravityScale = 1;
  float drag = 0;          // linear damping per second
  float angularDrag = 0.05f;
  bool freezeRotation = false;

  // Force: applied over the next step (scaled by its time). Impulse: changes the velocity at once.
  // Only dynamic bodies take forces.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  Vec2 position() const;
  void MovePosition(Vec2 p);

  // One fixed step of this body.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  Vec2 velocity_{};
  float angular_velocity_ = 0;
  float mass_ = 1;
  Vec2 force_{};
  float torque_ = 0;
  bool registered_ = false;
};

class Physics2D {
 public:
  static Vec2 gravity();
  static void SetGravity(Vec2 g);
  // Runs the fixed steps that `dt` seconds of game time call for (the engine does this every frame).
  static void Simulate(float dt);
  // Bodies currently simulated (enabled).
  static const std::vector<Rigidbody2D*>& bodies();
};

}  // namespace eng
