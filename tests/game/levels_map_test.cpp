// The levels map scene as the game builds it: it starts cleanly without tiles, shows the fixture
// tiles on their pages, opens on the page of the last open tile, and starts a level from a tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"
#include "TolvanPlugins/LevelsMenu/LevelsMenuScrollManager.h"
#include "TolvanPlugins/LevelsMenu/PopUpPanel_MenuLevel.h"
#include "TolvanPlugins/LevelsMenu/TileButtonSlate.h"
#include "TolvanPlugins/Quests/QuestProfile.h"
#include "TolvanPlugins/Quests/UI/MenuLevelQuestSlate.h"
#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"
#include "engine/core/log.h"
#include "game/levels_map.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"
#include "tests/TolvanPlugins/LevelsMenu/map_fixture.h"

namespace {

class LevelsMapScene : public gftest::FlowWorld {
 protected:
  void Open(std::shared_ptr<GameBehaviour> gb = nullptr, std::function<void()> before = nullptr) {
    if (!gb) gb = Behaviour();
    StartFlow(gb);
    if (before) before();
    game::RegisterLevelsMap(engine);
    flow->OnMenuLevelsSceneLoaded.Add([this] { ++loaded; });
    ASSERT_TRUE(flow->ChangeScene("LevelsMenu", LoadingMode::Sync));
    Step(4);
    manager = LevelsMenuManager_Template::i();
    scroll = LevelsMenuScrollManager_Template::i();
    popUp = PopUpPanel_MenuLevel_Template::i();
    ASSERT_TRUE(manager && scroll && popUp);
  }
  static std::shared_ptr<GameBehaviour> Behaviour() {
    auto gb = DefaultBehaviour();
    gb->UseMenuLevels = true;
    return gb;
  }
  static TileButtonSlate* TileButton(int number) {
    for (auto* slate : eng::FindObjectsOfType<TileButtonSlate>(true))
      if (slate->TileNumber == number) return slate;
    return nullptr;
  }
  int loaded = 0;
  LevelsMenuManager_Template* manager = nullptr;
  LevelsMenuScrollManager_Template* scroll = nullptr;
  PopUpPanel_MenuLevel_Template* popUp = nullptr;
};

TEST_F(LevelsMapScene, StartsCleanlyWithoutTiles) {
  eng::LogCapture log;
  Open();
  EXPECT_EQ(ActiveScene(), "LevelsMenu");
  EXPECT_EQ(loaded, 1) << "the map tells the game flow it was entered";
  EXPECT_TRUE(manager->TileState_Dictionary.empty());
  ASSERT_EQ(scroll->TileCanvases_Portrait.size(), 1u);
  EXPECT_EQ(scroll->currentPageIndex, 0);
  EXPECT_TRUE(scroll->TileCanvases_Portrait[0]->gameObject()->activeSelf());
  EXPECT_FALSE(scroll->TileCanvases_Landscape[0]->gameObject()->activeSelf());
  EXPECT_FALSE(popUp->isActive());
  for (const auto& line : log.lines()) EXPECT_LT(line.level, eng::LogLevel::Warning) << line.text;
}

TEST_F(LevelsMapScene, OpensOnThePageOfTheLastOpenTile) {
  NO_DBREADER::SetTileSource(maptest::GalleryTiles());
  auto gb = Behaviour();
  gb->UnlockTileMode = UnlockTileModeEnum::XStars;  // xStars 0: every tile open
  Open(gb);
  ASSERT_EQ(manager->LastTileUnlocked(), 10);
  ASSERT_EQ(scroll->TileCanvases_Portrait.size(), 2u);
  EXPECT_EQ(scroll->currentPageIndex, 1);
  EXPECT_TRUE(scroll->TileCanvases_Portrait[1]->gameObject()->activeSelf());
  EXPECT_FALSE(scroll->TileCanvases_Portrait[0]->gameObject()->activeSelf());
}

TEST_F(LevelsMapScene, ATileStartsItsNextLevelOnce) {
  NO_DBREADER::SetTileSource(maptest::FixtureTiles());
  int starts = 0;
  Open(Behaviour(), [&] {
    flow->Profile()->SetLevelHistory(maptest::History().Beat(1, 1));
    flow->OnStartSession.Add([&] { ++starts; });
  });
  auto* tile = TileButton(1);
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->ListOfLevels, (std::vector<int>{1, 2, 3}));
  ASSERT_FALSE(TileButton(2)->myButton->Interactable()) << "tile 2 is locked";
  tile->Clicked();
  ASSERT_TRUE(popUp->isActive());
  EXPECT_EQ(popUp->Selected_Index, 1);
  popUp->Play();
  popUp->Play();
  Step(4);
  EXPECT_EQ(ActiveScene(), "Game");
  ASSERT_TRUE(flow->CurrentSession);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
  EXPECT_EQ(flow->CurrentSession->Tile(), 1);
  EXPECT_EQ(flow->CurrentSession->Level(), 2);
  EXPECT_EQ(starts, 1) << "one level started";
}

