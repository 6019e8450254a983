/*
 * Steps one body through an engine by hand and compares its velocity and position with values
 * worked out on paper. Forces and velocities reach the position only when Step completes a fixed
 * step, so each check follows from the time stepped so far.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/fx/body2d.h"

namespace {

class BodyTest : public ::testing::Test {
 protected:
  BodyTest() {
    // A power of two adds up exactly, so two steps of 0.0625 complete one fixed step.
    engine.SetFixedDeltaTime(0.125);
    body = eng::GameObject::Create("coin")->AddComponent<eng::Rigidbody2D>();
    body->gravityScale = 0;
  }
  eng::Vec2 Pos() const { return body->transform()->position().xy(); }
  eng::Engine engine;
  eng::Rigidbody2D* body;
};

TEST_F(BodyTest, AnImpulseGivesVelocityThatMovesTheBodyInFixedSteps) {
  body->AddForce({4, -2}, eng::ForceMode2D::Impulse);
  EXPECT_EQ(body->velocity(), eng::Vec2(4, -2));
  engine.Step(0.125);
  // 4 * 0.125 = 0.5 and -2 * 0.125 = -0.25.
  EXPECT_NEAR(Pos().x, 0.5f, 1e-5f);
  EXPECT_NEAR(Pos().y, -0.25f, 1e-5f);
  engine.Step(0.0625);  // half a step: nothing moves yet
  EXPECT_NEAR(Pos().x, 0.5f, 1e-5f);
  engine.Step(0.0625);
  EXPECT_NEAR(Pos().x, 1.0f, 1e-5f);
}

TEST_F(BodyTest, GravityScalePullsAndStaticOrUnsimulatedBodiesStay) {
  body->gravityScale = 1;
  engine.Step(0.125);
  EXPECT_LT(body->velocity().y, 0);
  EXPECT_LT(Pos().y, 0);

  body->SetBodyType(eng::RigidbodyType2D::Static);
  // Turning static drops the velocity gathered from gravity.
  EXPECT_EQ(body->velocity(), eng::Vec2());
  eng::Vec2 at = Pos();
  body->AddForce({10, 10}, eng::ForceMode2D::Impulse);
  engine.Step(0.5);
  EXPECT_EQ(Pos(), at);

  body->SetBodyType(eng::RigidbodyType2D::Dynamic);
  body->SetSimulated(false);
  body->SetVelocity({1, 0});
  engine.Step(0.5);
  EXPECT_EQ(Pos(), at);
}

TEST_F(BodyTest, KinematicBodiesMoveByVelocityOnlyAndTimeScaleZeroHoldsThem) {
  body->gravityScale = 1;
  body->SetBodyType(eng::RigidbodyType2D::Kinematic);
  body->SetVelocity({2, 0});
  body->AddForce({0, 100}, eng::ForceMode2D::Impulse);  // ignored
  // Two fixed steps: 2 * 0.25 = 0.5, while y stays exactly 0 despite gravity and the impulse.
  engine.Step(0.25);
  EXPECT_NEAR(Pos().x, 0.5f, 1e-5f);
  EXPECT_EQ(Pos().y, 0);
  engine.SetTimeScale(0);
  engine.Step(0.25);
  EXPECT_NEAR(Pos().x, 0.5f, 1e-5f);
}

}  // namespace
