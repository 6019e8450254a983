// The win streak: its table, the level-start reward with its free bees, the time away measured in
// any zone, the boost, and the marker row's cell width.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Streak/StreakManager.h"
#include "TolvanPlugins/Streak/StreakPanels.h"
#include "tests/TolvanPlugins/Streak/streak_fixture.h"

namespace {

using eng::TimeSpan;
using streaktest::StreakTest;

TEST_F(StreakTest, TableStepsAndTheStepInForceIsTheLast) {
  StartStreak();
  ASSERT_EQ(StreakManager::StepCount(), 4);
  EXPECT_EQ(StreakManager::CurrentStreak(), 3);
  EXPECT_EQ(StreakManager::BeesOfStep({RewardData::GetBeesRewards(2), RewardData::GetBeesRewards(4)}), 4) << "the last bee reward shows";
  StreakManager::SetStreak(-1);
  EXPECT_EQ(P()._Last_Streak, 3);
  EXPECT_EQ(P()._Current_Streak, 4) << "an advance may stand one past the table";
}

TEST_F(StreakTest, LevelStartGrantsBeesOnceCappedAtTheStartLimit) {
  StartStreak();
  flow->GoToGame(1);
  Step(3);
  auto s = flow->CurrentSession;
  ASSERT_TRUE(s);
  s->StreakChecked = false;
  StreakManager::GiveStreakReward(false);
  ASSERT_EQ(freeBees.size(), 1u);
  EXPECT_EQ(freeBees[0], std::min(2, s->AmountOfWordsAceptingBees())) << "3 bees capped at BEES_USED_AT_START";
  EXPECT_TRUE(s->StreakChecked);
  ASSERT_EQ(s->ThisLevelStreak.size(), 1u);
  EXPECT_EQ(s->ThisLevelStreak[0].Amount, 3) << "the session keeps the step for a resumed level";
  EXPECT_EQ(P()._Current_Streak, 0) << "the level start does not advance the step";
}

TEST_F(StreakTest, ZeroStartLimitStillFiresTheFreeBeeEventWithZero) {
  SetRemote("BEES_USED_AT_START", 0);
  StartStreak();
  flow->GoToGame(1);
  Step(3);
  StreakManager::GiveStreakReward(false);
  EXPECT_EQ(freeBees, std::vector<int>{0});
}

struct AwayCase {
  const char* name;
  int zoneHours;
  int secondsAway;
  bool offlineAtLeave;
  bool fallsBack;
  friend void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }
};

class StreakAway : public StreakTest, public ::testing::WithParamInterface<AwayCase> {};

