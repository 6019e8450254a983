// Coin flights: how many images a gain flies, the landing-sound pacing, and the order of a
// flight's callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TolvanPlugins/ParticleSystem/MoneyParticle.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/ParticleSystem/ParticleSystemInitializer.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"

namespace {

TEST(AmountOfCoins, StepsGrowByATenthRoundedUp) {
  struct A {
    int gain, coins;
  };
  for (auto [gain, coins] : std::vector<A>{{-5, 2}, {0, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {6, 5}, {10, 6}, {15, 7},
                                           {20, 8}, {25, 9}, {30, 10}, {50, 12}, {100, 16}, {200, 20}, {500, 28},
                                           {1000, 34}})
    EXPECT_EQ(ParticleManager::AmountOfCoins(gain), coins) << "gain " << gain;
  // The largest gain still gives a small, finite number of images.
  EXPECT_LT(ParticleManager::AmountOfCoins(INT32_MAX), 300);
}

TEST(CoinSoundPacer, PlaysOnTheImagesTheModeNames) {
  struct P {
    int n;
    AnimateCoinsSoundMode mode;
    std::vector<int> playing;  // 1-based images that play
  };
  using S = AnimateCoinsSoundMode;
  std::vector<P> table = {
      {5, S::Auto, {1, 2, 3, 4, 5}},  // fewer than 6: every image
      {12, S::Auto, {1, 4, 7, 10}},    // skips 2
      {6, S::Auto, {1, 3, 5}},         // skips 1
      {7, S::FirstHalfCoins, {1, 2, 3}},
      {1, S::FirstHalfCoins, {1}},
      {7, S::Skip2, {1, 4, 7}},
      {3, S::All, {1, 2, 3}},
  };
  for (auto& p : table) {
    CoinSoundPacer pacer(p.n, p.mode);
    std::vector<int> playing;
    for (int i = 1; i <= p.n; ++i)
      if (pacer.Next()) playing.push_back(i);
    EXPECT_EQ(playing, p.playing) << "n " << p.n << " mode " << static_cast<int>(p.mode);
  }
}

constexpr double kDt = 0.125;

class FlightTest : public ::testing::Test {
 protected:
  FlightTest() {
    auto settings = std::make_shared<ParticleManagerSettings>();
    ParticleManagerDescription coins;
    coins.type = "coins";
    coins.forceTime = 0.25f;
    coins.waitOnAir = 0.25f;
    coins.forceWait = 0.25f;
    coins.moveTime = 0.25f;
    settings->Managers = {coins};
    root = ParticleSystemInitializer::CreateParticlesSystem(settings);
    manager = ParticleManager::GetInstance("coins");
    ParticleManager::PlayClipAlias = [this](const std::string& alias) { log.push_back("sound " + alias); };
    engine.Step(kDt);
  }
  void StepUntilIdle(int maxFrames = 100) {
    for (int i = 0; i < maxFrames && manager->isPlaying(); ++i) engine.Step(kDt);
  }
  ParticleManager::Action Note(std::string what) {
    return [this, what] { log.push_back(what); };
  }

  eng::Engine engine;
  eng::GameObject* root = nullptr;
  ParticleManager* manager = nullptr;
  std::vector<std::string> log;
};

TEST_F(FlightTest, TheModuleBuildsARegisteredManagerThatSurvivesSceneLoads) {
  ASSERT_NE(root, nullptr);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(ParticleManager::GetInstance("exp"), nullptr);
  EXPECT_EQ(root->scene(), engine.persistentScene());
}

TEST_F(FlightTest, CallbacksComeInOrderAndImagesLandOnTheTarget) {
  eng::Vec3 target{900, 1700, 0};
  manager->AnimateCoins({100, 100, 0}, target, 3, "singlecoin", Note("first"), Note("done"),
                        AnimateCoinsSoundMode::All, 0.8f, nullptr, nullptr, Note("almost"));
  EXPECT_TRUE(manager->isPlaying());
  EXPECT_TRUE(log.empty());
  StepUntilIdle();
  // Each image passes its advance point before it lands; the first landing comes before the rest.
  std::vector<std::string> expected = {"almost", "sound singlecoin", "first",            "almost", "sound singlecoin",
                                       "almost", "sound singlecoin", "done"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(manager->isPlaying());
  // Every image is back in the pool, at the target.
  ASSERT_EQ(manager->coinPool.size(), 3u);
  for (auto& coin : manager->coinPool) {
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_EQ(coin->myState, MoneyParticle::BeeParticlePoolState::Unused);
    EXPECT_FLOAT_EQ(coin->transform()->position().x, target.x);
    EXPECT_FLOAT_EQ(coin->transform()->position().y, target.y);
  }
}

TEST_F(FlightTest, ZeroCoinsFlyOneImageAndBothCallbacksRunWhenItLands) {
  manager->AnimateCoins({0, 0, 0}, {10, 10, 0}, 0, "", Note("first"), Note("done"));
  StepUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "done"}));  // no alias: no sound
  EXPECT_EQ(manager->coinPool.size(), 1u);
}

