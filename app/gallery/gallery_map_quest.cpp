// The levels map with the map quests in use: the fixture tiles, a levels-path quest passed at tile
// 2, the current one at tile 4 (its progress on the map) and the next at tile 5 ("Locked").
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/Quests/QuestProfile.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"
#include "app/autoplay.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"
#include "tests/TolvanPlugins/LevelsMenu/map_fixture.h"

namespace app {
namespace {

constexpr int kLimit = 60 * 60;

// Levels-path quests of ids 901.. standing at the given tiles, each asking for `goal` levels won.
bool AddPathQuests(std::initializer_list<std::pair<int, int>> tilesAndGoals) {
  ScriptableBBDD* db = NO_DBREADER::Database();
  if (!db) return false;
  NO_DBREADER::ServeDatabaseQuests();  // the shipped game serves none
  if (!db->Quests_Table) {
    db->Tables.push_back(std::make_unique<QuestTable_BBDD>());
    db->Quests_Table = static_cast<QuestTable_BBDD*>(db->Tables.back().get());
  }
  auto* table = db->Quests_Table;
  int id = 901;
  for (auto [tile, goal] : tilesAndGoals) {
    BBDDQuest row;
    row.ID = id;
    row.Type = "LEVELSQUEST";
    row.Parent_Levels_Menu_ID = tile;
    row.Conditions.push_back(BBDDQuestCondition{id, "LEVELS", "", "", goal, 0});
    table->Quests_list.push_back(row);
    ++id;
  }
  table->hasQuestsList = true;
  table->GenerateDictionary();
  return true;
}

bool ShowMapWithQuests(GalleryContext& g) {
  if (!g.WaitForLevelInPlay()) return false;
  NO_DBREADER::SetTileSource(maptest::GalleryTiles());
  if (!GameFlow_Template::gameBehaviour || !AddPathQuests({{2, 3}, {4, 8}, {5, 12}})) return false;
  GameFlow_Template::gameBehaviour->UseMapQuests = true;
  auto* flow = GameFlow_Template::i();
  // Tiles 1 to 3 won, tile 4 open with its first level won: six levels of the eight the quest asks.
  flow->Profile()->SetLevelHistory(
      maptest::History().Beat(1, 1).Beat(2, 1).Beat(3, 1).Beat(4, 2).Beat(5, 2).Beat(6, 4));
  auto* part = QuestProfile::Current();
  if (!part) return false;
  part->_CurrentLevelsQuest = NO_DBREADER::GetQuestByID(902);
  if (!flow->ChangeScene(flow->levelsMenuSceneName(), LoadingMode::Sync)) return false;
  if (!g.StepUntil([] { return LevelsMenuManager_Template::i() != nullptr; }, kLimit, "the levels map")) return false;
  g.StepSeconds(0.6);
  return true;
}

}  // namespace

void AddMapQuestGalleryScreens() { AddGalleryScreen("map-quest", ShowMapWithQuests); }

}  // namespace app
