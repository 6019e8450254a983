// Unlocks at their levels (on the merge of a won level and by hand), their free items, the next
// unlock, the migration of old saves, and the profile's unlock part in its saved place.
#include <gtest/gtest.h>

#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/Rewards/EconomyScreens.h"
#include "engine/core/record.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"

namespace {

class ProgressionTest : public gftest::FlowWorld {
 protected:
  ProgressionTest() {
    SetRemote("PROGLVL_ROULETTE", 5);
    SetRemote("PROGLVL_HINT_BULLSEYE", 8);
    SetRemote("PROGLVL_HINT_ROCKET", 8);
    SetRemote("PROGLVL_STREAK_POPUP", 12);
    SetRemote("PROGLVL_HINT_BULLSEYE_AMOUNT", 2);
    SetRemote("PROGLVL_HINT_ROCKET_AMOUNT", 3);
    SetRemote("PROGLVL_STARTER_KIT_LEVEL", 4);
    StartFlow();
    auto settings = std::make_shared<CurrencySettings>();
    settings->InitialCurrencies = {{"Money", 100}, {"Hint", 0}, {"Rocket", 0}, {"Bullseye", 0}};
    shared->AddComponent<CurrencyManager>()->Initialize(settings);
    EconomyScreens::Install();
    GEvent_Progression_Unlock::RegisterListener({this, [this](GEvent_Progression_Unlock& e) {
                                                  events.push_back(e.Unlock->Unlock_Alias);
                                                }});
  }
  ~ProgressionTest() override { GEvent_Progression_Unlock::UnregisterListener({this, nullptr}); }
  ProgresionProfile& Prog() { return flow->Profile()->Progression(); }
  int Balance(const std::string& key) { return CurrencyManager_Template::i()->GetCurrency(key); }
  static std::vector<std::string> Names(const std::vector<Unlock*>& list) {
    std::vector<std::string> out;
    for (auto* u : list) out.push_back(u->Unlock_Alias);
    return out;
  }
  // The game flow's current session as a level in progress with that id.
  void InProgress(int id) {
    auto s = std::make_shared<LevelSession>(false);
    s->Parameters().ID = id;
    s->NewSession = false;
    flow->CurrentSession = s;
  }

  std::vector<std::string> events;
};

TEST_F(ProgressionTest, SeveralFeaturesOpenAtOnceWithTheirFreeItems) {
  EXPECT_EQ(ProgressionManager::NextUnlock()->Unlock_Alias, "Roulette");
  EXPECT_TRUE(ProgressionManager::Check(4).empty());
  const auto opened = ProgressionManager::Check(8);
  EXPECT_EQ(Names(opened), (std::vector<std::string>{"Roulette", "Bullseye", "Rocket"}));
  EXPECT_EQ(events, Names(opened));
  EXPECT_EQ(ProgressionManager::LastUnlocked->Unlock_Alias, "Rocket");
  EXPECT_EQ(ProgressionManager::NextUnlock()->Unlock_Alias, "Streak");
  EXPECT_EQ(Balance("Bullseye"), 2);
  EXPECT_EQ(Balance("Rocket"), 3);
  EXPECT_TRUE(Prog().Unlock_Roulette && Prog().Unlock_Hint_Bullseye && Prog().Unlock_Hint_Rocket);
  EXPECT_FALSE(Prog().Unlock_Streak);
  // Nothing opens twice, and nothing pays twice.
  EXPECT_TRUE(ProgressionManager::Check(9).empty());
  EXPECT_TRUE(ProgressionManager::Check(0).empty());
  EXPECT_EQ(Balance("Rocket"), 3);
}

TEST_F(ProgressionTest, TiesInLevelGoInTableOrderAndRanksFollowTheExperience) {
  Prog().Unlock_Roulette = true;
  EXPECT_EQ(ProgressionManager::NextUnlock()->Unlock_Alias, "Bullseye");
  SetRemote("EXP_PER_LEVEL", 10);
  SetRemote("EXP_TO_NEXT_LEVEL", 30);
  SetRemote("PROGLVL_ROULETTE", 20);
  EXPECT_EQ(UnlockIds::ByName("Roulette")->RankToUnlock(), 7);
  SetRemote("EXP_TO_NEXT_LEVEL", 0);
  EXPECT_EQ(UnlockIds::ByName("Roulette")->RankToUnlock(), 1);
}

TEST_F(ProgressionTest, WinningALevelRunsTheCheckWithItsId) {
  SetRemote("PROGLVL_ROULETTE", 1);
  flow->GoToGame(-1);
  Step(3);
  ASSERT_TRUE(flow->CurrentSession);
  ASSERT_EQ(flow->CurrentSession->Parameters().ID, 1);
  WinLevel();
  EXPECT_TRUE(Prog().Unlock_Roulette);
  EXPECT_EQ(events, std::vector<std::string>{"Roulette"});
}

struct MigrationCase {
  const char* name;
  int levelInProgress;
  bool roulette, bullseye, starterKit;
  int bullseyes;
};
void PrintTo(const MigrationCase& c, std::ostream* os) { *os << c.name; }

class Migration : public ProgressionTest, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(Migration, OldSavesGetTheFlagsOfTheirLevel) {
  const auto c = GetParam();
  InProgress(c.levelInProgress);
  ProgressionManager::FixProgression_UpdateFrom10OrLower();
  EXPECT_EQ(Prog().Unlock_Roulette, c.roulette);
  EXPECT_EQ(Prog().Unlock_Hint_Bullseye, c.bullseye);
  EXPECT_EQ(Prog().Starter_Kit_Gotten, c.starterKit);
  EXPECT_EQ(Balance("Bullseye"), c.bullseyes);
  EXPECT_FALSE(Prog().Unlock_Streak);
  EXPECT_EQ(ProgressionManager::LastUnlocked, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Saves, Migration,
                         ::testing::Values(MigrationCase{"FirstLevelChangesNothing", 1, false, false, false, 0},
                                           MigrationCase{"LevelSixChecksFive", 6, true, false, true, 0},
                                           MigrationCase{"LevelTwelveChecksEleven", 12, true, true, true, 2},
                                           MigrationCase{"NoLevelLeftOpensEverything", 0, true, true, true, 2}),
                         [](const ::testing::TestParamInfo<MigrationCase>& i) { return std::string(i.param.name); });

TEST_F(ProgressionTest, TheUnlockPartIsSavedFirstInTheGameFlowsPartAndCopiedDeeply) {
  Prog().Unlock_Roulette = true;
  const std::string json = eng::ToJson(*flow->Profile());
  const auto prog = json.find("\"_prog\":");
  ASSERT_NE(prog, std::string::npos);
  EXPECT_LT(json.find("\"_AnalyticsCount\""), prog) << "after the template's fields";
  EXPECT_LT(prog, json.find("\"HiddenSet\"")) << "before the rest of the game flow's part";
  Profile read;
  ASSERT_TRUE(eng::FromJson(json, read));
  EXPECT_TRUE(read.Progression().Unlock_Roulette);
  Profile copy = Profile::CopyOf(*flow->Profile());
  copy.Progression().Unlock_Streak = true;
  EXPECT_FALSE(Prog().Unlock_Streak);
}

}  // namespace
