#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"

namespace {

class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() {
    eng::ConstructionScope scope;  // set the values before the system wakes
    obj = eng::GameObject::Create("fx");
    ps = obj->AddComponent<eng::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 1;
    ps->emission.rateOverTime = 0;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.125);
  }
  eng::Engine engine;
  eng::GameObject* obj;
  eng::ParticleSystem* ps;
};

TEST_F(ParticleTest, BurstsFireAtTheirTimesAndParticlesDieAfterTheirLifetime) {
  ps->emission.bursts = {{0, 5}, {0.5f, 3, 2, 0.25f}};  // 5 at once; 3 at 0.5 s and 3 at 0.75 s
  ps->main.duration = 2;
  ps->main.loop = false;
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 5);
  Frames(4);  // 0.5 s
  EXPECT_EQ(ps->particleCount(), 8);
  Frames(2);  // 0.75 s
  EXPECT_EQ(ps->particleCount(), 11);
  Frames(2);  // 1 s: the first five have lived their second
  EXPECT_EQ(ps->particleCount(), 6);
  EXPECT_TRUE(ps->isPlaying());
  Frames(8);  // past the duration, every particle gone: the system has stopped
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
}

TEST_F(ParticleTest, RateEmitsPerSecondAndLoopingRepeatsTheBursts) {
  ps->emission.rateOverTime = 8;  // one per frame of 1/8 s
  ps->emission.bursts = {{0, 2}};
  ps->main.duration = 1;
  ps->main.startLifetime = 10;
  ps->Play();
  Frames(8);  // one loop: 2 + 8; the next loop's burst at its start: +2
  EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(ParticleTest, EmitWorksWithoutPlayingAndHonoursItsParametersAndTheCap) {
  eng::ParticleSystem::EmitParams p;
  p.startLifetime = 0.25f;
  p.velocity = eng::Vec3(0, 0, 0);
  ps->Emit(p, 5);
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_FALSE(ps->isEmitting());
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 0);

  ps->main.maxParticles = 3;
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 3);
  ps->Stop(true, eng::StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, StopLetsLiveParticlesFinishAndChildrenFollow) {
  eng::ParticleSystem* child;
  {
    eng::ConstructionScope scope;
    child = eng::GameObject::Create("child", obj->transform())->AddComponent<eng::ParticleSystem>();
    child->main.playOnAwake = false;
    child->main.startLifetime = 0.5f;
    child->emission.rateOverTime = 0;
    child->emission.bursts = {{0, 1}};
  }
  ps->emission.bursts = {{0, 4}};
  ps->Play();  // with children
  EXPECT_EQ(child->particleCount(), 1);
  ps->Stop();
  EXPECT_TRUE(ps->isPlaying());  // its particles still live
  EXPECT_FALSE(ps->isEmitting());
  Frames(8);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleTest, ParticlesMoveFallAndFadeOverTheirLife) {
  ps->shape.shape = eng::ParticleShape::Point;
  ps->main.startSpeed = 2;  // straight up
  ps->main.gravityModifier = 0.1f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = eng::Gradient::TwoColors(eng::Color(1, 1, 1, 1), eng::Color(1, 1, 1, 0));
  ps->Emit(1);
  Frames(4);  // half its life
  const eng::Particle& p = ps->particles()[0];
  EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-4f);
  EXPECT_LT(p.velocity.y, 2);  // gravity pulls
  EXPECT_GT(p.position.y, 0);
}

}  // namespace
