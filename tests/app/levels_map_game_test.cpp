// The levels map in the whole game: with the shipped data no route leads there; with tiles given to
// the level database and the map in use, the menu's Play opens it, a tap on a tile opens the tile
// pop-up and its Play starts the tile's next level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/MenuController.h"
#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"
#include "TolvanPlugins/LevelsMenu/PopUpPanel_MenuLevel.h"
#include "TolvanPlugins/LevelsMenu/TileButtonSlate.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "app/autoplay.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/screen/camera.h"
#include "tests/TolvanPlugins/LevelsMenu/map_fixture.h"
#include "tests/app/whole_game.h"

namespace {

// Plays the route from menu to map to level by feeding taps and polling the active scene's name.
// Both tests go through ReachTheMenu, which lets the game enter its level first and then returns
// to the menu. One test checks the shipped settings and shows that the map's entry points leave
// the player in the menu. The other supplies tiles, settings and a level history, then follows the
// tile's pop-up into the level.
class LevelsMapGame : public testing_app::WholeGame {
 protected:
  LevelsMapGame() : WholeGame(3600, true) { StartGame(); }
  // Press and release each get a frame of their own, so the input is seen going down and then up.
  void TapAt(eng::Vec3 p) {
    eng::Input::FeedMouseButton(0, true, {p.x, p.y});
    engine.Step(1.0 / 60);
    eng::Input::FeedMouseButton(0, false, {p.x, p.y});
    engine.Step(1.0 / 60);
  }
  static std::string Scene() {
    auto* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  void ReachTheMenu() {
    ASSERT_TRUE(StepUntil([] { return Profile::instance() != nullptr; }));
    Profile::instance()->CompleteTutorial("SwipeTutorial");
    ASSERT_TRUE(StepUntil([] { return GameController::Initialized && app::ReadyForInput(); }));
    GameFlow_Template::i()->BackToMenu(false);
    // The scene's name alone is not enough: the menu's controller must exist and the loading
    // screen must have finished before a test acts on the menu.
    ASSERT_TRUE(StepUntil([] {
      auto* loading = LoadingScreenManager_Template::instance.get();
      return Scene() == "Menu" && MenuController_Template::i() && loading && !loading->isLoading();
    }));
  }

};

TEST_F(LevelsMapGame, TheShippedGameNeverRoutesToTheMap) {
  ReachTheMenu();
  const GameBehaviour& gb = GameFlow_Template::GB();
  EXPECT_FALSE(gb.UseMenuLevels);
  EXPECT_EQ(gb.ButtonToMap, ButtonToMapEnum::Never);
  EXPECT_NE(gb.EndGame_SceneToLoad, EndGameBehaviourSceneLoadEnum::GoToMap);
  EXPECT_TRUE(gb.BackButtonTakesToMenu);
  EXPECT_EQ(NO_DBREADER::GetMaxTile(), 0) << "the shipped level database has no tiles";
  EXPECT_FALSE(MenuNeighbours::Map());

  auto* menu = dynamic_cast<MenuController*>(MenuController_Template::i());
  ASSERT_TRUE(menu && menu->GoToMapButton);
  EXPECT_FALSE(menu->GoToMapButton->activeSelf());
  // Both ways to the map are called directly, since the button for it is hidden.
  menu->LoadLevelsMenuDirectly();
  menu->GoToLevelsMenu();
  // The condition is never true, so this just lets the game run up to the limit, giving a wrongly
  // started scene change time to show.
  StepUntil([] { return false; }, 30);
  EXPECT_EQ(Scene(), "Menu");
  menu->Play();
  ASSERT_TRUE(StepUntil(app::ReadyForInput));
  EXPECT_EQ(Scene(), "Game");
}

TEST_F(LevelsMapGame, WithTilesThePlayerReachesALevelThroughTheMap) {
  // The tiles are supplied before the menu is reached, while the settings and the history wait
  // until the game has created the objects that hold them.
  NO_DBREADER::SetTileSource(maptest::FixtureTiles());
  ReachTheMenu();
  GameFlow_Template::gameBehaviour->UseMenuLevels = true;
  GameFlow_Template::gameBehaviour->PlayButtonTakesToGame = false;
  auto* flow = GameFlow_Template::i();
  // With this history the next level of tile 1 is level 2, as the last checks expect.
  flow->Profile()->SetLevelHistory(maptest::History().Beat(1, 1));
  flow->Profile()->CompleteTutorial("HintTutorial");  // level 2's guide is not what this test is about

  ASSERT_TRUE(MenuNeighbours::Map());
  dynamic_cast<MenuController*>(MenuController_Template::i())->Play();
  ASSERT_TRUE(StepUntil([] { return Scene() == "LevelsMenu" && LevelsMenuManager_Template::i(); }));
  StepUntil([] { return false; }, 60);
  TileButtonSlate* tile = nullptr;
  for (auto* slate : eng::FindObjectsOfType<TileButtonSlate>())
    if (slate->TileNumber == 1) tile = slate;
  ASSERT_TRUE(tile);
  // The tile stands in the world, so the camera converts its position to the screen point that the
  // mouse input takes. The pop-up's Play button below is tapped at its own position without
  // conversion.
  TapAt(eng::Camera::main()->WorldToScreenPoint(tile->transform()->position()));
  auto* popUp = PopUpPanel_MenuLevel_Template::i();
  ASSERT_TRUE(StepUntil([popUp] { return popUp && popUp->isActive(); }, 120)) << "a tap on the tile opens it";
  EXPECT_EQ(popUp->Selected_Index, 1);
  // The pop-up counts as active before this wait, which gives it time to settle before its button
  // is tapped.
  StepUntil([] { return false; }, 40);
  auto* play = popUp->MainPopUpPanel->transform()->Find("Holder")->Find("Card")->Find("Play");
  ASSERT_TRUE(play);
  TapAt(play->position());
  ASSERT_TRUE(StepUntil([] { return Scene() == "Game" && app::ReadyForInput(); }));
  ASSERT_TRUE(flow->CurrentSession);
  // Level and tile are both checked, so reaching the level scene with another level, or without
  // the tile, would fail.
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
  EXPECT_EQ(flow->CurrentSession->Tile(), 1);
}

}  // namespace
