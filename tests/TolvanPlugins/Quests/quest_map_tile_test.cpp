// The quest tile of the levels map: the look it takes at the map's start-up from where the current
// levels-path quest stands, and where its click goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/Quests/Quest.h"
#include "TolvanPlugins/Quests/QuestProfile.h"
#include "TolvanPlugins/Quests/UI/MenuLevelQuestSlate.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/ui/widgets.h"
#include "tests/TolvanPlugins/LevelsMenu/map_world.h"

namespace {

using maptest::History;

// A levels-path quest standing at tile 5: win `goal` levels (no condition when goal is 0).
std::shared_ptr<Quest> PathQuest(int goal, bool completed = false) {
  auto quest = std::make_shared<Quest>(7, "LEVELSQUEST", 5, "", "", 0, 0);
  quest->SetUniqueID("LEVELSQUEST7");
  std::vector<std::shared_ptr<QuestCondition>> conditions;
  if (goal > 0) {
    auto c = CreateQuestCondition("LEVELS");
    c->SET_QuestCondition(1, quest->UniqueID(), "LEVELS", quest, "", "", goal, 0);
    conditions.push_back(c);
  }
  quest->_DefineQuestConditions(conditions);
  quest->_isCompleted = completed;
  return quest;
}

class QuestTileWorld : public maptest::MapWorld {
 protected:
  // A started map with map quests on, four levels won and `quest` as the current levels-path quest.
  void StartMap(std::shared_ptr<Quest> quest) {
    auto gb = Behaviour();
    gb->UseMapQuests = true;
    StartFlow(gb);
    UseTiles();
    SetHistory(History().Beat(1, 1).Beat(2, 1).Beat(3, 1).Beat(4, 2));
    QuestProfile::Current()->_CurrentLevelsQuest = std::move(quest);
  }
  // A quest tile without looks beyond its text and image, made after the map manager.
  static MenuLevelQuestSlate* MakeQuestTile(int tile) {
    auto* root = eng::ui::CreateUIObject("QuestTile_" + std::to_string(tile));
    auto* slate = root->AddComponent<MenuLevelQuestSlate>();
    slate->TileNumber = tile;
    slate->LevelText = eng::ui::CreateUIObject("Text", root->transform())->AddComponent<eng::Text>();
    slate->LevelText->SetText("authored");
    slate->TileImage = eng::ui::CreateUIObject("Image", root->transform())->AddComponent<eng::Image>();
    slate->TileCompletedImg = "done";
    slate->TileUncompletedImg = "open";
    slate->TileHiddenImg = "hidden";
    return slate;
  }
};

struct TileCase {
  const char* name;
  int tile;
  int goal;        // of the quest at tile 5; 0: a quest without conditions
  bool completed;  // the quest is completed
  bool noQuest;    // no current levels-path quest at all
  std::string sprite;
  std::string text;
};
void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

class QuestTileStates : public QuestTileWorld, public ::testing::WithParamInterface<TileCase> {};

TEST_P(QuestTileStates, ShowWhereTheLevelsPathQuestStands) {
  const auto& c = GetParam();
  StartMap(c.noQuest ? nullptr : PathQuest(c.goal, c.completed));
  MakeManager();
  auto* tile = MakeQuestTile(c.tile);
  Step();
  EXPECT_EQ(tile->TileImage->sprite(), c.sprite);
  EXPECT_EQ(tile->LevelText->text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    LevelsMenu, QuestTileStates,
    ::testing::Values(TileCase{"BeforeTheQuestLooksCompletedWithoutText", 3, 12, false, false, "done", ""},
                      TileCase{"OnTheQuestShowsTheWinsAndTheGoal", 5, 12, false, false, "open", "Stars: \n4/12"},
                      TileCase{"OnAQuestWithoutConditionsShowsTheWinsOnly", 5, 0, false, false, "open", "Stars: \n4"},
                      TileCase{"OnTheQuestOnceCompletedLooksCompleted", 5, 12, true, false, "done", ""},
                      TileCase{"AfterTheQuestIsLocked", 6, 12, false, false, "open", "Locked"},
                      TileCase{"WithoutAQuestIsHidden", 5, 12, false, true, "hidden", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The tile's texts come from the string tables, in the player's language.
TEST_F(QuestTileWorld, TheTilesTextsAreInThePlayersLanguage) {
  StartMap(PathQuest(12));
  Localization::Initialize(nullptr, SystemLanguage::German, false, nullptr);
  MakeManager();
  auto* onTheQuest = MakeQuestTile(5);
  auto* after = MakeQuestTile(6);
  Step();
  EXPECT_EQ(onTheQuest->LevelText->text(), "Sterne: \n4/12");
  EXPECT_EQ(after->LevelText->text(), "Gesperrt");
  Localization::ChangeLanguage(SystemLanguage::English);
}

class QuestClickRecorder : public LevelsMenuManager {
 public:
  std::vector<int> questClicks;
  void QuestClickerListener(int tile) override { questClicks.push_back(tile); }
};

TEST_F(QuestTileWorld, AClickGoesToTheMapsQuestListenerAndOpensNoTilePopUp) {
  StartMap(PathQuest(12));
  auto* recorder = eng::GameObject::Create("Recorder")->AddComponent<QuestClickRecorder>();
  auto* popUp = MakePopUp();
  auto* tile = MakeQuestTile(1);  // tile 1 is open: its own button would open the pop-up
  Step();
  tile->OnTileClicked.Invoke(tile->TileNumber);
  EXPECT_EQ(recorder->questClicks, (std::vector<int>{1})) << "bound once, at the map's start-up";
  tile->Clicked();
  EXPECT_EQ(recorder->questClicks, (std::vector<int>{1})) << "a press itself starts nothing";
  EXPECT_FALSE(popUp->isActive());

  recorder->LevelsMenuManager::QuestClickerListener(1);
  EXPECT_FALSE(popUp->isActive()) << "the map's own listener opens nothing either";
}

TEST_F(QuestTileWorld, ATileDisabledBeforeTheStartUpKeepsItsAuthoredLook) {
  StartMap(PathQuest(12));
  MakeManager();
  auto* tile = MakeQuestTile(5);
  tile->gameObject()->SetActive(false);
  tile->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(tile->LevelText->text(), "authored");
  EXPECT_TRUE(tile->OnTileClicked.empty());
}

}  // namespace
