// The rotatory hint sale's segments and rotation on a fake clock (a time zone ahead of GMT, across
// GMT and local midnights), and the initial hints of listed levels.
#include <gtest/gtest.h>

#include <cmath>

#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/IniHints/IniHintsManager.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/RotatoryHintSale/RotatoryHintManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

using eng::DateTime;
using eng::DateTimeKind;
using eng::TimeSpan;

void SetRemote(const std::string& key, nlohmann::json value) {
  if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
  (*RemoteConfigManager_Template::Predictions_Replacemens)[key] = std::move(value);
}

class Rotatory : public ::testing::Test {
 protected:
  Rotatory() {
    eng::Log::SetConsole(false);
    RotatoryHintManager::profileOverride = &profile;
  }
  // The device is 5:30 ahead of GMT; the time system knows the offset.
  void At(DateTime gmt) {
    if (!clock)
      clock = eng::Clock::UseFake(gmt, TimeSpan(5, 30, 0));
    else
      clock->SetUtcNow(gmt);
    TimeSystem::gmtOffset = TimeSpan(-5, -30, 0);
    TimeSystem::localOffset = TimeSpan();
  }
  // The time system's periodic online check.
  void OnlineCheck() { TimeSystem::OnAutoOnlineUpdate.Invoke(TimeSystem::CreateFakeGMTTime(), TimeType::GMT, true); }
  // The type a segment puts on sale, counted from the epoch by hand.
  static std::string Expected(DateTime gmt, int h = 3) {
    static const char* kTypes[] = {"Hint", "Rocket", "Bullseye"};
    const long hours = static_cast<long>(std::floor((gmt - RotatoryHintManager::Epoch()).TotalHours()));
    return kTypes[(hours / h) % 3];
  }

  eng::Engine engine;
  Profile profile;
  std::shared_ptr<eng::FakeClock> clock;
};

