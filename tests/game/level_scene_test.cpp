// The level scene as built: its controller, fade and blocker, and the developer tools only when the
// developer option is on.
#include <gtest/gtest.h>

#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/Plinkett/UI/CheatManager.h"
#include "TolvanPlugins/Plinkett/UI/PausePanel.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/GameController_VideoPlayer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/scenes.h"

namespace {

class LevelSceneTest : public ::testing::Test {
 protected:
  LevelSceneTest() { eng::Log::SetConsole(false); }
  void Load() {
    game::RegisterScenes(engine);
    engine.LoadScene("Game", eng::LoadSceneMode::Single);
    engine.Step(1.0 / 60);
  }
  eng::Engine engine;
};

TEST_F(LevelSceneTest, APlayersRunHasNoCheatPanel) {
  if (CheatManager::DeveloperMode()) GTEST_SKIP() << "a debug build always has the developer tools";
  Load();
  auto* controller = GameController::i();
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(controller->fCanvas, nullptr);
  ASSERT_NE(controller->PlayerBlocker, nullptr);
  EXPECT_TRUE(controller->PlayerBlocker->activeSelf()) << "blocked until the checks are done";
  EXPECT_NE(PausePanel::i.get(), nullptr);
  EXPECT_EQ(eng::FindObjectOfType<CheatManager>(true), nullptr);
  EXPECT_EQ(dynamic_cast<GameController_VideoPlayer*>(controller), nullptr);
}

TEST_F(LevelSceneTest, TheDeveloperOptionAddsTheCheatPanelHidden) {
  CheatManager::SetDeveloperMode(true);
  Load();
  auto* cheats = eng::FindObjectOfType<CheatManager>(true);
  ASSERT_NE(cheats, nullptr);
  ASSERT_NE(cheats->cheatCanvasGO, nullptr);
  EXPECT_FALSE(cheats->cheatCanvasGO->activeSelf()) << "hidden as soon as it is enabled";
}

TEST_F(LevelSceneTest, TheCaptureOptionMakesTheCaptureVariant) {
  GameController_VideoPlayer::SetCaptureMode(true);
  Load();
  EXPECT_NE(dynamic_cast<GameController_VideoPlayer*>(GameController::i()), nullptr);
  EXPECT_NE(eng::FindObjectOfType<Dedo_VideoPlayer>(), nullptr);
}

}  // namespace
