// The level's background for a player past the first rank: the level scene opens on the player's
// theme, as the menu does, with no cross-fade from another picture at the level's entry.
#include <gtest/gtest.h>

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "tests/app/whole_game.h"

namespace {

class LevelBackground : public testing_app::WholeGame {};

BackgroundCanvas* LevelView() {
  for (auto* view : eng::FindObjectsOfType<BackgroundCanvas>())
    if (view->gameObject()->scene() && view->gameObject()->scene()->name() == "Game") return view;
  return nullptr;
}

TEST_F(LevelBackground, ALevelOpensOnThePlayersThemeWithoutAFade) {
  StartGame();
  ASSERT_TRUE(StepUntil([] { return Profile::instance() != nullptr; }));
  Profile::instance()->Cheat_SetRankAndExp(0, 3);
  ASSERT_TRUE(StepUntil([] { return LevelView() != nullptr; }));
  auto* manager = BackgroundCanvasManager::i();
  ASSERT_NE(manager, nullptr);
  const std::string theme = manager->GetCurrentBackgroundSprite();
  ASSERT_NE(theme, BackgroundCanvasManager::BuiltInTheme().Background) << "rank 3 has a theme of its own";
  for (int frame = 0; frame < 120; ++frame) {
    BackgroundCanvas* view = LevelView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->background.get(), nullptr);
    EXPECT_EQ(view->background->sprite(), theme) << "frame " << frame;
    EXPECT_FALSE(view->isInTransition()) << "frame " << frame;
    if (HasFailure()) break;
    engine.Step(1.0 / 60);
  }
}

}  // namespace