TEST_F(Rotatory, SegmentsFollowTheEpochAcrossZoneAndDayBoundaries) {
  SetRemote("ROTATORY_HINT", R"({"hoursToRotate":3,"hintsRotation":["Hint","Rocket","Bullseye"],"amountOfHintsPerRotation":2})");
  // 23:10 GMT on the 4th is already 04:40 on the 5th on the device.
  const DateTime start(2024, 3, 4, 23, 10, 0, DateTimeKind::Utc);
  At(start);
  RotatoryHintManager::Initialize();
  ASSERT_TRUE(RotatoryHintManager::Initialized());
  EXPECT_EQ(RotatoryHintManager::GetCurrentRotateHint(), Expected(start));
  EXPECT_EQ(RotatoryHintManager::LastReset(), DateTime(2024, 3, 4, 21, 0, 0, DateTimeKind::Utc));
  RotatoryHintManager::RotatoryHintTaken();
  RotatoryHintManager::RotatoryHintTaken();
  EXPECT_FALSE(RotatoryHintManager::IsCurrentRotateHintAvalaible()) << "two purchases at the sale price per segment";

  // Past the GMT midnight the segment changes only at the next online check.
  const DateTime next(2024, 3, 5, 0, 20, 0, DateTimeKind::Utc);
  At(next);
  EXPECT_EQ(RotatoryHintManager::GetCurrentRotateHint(), Expected(start));
  OnlineCheck();
  EXPECT_EQ(RotatoryHintManager::GetCurrentRotateHint(), Expected(next));
  EXPECT_NE(Expected(next), Expected(start));
  EXPECT_EQ(RotatoryHintManager::LastReset(), DateTime(2024, 3, 5, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(profile.RotatoryHintsUsed, 0);
  EXPECT_EQ(profile.RotatoryCurrentHint, Expected(next));
  EXPECT_TRUE(RotatoryHintManager::IsCurrentRotateHintAvalaible());

  // Several segments later (the checks missed some): the type is that of the segment now.
  const DateTime later(2024, 3, 5, 7, 59, 59, DateTimeKind::Utc);
  At(later);
  OnlineCheck();
  EXPECT_EQ(RotatoryHintManager::GetCurrentRotateHint(), Expected(later));
  EXPECT_EQ(RotatoryHintManager::NextReset(), DateTime(2024, 3, 5, 9, 0, 0, DateTimeKind::Utc));
}

TEST_F(Rotatory, AStartAfterASegmentEndedBeginsTheNewOneAndARunInsideKeepsTheCount) {
  SetRemote("ROTATORY_HINT", R"({"hoursToRotate":3,"hintsRotation":["Hint","Rocket","Bullseye"],"amountOfHintsPerRotation":2})");
  At(DateTime(2024, 3, 5, 10, 0, 0, DateTimeKind::Utc));
  RotatoryHintManager::Initialize();
  RotatoryHintManager::RotatoryHintTaken();
  // The same segment in a new run keeps the count.
  At(DateTime(2024, 3, 5, 11, 0, 0, DateTimeKind::Utc));
  RotatoryHintManager::Initialize();
  EXPECT_EQ(profile.RotatoryHintsUsed, 1);
  // A start in a later segment begins it at once.
  At(DateTime(2024, 3, 5, 13, 0, 0, DateTimeKind::Utc));
  RotatoryHintManager::Initialize();
  EXPECT_EQ(profile.RotatoryHintsUsed, 0);
  EXPECT_EQ(RotatoryHintManager::LastReset(), DateTime(2024, 3, 5, 12, 0, 0, DateTimeKind::Utc));
}

TEST_F(Rotatory, NoRotationListMeansNoSaleAndShortSegmentsReadAsOneHour) {
  At(DateTime(2024, 3, 5, 10, 0, 0, DateTimeKind::Utc));
  SetRemote("ROTATORY_HINT", R"({"hoursToRotate":3})");
  RotatoryHintManager::Initialize();
  EXPECT_EQ(RotatoryHintManager::GetCurrentRotateHint(), "");
  EXPECT_FALSE(RotatoryHintManager::IsCurrentRotateHintAvalaible());
  RemoteConfigManager::ResetCaches();
  SetRemote("ROTATORY_HINT", R"({"hoursToRotate":-2,"hintsRotation":["Hint","Rocket"]})");
  RotatoryHintManager::Initialize();
  EXPECT_EQ(RotatoryHintManager::hoursToRotate(), 1);
  EXPECT_EQ(RotatoryHintManager::NextReset() - RotatoryHintManager::LastReset(), TimeSpan(1, 0, 0));
}

// ---- initial hints ----

class InitialHints : public ::testing::Test {
 protected:
  InitialHints() {
    eng::Log::SetConsole(false);
    Localization::SetTestLanguageSource([] { return std::optional<SystemLanguage>(SystemLanguage::English); });
  }
  eng::Engine engine;
};

TEST_F(InitialHints, ListedLevelsGetTheirShareOfWords) {
  SetRemote("INIHINTS_LEVELS_EN", "1, 4 ,9");
  struct Case {
    const char* name;
    int perc, level, words, expected;
  } cases[] = {
      {"half of seven", 50, 4, 7, 3},  {"a fifth of four floors to none", 20, 1, 4, 0},
      {"not listed", 50, 2, 7, 0},     {"a hundred percent", 100, 9, 6, 6},
      // A percent outside 0 .. 100 is refused for the shipped 25.
      {"over a hundred percent", 250, 9, 6, 1}, {"a negative percent", -10, 9, 6, 1}, {"no words", 50, 9, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetRemote("INIHINTS_PERC", c.perc);
    EXPECT_EQ(IniHintsManager::GetAmountOfInitHints(c.level, c.words), c.expected);
  }
}

TEST_F(InitialHints, ListPiecesThatDoNotReadAreSkippedAndTheListIsReadOnce) {
  EXPECT_EQ(IniHintsManager::ParseList("5,,x,7"), (std::vector<int>{5, 7}));
  EXPECT_EQ(IniHintsManager::ParseList(" 3 ,+4,-2,4,99999999999,1.5,"), (std::vector<int>{3, 4, -2, 4}));
  EXPECT_TRUE(IniHintsManager::ParseList("").empty());
  SetRemote("INIHINTS_LEVELS_ES", "8");
  EXPECT_EQ(IniHintsManager::GetLangList("ES"), (std::vector<int>{8}));
  SetRemote("INIHINTS_LEVELS_ES", "9");
  EXPECT_EQ(IniHintsManager::GetLangList("ES"), (std::vector<int>{8})) << "read once per run";
}

}  // namespace
