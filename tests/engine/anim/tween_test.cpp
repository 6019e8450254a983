/*
 * Runs tweens as coroutines on a host behaviour and steps the engine by hand, watching the values
 * handed to the setter and whether the completion callback fires. Steps of 0.125 s are exact in
 * binary, so the tests can compare floats for equality.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/engine.h"

namespace {

class Host : public eng::Behaviour {};

class TweenTest : public ::testing::Test {
 protected:
  // The engine member is already constructed when this body runs, so the host object has an engine
  // to live in.
  TweenTest() { host = eng::GameObject::Create("host")->AddComponent<Host>(); }
  eng::Engine engine;
  Host* host;
};

TEST_F(TweenTest, MovesFromStartToExactlyTheEndOverItsDuration) {
  std::vector<float> seen;
  bool done = false;
  host->StartCoroutine(eng::Tween(10, 20, 0.5f, [&](float v) { seen.push_back(v); }, eng::Ease::Linear, false,
                                  [&] { done = true; }));
  EXPECT_EQ(seen, (std::vector<float>{10}));  // the first value comes at once
  // Four steps of 0.125 s fill the 0.5 s duration, each adding a quarter of the range: 10 + 10 *
  // 0.25 = 12.5, and so on up to 20.
  for (int i = 0; i < 4; ++i) engine.Step(0.125);
  EXPECT_EQ(seen, (std::vector<float>{10, 12.5f, 15, 17.5f, 20}));
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, EasesOvershootButEndExactly) {
  EXPECT_FLOAT_EQ(eng::Evaluate(eng::Ease::OutBack, 1), 1);
  EXPECT_GT(eng::Evaluate(eng::Ease::OutBack, 0.7f), 1);  // overshoots
  EXPECT_FLOAT_EQ(eng::Evaluate(eng::Ease::InOutQuad, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(eng::Evaluate(eng::Ease::OutBounce, 2), 1);  // clamped input
}

TEST_F(TweenTest, GameTimeTweensWaitAtTimeScaleZeroRealTimeOnesGoOn) {
  float game = 0, real = 0;
  host->StartCoroutine(eng::Tween(0, 1, 0.25f, [&](float v) { game = v; }));
  host->StartCoroutine(eng::Tween(0, 1, 0.25f, [&](float v) { real = v; }, eng::Ease::Linear, true));
  engine.SetTimeScale(0);
  // Three steps make 0.375 s of real time, past the 0.25 s duration, but no game time at all.
  for (int i = 0; i < 3; ++i) engine.Step(0.125);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
}

TEST_F(TweenTest, ZeroDurationSetsTheEndAtOnceAndADestroyedTargetEndsTheTween) {
  auto* target = eng::GameObject::Create("target");
  host->StartCoroutine(eng::TweenScale(target->transform(), {0, 0, 1}, {2, 2, 1}, 0));
  EXPECT_EQ(target->transform()->localScale().x, 2);

  bool done = false;
  host->StartCoroutine(eng::TweenScale(target->transform(), {1, 1, 1}, {3, 3, 1}, 1, eng::Ease::Linear, false,
                                       [&] { done = true; }));
  eng::Destroy(target);
  // Twenty steps are 2.5 s, well past the 1 s duration, so a tween that was still alive would have
  // called done.
  for (int i = 0; i < 20; ++i) engine.Step(0.125);
  EXPECT_FALSE(done);
}

}  // namespace
