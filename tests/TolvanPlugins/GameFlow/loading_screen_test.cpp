// The loading screen on a stepped clock: the held load, the delay, the waits for an interstitial and
// for other modules, the fade, and the loading text.
#include <gtest/gtest.h>

#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace {

constexpr double kDt = 0.1;

class LoadingScreenTest : public ::testing::Test {
 protected:
  LoadingScreenTest() {
    eng::Log::SetConsole(false);
    eng::SceneManager::Register("Old", [](eng::Scene&) { eng::GameObject::Create("Old"); });
    eng::SceneManager::Register("New", [](eng::Scene&) { eng::GameObject::Create("New"); });
    eng::SceneManager::Register("LoadingScene", [this](eng::Scene&) {
      auto* g = eng::GameObject::Create("LoadingScreen");
      manager = g->AddComponent<LoadingScreenManager>();
      manager->SceneThings = eng::GameObject::Create("SceneThings", g->transform());
      manager->myCG = manager->SceneThings->AddComponent<eng::CanvasGroup>();
      manager->loadingText = eng::GameObject::Create("Text", manager->SceneThings->transform())->AddComponent<eng::Text>();
      manager->iconLoading = eng::GameObject::Create("Sun", manager->SceneThings->transform())->transform();
      manager->delay = 0.5f;
    });
    eng::SceneManager::LoadScene("Old");
    engine.Step(kDt);
    eng::SceneManager::LoadScene("LoadingScene", eng::LoadSceneMode::Additive);
    engine.Step(kDt);
  }
  std::string Active() const { return eng::SceneManager::GetActiveScene()->name(); }
  // Steps until the condition holds; the number of frames it took (-1: not within `max`).
  int StepUntil(const std::function<bool()>& done, int max = 200) {
    for (int i = 0; i < max; ++i) {
      if (done()) return i;
      engine.Step(kDt);
    }
    return done() ? max : -1;
  }

  eng::Engine engine;
  LoadingScreenManager* manager = nullptr;
};

TEST_F(LoadingScreenTest, TheNewSceneTakesOverAfterTheVisualsAndTheDelayThenTheScreenFades) {
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(LoadingScreenManager::isActive) << "set from the start until the first load completes";
  bool called = false;
  ASSERT_TRUE(LoadingScreenManager::LoadScene("LoadingScene", "New", [&] { called = true; }));
  EXPECT_TRUE(manager->SceneThings->activeSelf());
  EXPECT_FALSE(LoadingScreenManager::LoadScene("LoadingScene", "Old", nullptr)) << "busy";
  const double start = engine.time();
  int frames = StepUntil([&] { return Active() == "New"; });
  ASSERT_GE(frames, 3);
  EXPECT_GE(engine.time() - start, 0.5 - 1e-6);
  EXPECT_TRUE(called) << "the callback runs when the old scene goes";
  EXPECT_EQ(manager->myCG->alpha(), 1.0f);
  // No ad and no module waiting: a 0.5-second fade, then the screen is gone.
  const double activated = engine.time();
  ASSERT_GE(StepUntil([&] { return !LoadingScreenManager::isActive; }), 0);
  EXPECT_NEAR(engine.time() - activated, 0.7, 0.15);
  EXPECT_FALSE(manager->SceneThings->activeSelf());
  EXPECT_EQ(manager->myCG->alpha(), 0.0f);
  EXPECT_TRUE(LoadingScreenManager::LoadScene("LoadingScene", "Old", nullptr)) << "idle again";
}

TEST_F(LoadingScreenTest, AnInterstitialThatClosesInTimeMakesTheScreenVanishAtOnce) {
  ASSERT_TRUE(LoadingScreenManager::LoadScene("LoadingScene", "New", nullptr));
  ASSERT_GE(StepUntil([&] { return Active() == "New"; }), 0);
  LoadingScreenManager::SetWaitInterstitial(true);
  engine.Step(kDt);
  engine.Step(kDt);
  LoadingScreenManager::SetWaitInterstitial(false);
  engine.Step(kDt);
  engine.Step(kDt);
  EXPECT_FALSE(LoadingScreenManager::isActive);
  EXPECT_EQ(manager->myCG->alpha(), 0.0f);
}

TEST_F(LoadingScreenTest, AModuleThatNeverFinishesDelaysTheFadeByFiveSeconds) {
  int started = 0;
  LoadingScreenManager::WaitForOthers_AddStarter([&] { ++started; });
  ASSERT_TRUE(LoadingScreenManager::LoadScene("LoadingScene", "New", nullptr));
  ASSERT_GE(StepUntil([&] { return Active() == "New"; }), 0);
  const double activated = engine.time();
  ASSERT_GE(StepUntil([&] { return !LoadingScreenManager::isActive; }), 0);
  EXPECT_EQ(started, 1);
  EXPECT_NEAR(engine.time() - activated, 5.7, 0.25);
}

TEST_F(LoadingScreenTest, AModuleThatFinishesLetsTheScreenGoOn) {
  LoadingScreenManager::WaitForOthers_AddStarter([] { LoadingScreenManager::WaitForOthers_Finisher(); });
  ASSERT_TRUE(LoadingScreenManager::LoadScene("LoadingScene", "New", nullptr));
  ASSERT_GE(StepUntil([&] { return Active() == "New"; }), 0);
  const double activated = engine.time();
  ASSERT_GE(StepUntil([&] { return !LoadingScreenManager::isActive; }), 0);
  EXPECT_NEAR(engine.time() - activated, 0.7, 0.15);
}

TEST_F(LoadingScreenTest, TheLoadingTextCountsItsLastTwoCharactersUp) {
  EXPECT_EQ(LoadingScreenManager::LoadingTextFrame("Loading...", 2), "Loading.");
  EXPECT_EQ(LoadingScreenManager::LoadingTextFrame("Loading...", 1), "Loading..");
  EXPECT_EQ(LoadingScreenManager::LoadingTextFrame("Loading...", 0), "Loading...");
  EXPECT_EQ(LoadingScreenManager::LoadingTextFrame("Cargándo…", 2), "Cargánd") << "characters, not bytes";
  EXPECT_EQ(LoadingScreenManager::LoadingTextFrame("a", 2), "");
}

TEST_F(LoadingScreenTest, TheSunTurnsFiftyDegreesASecond) {
  ASSERT_TRUE(LoadingScreenManager::LoadScene("LoadingScene", "New", nullptr));
  engine.Step(kDt);
  const float before = manager->iconLoading->localEulerAngles().z;
  for (int i = 0; i < 4; ++i) engine.Step(kDt);
  EXPECT_NEAR(manager->iconLoading->localEulerAngles().z - before, 20.0f, 0.5f);
}

}  // namespace