TEST_F(FlightTest, OverlappingFlightsShareTheirCompletion) {
  manager->AnimateCoins({0, 0, 0}, {10, 10, 0}, 1, "", nullptr, Note("done A"));
  engine.Step(kDt);
  manager->AnimateCoins({0, 0, 0}, {10, 10, 0}, 1, "", nullptr, Note("done B"));
  StepUntilIdle();
  // The first flight to land its last image runs both callbacks, once each.
  EXPECT_EQ(log, (std::vector<std::string>{"done A", "done B"}));
  for (int i = 0; i < 20; ++i) engine.Step(kDt);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(manager->Callback.empty());
}

TEST_F(FlightTest, PoolReusesFreeImagesAndPacesTheSoundOfBigFlights) {
  manager->AnimateCoins({0, 0, 0}, {10, 10, 0}, 12, "coin", nullptr, nullptr);
  StepUntilIdle();
  EXPECT_EQ(std::count(log.begin(), log.end(), "sound coin"), 4);  // images 1, 4, 7, 10
  manager->AnimateCoins({0, 0, 0}, {10, 10, 0}, 5, "coin", nullptr, nullptr);
  EXPECT_EQ(manager->coinPool.size(), 12u);
  StepUntilIdle();
  EXPECT_EQ(std::count(log.begin(), log.end(), "sound coin"), 9);
}

TEST_F(FlightTest, ABoardSlotFlightWithoutBurstOrHoverMovesInTheFirstFrame) {
  auto* coin = manager->GiveMeCoin();
  ASSERT_NE(coin, nullptr);
  bool landed = false;
  coin->Animate({0, 0, 0}, {100, 0, 0}, 0, 0, 0, 0.5f, eng::AnimationCurve::Linear(0, 0, 1, 1),
                eng::AnimationCurve::Linear(0, 0, 1, 1), nullptr, 0.8f, [&] { landed = true; }, 0);
  engine.Step(kDt);  // the first move step ran in the call; this frame applies its point
  EXPECT_GT(coin->transform()->position().x, 0);
  for (int i = 0; i < 10 && !landed; ++i) engine.Step(kDt);
  EXPECT_TRUE(landed);
}

}  // namespace

namespace {

TEST(ParticleManagerSettingsAsset, ShipsTheCoinAndExperienceFlights) {
  eng::Engine engine;
  auto settings = eng::Resources::Load<ParticleManagerSettings>(ParticleManager::prefsPathFromResources);
  ASSERT_NE(settings, nullptr);
  auto* root = ParticleSystemInitializer::CreateParticlesSystem(settings);
  ASSERT_NE(root, nullptr);
  for (const char* type : {"coins", "exp"}) {
    auto* manager = ParticleManager::GetInstance(type);
    ASSERT_NE(manager, nullptr) << type;
    EXPECT_EQ(manager->settings, settings);
    EXPECT_GT(manager->moveTime, 0) << type;
    EXPECT_FALSE(manager->coinPool.empty()) << type;
  }
}

}  // namespace

namespace {

TEST_F(FlightTest, WanderStaysBetweenItsEndsUntilStopped) {
  auto* coin = manager->GiveMeCoin();
  ASSERT_NE(coin, nullptr);
  auto linear = eng::AnimationCurve::Linear(0, 0, 1, 1);
  coin->AnimateWanderAndScale(0, 0, 1, 0.5f, linear, linear, {100, 200, 0}, {300, 400, 0}, 2.0f, linear);
  auto first = coin->wander.state();
  coin->AnimateWander({0, 0, 0}, {1, 1, 0}, 1, linear);  // one is running: ignored
  EXPECT_EQ(coin->wander.state(), first);
  for (int i = 0; i < 40; ++i) {
    engine.Step(kDt);
    auto p = coin->transform()->position();
    ASSERT_GE(p.x, 100 - 1e-3f);
    ASSERT_LE(p.x, 300 + 1e-3f);
    ASSERT_GE(p.y, 200 - 1e-3f);
    ASSERT_LE(p.y, 400 + 1e-3f);
  }
  EXPECT_FLOAT_EQ(coin->transform()->localScale().x, 1);  // scaled in
  coin->StopWander();
  auto stopped = coin->transform()->position();
  engine.Step(kDt);
  EXPECT_EQ(coin->transform()->position().x, stopped.x);
  coin->destroyThisCoin();
  EXPECT_FALSE(coin->gameObject()->activeSelf());
  EXPECT_EQ(coin->myState, MoneyParticle::BeeParticlePoolState::Unused);
}

}  // namespace