// The test levels with two levels-path quests, standing at tiles 1 and 2 (win 4 levels, then 5).
std::string DatabaseWithPathQuests() {
  std::string db = gftest::kDatabase;
  db.erase(db.rfind("@END"));
  return db +
         "@TABLE\tQuestTable_BBDD\tQUEST\t\t2\n"
         R"({"ID":1,"Type":"LEVELSQUEST","Parent_Levels_Menu_ID":1,"Conditions":[{"ID":1,"Type":"LEVELS","Parameter1":4}]})" "\n"
         R"({"ID":2,"Type":"LEVELSQUEST","Parent_Levels_Menu_ID":2,"Conditions":[{"ID":2,"Type":"LEVELS","Parameter1":5}]})" "\n"
         "@END\n";
}

std::map<int, std::string> QuestTileTexts(bool landscape) {
  std::map<int, std::string> texts;
  for (auto* slate : eng::FindObjectsOfType<MenuLevelQuestSlate>(true)) {
    const bool onLandscape = slate->transform()->root()->gameObject()->name().rfind("PageLandscape", 0) == 0;
    if (onLandscape == landscape) texts[slate->TileNumber] = slate->LevelText->text();
  }
  return texts;
}

TEST_F(LevelsMapScene, QuestTilesStandAfterTheLevelsPathQuestsTiles) {
  NO_DBREADER::SetTileSource(maptest::FixtureTiles());
  NO_DBREADER::ServeDatabaseQuests();
  auto gb = Behaviour();
  gb->UseMapQuests = true;
  Open(gb, [&] {
    BBDDManager::Initialize(BBDDManager::LoadFromText(DatabaseWithPathQuests()));
    flow->Profile()->SetLevelHistory(maptest::History().Beat(1, 1).Beat(2, 1).Beat(3, 1));
    QuestProfile::Current()->_CurrentLevelsQuest = NO_DBREADER::GetQuestByID(2);
  });
  using Texts = std::map<int, std::string>;
  EXPECT_EQ(QuestTileTexts(false), (Texts{{1, ""}, {2, "Stars: \n3/5"}}));
  EXPECT_EQ(QuestTileTexts(true), (Texts{{1, ""}, {2, "Stars: \n3/5"}}));
}

TEST_F(LevelsMapScene, WithoutMapQuestsThereAreNoQuestTiles) {
  NO_DBREADER::SetTileSource(maptest::FixtureTiles());
  NO_DBREADER::ServeDatabaseQuests();
  Open(Behaviour(), [&] { BBDDManager::Initialize(BBDDManager::LoadFromText(DatabaseWithPathQuests())); });
  EXPECT_TRUE(eng::FindObjectsOfType<MenuLevelQuestSlate>(true).empty());
}

}  // namespace