// The same real absence gives the same answer in every zone, and when one side had no trusted time.
TEST_P(StreakAway, FallsBackOnlyPastTheOvertime) {
  const AwayCase& c = GetParam();
  time.MoveTo(TimeSpan(c.zoneHours, 0, 0));
  auto* m = StartStreak();
  P()._Current_Streak = 2;
  P()._Last_Streak = 1;
  if (c.offlineAtLeave) time.Offline();
  m->OnApplicationFocus(false);
  time.Online();
  time.Advance(TimeSpan::FromSeconds(c.secondsAway));
  m->OnApplicationFocus(true);
  EXPECT_EQ(P()._Current_Streak, c.fallsBack ? 0 : 2);
  EXPECT_EQ(P()._Last_Streak, c.fallsBack ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Zones, StreakAway,
                         ::testing::Values(AwayCase{"Utc_Exactly", 0, 86400, false, false},
                                           AwayCase{"Utc_OneMore", 0, 86401, false, true},
                                           AwayCase{"UtcPlus3_Exactly", 3, 86400, false, false},
                                           AwayCase{"UtcPlus3_OneMore", 3, 86401, false, true},
                                           AwayCase{"UtcMinus5_Exactly", -5, 86400, false, false},
                                           AwayCase{"UtcMinus5_OneMore", -5, 86401, false, true},
                                           AwayCase{"UtcPlus3_HourAway", 3, 3600, false, false},
                                           AwayCase{"UtcMinus5_HourAway", -5, 3600, false, false},
                                           AwayCase{"UtcPlus3_LeftOffline_HourAway", 3, 3600, true, false},
                                           AwayCase{"UtcMinus5_LeftOffline_OneMore", -5, 86401, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreakTest, BoostSetsTheLastStepAndSuspendsTheFallBack) {
  auto* m = StartStreak();
  StreakManager::SetStreakBoost(60);
  EXPECT_EQ(P()._Current_Streak, 3);
  m->OnApplicationFocus(false);
  time.Advance(TimeSpan(0, 59, 0));
  m->OnApplicationFocus(true);
  EXPECT_EQ(P()._Current_Streak, 3) << "no fall-back during the boost";
  time.Advance(TimeSpan(30, 0, 0));
  m->OnApplicationFocus(true);
  EXPECT_EQ(P()._Current_Streak, 0) << "after the boost the next return checks again";
}

TEST_F(StreakTest, SavedInOneZoneLoadedInAnother) {
  auto* m = StartStreak();
  P()._Current_Streak = 2;
  m->OnApplicationFocus(false);
  const std::string saved = eng::ToJson(P());
  time.MoveTo(TimeSpan(-5, 0, 0));
  time.Advance(TimeSpan(2, 0, 0));
  Profile loaded;
  ASSERT_TRUE(eng::FromJson(saved, loaded));
  ASSERT_TRUE(loaded._Streak_AppLostFocus);
  const TimeState now = TimeSystem::CreateFakeGMTTime();
  EXPECT_NEAR(StreakManager::SecondsAway(*loaded._Streak_AppLostFocus, now, false), 7200, 1e-3);
}

// A player who leaves in Tokyo and comes back in Los Angeles, with trusted time on both sides: the
// readings go through the real save files.
TEST_F(StreakTest, ReadingsSavedInTokyoReadTheSameInLosAngeles) {
  time.MoveTo(TimeSpan(9, 0, 0));
  auto* m = StartStreak();
  P()._Current_Streak = 3;
  P()._Last_Streak = 2;
  m->OnApplicationFocus(false);
  P().Save();
  time.MoveTo(TimeSpan(-8, 0, 0));
  time.Advance(TimeSpan(2, 0, 0));
  Restart();
  ASSERT_TRUE(P()._Streak_AppLostFocus);
  EXPECT_NEAR(StreakManager::SecondsAway(*P()._Streak_AppLostFocus, TimeSystem::CreateFakeGMTTime(), false), 7200,
              1e-3);
  StartStreak();
  EXPECT_EQ(P()._Current_Streak, 3);
  EXPECT_EQ(P()._Last_Streak, 2);
}

TEST_F(StreakTest, ABoostSetInTokyoRunsItsLengthInLosAngeles) {
  time.MoveTo(TimeSpan(9, 0, 0));
  StartStreak();
  StreakManager::SetStreakBoost(120);
  P().Save();
  time.MoveTo(TimeSpan(-8, 0, 0));
  time.Advance(TimeSpan(1, 0, 0));
  Restart();
  StartStreak();
  EXPECT_TRUE(StreakManager::IsStreakBoostActive());
  time.Advance(TimeSpan(1, 1, 0));
  EXPECT_FALSE(StreakManager::IsStreakBoostActive());
}

// ---- the marker panel ----

TEST(StreakPanelGrid, CellWidthShrinksToFitButNotBelowTheMinimum) {
  EXPECT_FLOAT_EQ(StreakMarkerPanel::ReworkedCellWidth(5, 200, 4, 10), 158);
  EXPECT_FLOAT_EQ(StreakMarkerPanel::ReworkedCellWidth(12, 200, 4, 10), 150);
  EXPECT_FLOAT_EQ(StreakMarkerPanel::ReworkedCellWidth(3, 200, 4, 10), 200);
}

}  // namespace
