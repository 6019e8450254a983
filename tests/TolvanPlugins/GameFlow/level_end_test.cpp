// The level end: the route chosen for each game-behaviour mode, the session's finish, one finish per
// level, and the whole chain with absent neighbours reaching the next level.
#include <gtest/gtest.h>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencySettings.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "tests/TolvanPlugins/GameFlow/level_scene_fixture.h"

namespace gftest {
namespace {

// A controller whose routes only say which one ran.
class RouteRecorder : public GameController_Template {
 public:
  std::vector<std::string> ran;
  void PlayerWon_NoLevelsMenu_GoToNextLevel() override { ran.push_back("Won_NoMenu_Next"); }
  void PlayerWon_LevelsMenu_GoToNextLevel() override { ran.push_back("Won_Menu_Next"); }
  void PlayerWon_NoLevelsMenu_BackToMenu() override { ran.push_back("Won_NoMenu_Menu"); }
  void PlayerWon_LevelsMenu_BackToMenu() override { ran.push_back("Won_Menu_Map"); }
  void PlayerLost_NoLevelsMenu_BackToMenu() override { ran.push_back("Lost_NoMenu_Menu"); }
  void PlayerLost_LevelsMenu_BackToMenu() override { ran.push_back("Lost_Menu_Map"); }
  void PlayerLost_NoLevelsMenu_RestartLevel() override { ran.push_back("Lost_NoMenu_Restart"); }
  void PlayerLost_LevelsMenu_RestartLevel() override { ran.push_back("Lost_Menu_Restart"); }
};

struct RouteCase {
  std::string name;
  bool won;
  bool levelsMenu;
  WinGameBehaviourEnum win = WinGameBehaviourEnum::ContinueToNextLevel;
  WinGameBehaviourMenuLevelsEnum winMenu = WinGameBehaviourMenuLevelsEnum::ContinueUntilTileCompleted;
  LoseGameBehaviourEnum lose = LoseGameBehaviourEnum::BackToMenu;
  bool lastOnTile = false;
  std::string route;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class LevelEndRoutes : public LevelWorld, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(LevelEndRoutes, ChoosesTheRouteOfTheModes) {
  const auto& c = GetParam();
  auto gb = DefaultBehaviour();
  gb->UseMenuLevels = c.levelsMenu;
  gb->WinGameBehaviour = c.win;
  gb->WinGameBehaviourMenuLevels = c.winMenu;
  gb->LoseGameBehaviour = c.lose;
  gb->LevelWonThreshold = c.won ? 1.0f : 2.0f;
  gb->AutoLevelFinished = true;
  StartFlow(gb);
  auto s = flow->CurrentSession;
  s->StartSession(2, 2, 0, c.lastOnTile);
  s->NewSession = false;
  auto* recorder = eng::GameObject::Create("Controller")->AddComponent<RouteRecorder>();
  recorder->LevelFinished();
  EXPECT_EQ(recorder->ran, std::vector<std::string>{c.route});
  EXPECT_TRUE(recorder->isLevelFinished);
  EXPECT_EQ(recorder->temporal_myLevelID, 2);
  // A second finish with the route set is refused.
  recorder->LevelFinished();
  EXPECT_EQ(recorder->ran.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LevelEndRoutes,
    ::testing::Values(
        RouteCase{"WonContinues", true, false, WinGameBehaviourEnum::ContinueToNextLevel, {}, {}, false,
                  "Won_NoMenu_Next"},
        RouteCase{"WonBackToMenu", true, false, WinGameBehaviourEnum::BackToMenuAfterLevel, {}, {}, false,
                  "Won_NoMenu_Menu"},
        RouteCase{"WonOnMapUntilTileDone", true, true, {}, WinGameBehaviourMenuLevelsEnum::ContinueUntilTileCompleted,
                  {}, false, "Won_Menu_Next"},
        RouteCase{"WonLastOfTileBackToMap", true, true, {}, WinGameBehaviourMenuLevelsEnum::ContinueUntilTileCompleted,
                  {}, true, "Won_Menu_Map"},
        RouteCase{"WonOnMapContinues", true, true, {}, WinGameBehaviourMenuLevelsEnum::ContinueToNextLevel, {}, true,
                  "Won_Menu_Next"},
        RouteCase{"WonOnMapBackToMap", true, true, {}, WinGameBehaviourMenuLevelsEnum::BackToMenuAfterLevel, {}, false,
                  "Won_Menu_Map"},
        RouteCase{"LostBackToMenu", false, false, {}, {}, LoseGameBehaviourEnum::BackToMenu, false, "Lost_NoMenu_Menu"},
        RouteCase{"LostRestarts", false, false, {}, {}, LoseGameBehaviourEnum::RestartLevel, false,
                  "Lost_NoMenu_Restart"},
        RouteCase{"LostOnMapBackToMap", false, true, {}, {}, LoseGameBehaviourEnum::BackToMenu, false, "Lost_Menu_Map"},
        RouteCase{"LostOnMapRestarts", false, true, {}, {}, LoseGameBehaviourEnum::RestartLevel, false,
                  "Lost_Menu_Restart"}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

class LevelEnd : public LevelWorld {};

TEST_F(LevelEnd, TileWalkWithoutTileListsGoesOnToTheNextLevel) {
  auto gb = DefaultBehaviour();
  gb->UseMenuLevels = true;
  gb->WinGameBehaviourMenuLevels = WinGameBehaviourMenuLevelsEnum::ContinueToNextLevel;
  StartFlow(gb);
  flow->CurrentSession->StartSession(2, 2, 0, false);
  flow->CurrentSession->NewSession = false;
  auto* c = eng::GameObject::Create("Controller")->AddComponent<GameController_Template>();
  c->LevelFinished();
  c->Post_LevelFinished();
  Step(3);
  ASSERT_TRUE(flow->CurrentSession);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 3);
  EXPECT_FALSE(flow->CurrentSession->LastLevelOnTile) << "a tile with no level list has no last level";
}

TEST_F(LevelEnd, LastWordWithNoNeighboursPaysOnceAndEntersTheNextLevel) {
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  auto* p = flow->Profile();
  const int exp = p->CurrentExp();
  const int counter = p->levelCounter;
  FindAllWords();
  EXPECT_FALSE(GameController::Initialized);
  EXPECT_TRUE(Controller()->PlayerBlocker->activeSelf());
  EXPECT_EQ(GameController::LastIDLevel, 1);
  // A late second finish (a bonus chest closing after the last word) changes nothing.
  Controller()->LevelFinished();
  EXPECT_EQ(p->CurrentExp(), exp + 20);
  EXPECT_EQ(p->levelCounter, counter + 1);
  EXPECT_EQ(opened, std::vector<std::string>{}) << "no pop-up before the one-frame wait";
  Step(2);
  EXPECT_EQ(opened, std::vector<std::string>{"PopUpWin"});
  for (int i = 0; i < 200 && flow->CurrentSession->Parameters().ID != 2; ++i) Step();
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
  EXPECT_TRUE(StepUntilPlaying());
}

TEST_F(LevelEnd, WinPopUpAndRankUpChainWaitsForEachClose) {
  SetRemote("EXP_PER_LEVEL", 100);  // one rank per level
  registered = {"PopUpWin", "PopUpNewLevel"};
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  FindAllWords();
  Step(3);
  EXPECT_TRUE(GameController::isNewRank);
  ASSERT_EQ(opened, std::vector<std::string>{"PopUpWin"});
  Step(300);
  EXPECT_NE(flow->CurrentSession->Parameters().ID, 2) << "waits for the win pop-up";
  Close<GEvent_PopUpWin_Closed>("PopUpWin");
  EXPECT_EQ(opened.back(), "PopUpNewLevel");
  Step(300);
  EXPECT_NE(flow->CurrentSession->Parameters().ID, 2) << "waits for the rank-up pop-up";
  Close<GEvent_PopUpLevelUp_Closed>("PopUpNewLevel");
  Step(3);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
}

// A new rank pays as it is reached, with the level's gains: a quit while its pop-up shows (the pop-up
// never comes back, the rank being saved) finds the coins kept.
TEST_F(LevelEnd, ARankUpPaysAsTheRankIsReachedSoAQuitDuringItsPopUpKeepsTheCoins) {
  SetRemote("EXP_PER_LEVEL", 100);  // one rank per level
  SetRemote("NEW_LEVEL_REWARD", 25);
  LevelNeighbours::RankUpReward = [](int levelID) { return PopUpNewLevel::RankUpCoins(levelID); };
  registered = {"PopUpWin", "PopUpNewLevel"};
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  auto money = [this] {
    auto& c = flow->Profile()->Currency;
    return c && c->ContainsKey("Money") ? (*c)["Money"] : 0;
  };
  const int before = money();
  const auto level = flow->CurrentSession;
  FindAllWords();
  Step(3);
  ASSERT_TRUE(GameController::isNewRank);
  EXPECT_GE(level->CoinsGained(), 25) << "the rank's coins are among the level's gains";
  Close<GEvent_PopUpWin_Closed>("PopUpWin");
  ASSERT_EQ(opened.back(), "PopUpNewLevel");
  const int rank = flow->Profile()->CurrentRank();
  Restart();  // the player quits while the rank-up shows
  EXPECT_EQ(flow->Profile()->CurrentRank(), rank);
  EXPECT_EQ(money(), before + level->CoinsGained());
}

TEST_F(LevelEnd, HiddenCoinStepWaitsForTheFlightOnlyWhenSomeoneFliesThem) {
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  flow->Profile()->HiddenSet->push_back("ate");
  int asked = 0;
  const int key = 0;
  GEvent_Game_Hiddens_FinishAnimation::RegisterListener(
      {&key, [&asked](GEvent_Game_Hiddens_FinishAnimation& e) { asked = e.amount; }});
  FindAllWords();
  Step(3);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(opened.empty()) << "the win pop-up waits for the coin flight";
  GEvent_Game_Hiddens_FinishAnimation_Finished done;
  done.FireEvent();
  Step();
  EXPECT_EQ(opened, std::vector<std::string>{"PopUpWin"});
  GEvent_Game_Hiddens_FinishAnimation::UnregisterListener({&key, nullptr});

  // A flight that never reports its end is waited out with a limit.
  for (int i = 0; i < 400 && flow->CurrentSession->Parameters().ID != 2; ++i) Step();
  ASSERT_EQ(flow->CurrentSession->Parameters().ID, 2);
  ASSERT_TRUE(StepUntilPlaying());
  flow->Profile()->HiddenSet->push_back("tea");
  GEvent_Game_Hiddens_FinishAnimation::RegisterListener({&key, [](GEvent_Game_Hiddens_FinishAnimation&) {}});
  opened.clear();
  FindAllWords();
  Step(60 * 9);
  EXPECT_EQ(opened, std::vector<std::string>{"PopUpWin"});
  GEvent_Game_Hiddens_FinishAnimation::UnregisterListener({&key, nullptr});
}

TEST_F(LevelEnd, ABonusChestThatCannotOpenDoesNotHoldTheLevelEnd) {
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  flow->CurrentSession->hasChest = true;
  const int exp = flow->Profile()->CurrentExp();
  FindAllWords();
  EXPECT_TRUE(GameController::Bees_Chest_Open);
  Step(40);
  EXPECT_FALSE(GameController::Bees_Chest_Open);
  EXPECT_EQ(flow->Profile()->CurrentExp(), exp + 20);
  EXPECT_EQ(opened, std::vector<std::string>{"PopUpWin"});
}

TEST_F(LevelEnd, PraiseKnowsTheMainWordWrittenWithAccents) {
  Enter(2);
  ASSERT_TRUE(StepUntilPlaying());
  auto s = flow->CurrentSession;
  s->WordsMutable()[0]._originalWord = "café";  // listed with its accent; the wheel has none
  std::vector<bool> mainWord;
  const int key = 0;
  GEvent_Game_ShowMotivationalWord::RegisterListener(
      {&key, [&mainWord](GEvent_Game_ShowMotivationalWord& e) { mainWord.push_back(e.isMainWord); }});
  s->CheckWord(s->Words()[0]._originalWord, flow->Profile(), -1, -1);
  Step(40);
  GEvent_Game_ShowMotivationalWord::UnregisterListener({&key, nullptr});
  EXPECT_EQ(mainWord, std::vector<bool>{true}) << "the accented main word is the main word";
}

}  // namespace
}  // namespace gftest

namespace gftest {
namespace {

TEST_F(LevelEnd, ACoinLetterPaysOneCoinWhenRevealedAndAPlainLetterNothing) {
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  auto settings = std::make_shared<CurrencySettings>();
  settings->InitialCurrencies = {{"Money", 100}};
  auto* cm = shared->AddComponent<CurrencyManager>();
  cm->Initialize(settings);
  const int before = cm->GetCurrency("Money");
  auto s = flow->CurrentSession;
  auto& word = s->WordsMutable()[1];
  word._Letters[1] = word._Letters[1].SetCoin();
  EXPECT_EQ(cm->GetCurrency("Money"), before) << "becoming a coin letter pays nothing";
  s->CheckWord(word._originalWord, flow->Profile(), -1, -1);
  EXPECT_EQ(cm->GetCurrency("Money"), before + 1) << "one coin letter among plain ones";
}

}  // namespace
}  // namespace gftest
