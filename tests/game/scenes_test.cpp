// The game's scenes: the five names, the start-up scene's shared object and splash, and the loading
// screen's visuals.
#include <gtest/gtest.h>

#include "TolvanPlugins/GameFlow/Canvas_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/TolvanSplash/TolvanSplash.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/scenes.h"

namespace {

class ScenesTest : public ::testing::Test {
 protected:
  ScenesTest() {
    eng::Log::SetConsole(false);
    game::RegisterScenes(engine);
  }
  eng::Engine engine;
};

TEST_F(ScenesTest, TheFiveScenesAreRegisteredWithTheSplashFirst) {
  for (const char* name : {"Splash", "LoadingScene", "Menu", "LevelsMenu", "Game"})
    EXPECT_TRUE(engine.IsSceneRegistered(name)) << name;
  EXPECT_STREQ(game::kFirstScene, "Splash");
  EXPECT_EQ(engine.BuildIndexOf("Splash"), 0);
}

TEST_F(ScenesTest, TheSplashHoldsTheStartUpControllerTheSplashAndItsCanvas) {
  engine.LoadScene("Splash", eng::LoadSceneMode::Single);
  engine.Step(1.0 / 60);
  auto* controller = eng::FindObjectOfType<TolvanController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->gameObject()->name(), "TolvanController");
  auto* play = eng::FindObjectOfType<TolvanSplashVideoPlay>();
  ASSERT_NE(play, nullptr);
  EXPECT_NE(play->videoPlayer, nullptr);
  EXPECT_NE(play->rawImage, nullptr);
  ASSERT_NE(play->GetComponent<TolvanSplashMoreGames>(), nullptr);
  EXPECT_FALSE(play->GetComponent<TolvanSplashMoreGames>()->MoreGamesGO->activeSelf());
  auto* canvas = Canvas_Template::i();
  ASSERT_NE(canvas, nullptr);
  // Its opening animation reports its end by its own event.
  canvas->StartSplashAnimation();
  EXPECT_FALSE(Canvas_Template::AnimationFinished);
  for (int i = 0; i < 60 && !Canvas_Template::AnimationFinished; ++i) engine.Step(1.0 / 60);
  EXPECT_TRUE(Canvas_Template::AnimationFinished);
}

TEST_F(ScenesTest, TheLoadingSceneHasItsVisualsWiredAndHidden) {
  engine.LoadScene("LoadingScene", eng::LoadSceneMode::Single);
  engine.Step(1.0 / 60);
  auto* manager = dynamic_cast<LoadingScreenManager*>(LoadingScreenManager_Template::instance.get());
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->myCG, nullptr);
  EXPECT_NE(manager->iconLoading, nullptr);
  EXPECT_NE(manager->loadingText, nullptr);
  ASSERT_NE(manager->SceneThings, nullptr);
  EXPECT_FALSE(manager->SceneThings->activeSelf());
  EXPECT_EQ(manager->gameObject()->scene(), engine.persistentScene());
}

}  // namespace
