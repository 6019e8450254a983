// The calendar gift: days that turn at the player's local reset time in zones east and west of
// UTC, saved progress kept when the remote list of calendars shrinks and grows again, an absent
// list, and a day that pays once.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TolvanPlugins/CalendarGift/CalendarGiftManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"
#include "tests/TolvanPlugins/TimeRegionSystem/fake_time_service.h"

namespace {

using eng::DateTime;
using eng::DateTimeKind;
using eng::TimeSpan;

// The game's manager with the chest replaced by a record of what it was asked to pay.
class RecordingCalendars : public CalendarGiftManager {
 public:
  // One entry for each chest asked for, so its size counts payments and each entry holds that
  // chest's rewards.
  std::vector<std::vector<RewardData>> paid;

 protected:
  // Returning false does not hold the calendar back: the tests below see the current day move on
  // after each recorded payment.
  bool GiveRewardsToPlayer(const std::vector<RewardData>& rewards) override {
    paid.push_back(rewards);
    return false;
  }
};

class CalendarGiftTest : public gftest::FlowWorld {
 protected:
  void SetUp() override {
    // Noon local on 10 March in UTC+10.
    StartAt(DateTime(2024, 3, 10, 12, 0, 0), TimeSpan(10, 0, 0));
    // Comes after StartAt so that the flow starts on the fake clock.
    StartFlow();
  }
  // Clears the cached remote values so that one test's calendars do not reach the next.
  void TearDown() override { RemoteConfigManager::ResetCaches(); }
  // The device shows `local` in a zone `zone` hours from UTC; trusted time is to be had.
  void StartAt(DateTime local, TimeSpan zone) {
    // UTC is the local time minus the zone: noon at UTC+10 is 02:00 UTC, and noon at UTC-5 is
    // 17:00 UTC. SpecifyKind only marks the result as UTC and does not shift it.
    time.Use(DateTime::SpecifyKind(local - zone, DateTimeKind::Utc), zone);
    time.Online();
  }
  // A new run of the module on these calendars (the profile stays).
  RecordingCalendars* Start(const std::vector<std::string>& calendars, const std::string& reset = "00:00",
                            bool startsReclaimable = true) {
    // The old manager goes at once, not at the end of the frame, so two never exist together. The
    // caches are then cleared and the new value set before Initialize, which builds the calendars
    // from it.
    if (manager) eng::DestroyImmediate(manager->gameObject());
    RemoteConfigManager::ResetCaches();
    SetRemote("CALENDAR_GIFT", nlohmann::json{{"calendarData", calendars},
                                              {"resetTime", reset},
                                              {"startsReclaimable", startsReclaimable}}
                                   .dump());
    manager = eng::GameObject::Create("Calendars")->AddComponent<RecordingCalendars>();
    manager->Initialize();
    return manager;
  }
  // A reference into the flow's profile, which Start does not replace, so it shows the progress
  // that one manager leaves to the next.
  CalendarGiftProfileData& Saved() { return *flow->Profile()->calendarGiftProfile; }
  // Looks the calendar up through the template class's static access. An index beyond the current
  // calendars throws std::out_of_range, even when the profile still holds progress for it.
  CalendarInfo& Calendar(int k) { return CalendarGiftManager_Template::Get_CalendarInfo(k); }

  timetest::FakeTimeService time;
  RecordingCalendars* manager = nullptr;
};

TEST_F(CalendarGiftTest, DaysSplitOnCommasWithEmptyDaysKept) {
  const auto days = CalendarInfo::ParseDays("50c,,0,2h");
  // An empty entry and "0" both become days without rewards. They keep their places, so "2h" stays
  // at index 3.
  ASSERT_EQ(days.size(), 4u);
  EXPECT_TRUE(days[0] && days[3]);
  EXPECT_FALSE(days[1] || days[2]);
  EXPECT_EQ(days[3]->front().Currency_Key, "Hint");
}

// The reset time is given twice, as text for the remote value and as a number for the test's own
// arithmetic, and the two must agree. PrintTo makes a failure show the case's name.
struct ZoneCase {
  const char* name;
  int zoneHours;
  const char* reset;
  int resetHour;
  friend void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }
};

class CalendarGiftZones : public CalendarGiftTest, public ::testing::WithParamInterface<ZoneCase> {};

// Taken at noon local: the next day opens one second after the local reset of the next day, not
// at midnight GMT.
TEST_P(CalendarGiftZones, NextDayOpensAtTheLocalReset) {
  const auto& c = GetParam();
  // Replaces the UTC+10 clock from SetUp with the zone of this case.
  StartAt(DateTime(2024, 3, 10, 12, 0, 0), TimeSpan(c.zoneHours, 0, 0));
  Start({"10c,20c,30c"}, c.reset);
  ASSERT_TRUE(CalendarGiftManager_Template::IsAnyCalendarReady()) << "a calendar never taken is ready";
  Calendar(0).ReclaimReward();
  EXPECT_FALSE(CalendarGiftManager_Template::IsAnyCalendarReady());
  // To one second before the next local day's reset.
  time.Advance(TimeSpan(12 + c.resetHour, 0, 0) - TimeSpan(0, 0, 1));
  EXPECT_FALSE(CalendarGiftManager_Template::IsAnyCalendarReady());
  time.Advance(TimeSpan(0, 0, 2));
  EXPECT_TRUE(CalendarGiftManager_Template::IsAnyCalendarReady());
  EXPECT_EQ(Calendar(0).GetRewardForDay().DayIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(Zones, CalendarGiftZones,
                         ::testing::Values(ZoneCase{"UtcPlus10_Midnight", 10, "00:00", 0},
                                           ZoneCase{"UtcPlus10_SixOClock", 10, "06:00", 6},
                                           ZoneCase{"UtcMinus5_Midnight", -5, "00:00", 0},
                                           ZoneCase{"UtcMinus5_SixOClock", -5, "06:00", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalendarGiftTest, ADayPaysOnceAndTheCalendarMovesOn) {
  Start({"10c,20c"});
  Calendar(0).ReclaimReward();
  // The second claim on the same day pays nothing and does not move the day; the single entry in
  // paid and the current day of 1 both show it.
  Calendar(0).ReclaimReward();
  EXPECT_FALSE(CalendarGiftManager_Template::ReclaimAllCalendarsAtOnce()) << "nothing left to take today";
  ASSERT_EQ(manager->paid.size(), 1u);
  EXPECT_EQ(manager->paid[0].front().Amount, 10);
  EXPECT_EQ(Saved().calendars_CurrentDay[0], 1);
  time.Advance(TimeSpan(1, 0, 0, 0));
  Calendar(0).ReclaimReward();
  ASSERT_EQ(manager->paid.size(), 2u);
  EXPECT_EQ(manager->paid[1].front().Amount, 20);
  // The calendar has two days, so claiming index 1 wraps the current day to 0.
  EXPECT_EQ(Saved().calendars_CurrentDay[0], 0) << "after the last day the calendar starts again";
}

// A day taken on a clock that ran ahead ten years (no time server then): once trusted time is back
// the stamp is brought back to now, so the next day comes tomorrow, not in ten years; a device clock
// set back while the server is silent moves nothing.
TEST_F(CalendarGiftTest, ADayTakenAheadOfTrustedTimeComesBackTheNextDay) {
  // 3652 days are ten years of 365 days plus two leap days, which puts the device clock in March
  // 2034.
  const TimeSpan tenYears(3652, 0, 0, 0);
  // Taken offline before the manager starts, so the first claim is stamped from the device clock
  // alone.
  time.Offline();
  Start({"10c,20c,30c"});
  time.SetDeviceClockBy(tenYears);
  Calendar(0).ReclaimReward();
  ASSERT_EQ(manager->paid.size(), 1u);
  // SetDeviceClockBy shifts the clock from where it stands, so the opposite shift brings it back
  // to the real time.
  time.SetDeviceClockBy(TimeSpan() - tenYears);
  time.Online();
  EXPECT_FALSE(Calendar(0).GetReadyState()) << "nothing is paid for the stamp";
  // The bound of 2030 lies between the true year 2024 and the 2034 of the early claim, so it tells
  // a corrected stamp from one left as it was.
  EXPECT_LT(Saved().calendars_Taken[0].LocalTime.Year(), 2030) << "brought back to now";
  time.Advance(TimeSpan(1, 0, 0, 0));
  EXPECT_TRUE(Calendar(0).GetReadyState()) << "the next day comes tomorrow";

  Calendar(0).ReclaimReward();
  ASSERT_EQ(manager->paid.size(), 2u);
  time.SetDeviceClockBy(TimeSpan(-2, 0, 0, 0));  // the server has not answered since
  EXPECT_FALSE(Calendar(0).GetReadyState());
  // The shifts of minus two and plus two days cancel out, so the clock is back at the moment of
  // the last claim.
  time.SetDeviceClockBy(TimeSpan(2, 0, 0, 0));
  EXPECT_FALSE(Calendar(0).GetReadyState()) << "back on the day taken: no second day";
}

struct FinishCase {
  const char* name;
  bool resetsOnFinish;
  // The index the calendar stands on once the last of its three days is claimed: 0 when it starts
  // again, 2 when it stays.
  int dayAfterTheLast;
  friend void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }
};

class CalendarGiftFinish : public CalendarGiftTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(CalendarGiftFinish, TheLastDayIsFollowedByTheFirstOrByItselfAgain) {
  // Set up by hand because Start has no argument for resetsOnFinish. The reset time and
  // startsReclaimable are left out of the value, so the module's own defaults apply.
  RemoteConfigManager::ResetCaches();
  SetRemote("CALENDAR_GIFT", nlohmann::json{{"calendarData", {"10c,20c,30c"}}, {"resetsOnFinish", GetParam().resetsOnFinish}}
                                 .dump());
  manager = eng::GameObject::Create("Calendars")->AddComponent<RecordingCalendars>();
  manager->Initialize();
  // Jumps straight to index 2, the last of the three days, without claiming the first two.
  manager->SetCalendarCurrentDay(0, 2);
  Calendar(0).ReclaimReward();
  EXPECT_EQ(Saved().calendars_CurrentDay[0], GetParam().dayAfterTheLast);
  time.Advance(TimeSpan(1, 0, 0, 0));
  Calendar(0).ReclaimReward();
  ASSERT_EQ(manager->paid.size(), 2u);
  // A day later, the calendar that started again pays 10 from day 0, while the one that stayed
  // pays 30 from day 2 a second time.
  EXPECT_EQ(manager->paid[1].front().Amount, GetParam().resetsOnFinish ? 10 : 30);
}

INSTANTIATE_TEST_SUITE_P(Finish, CalendarGiftFinish,
                         ::testing::Values(FinishCase{"StartsAgain", true, 0}, FinishCase{"StaysOnTheLast", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Days 5 and 6 empty: the next day with rewards is day 0, two days after the current day's look-up.
TEST_F(CalendarGiftTest, NextValidRewardSkipsEmptyDaysRoundTheList) {
  // The trailing comma counts: it adds an empty seventh day at index 6 after the "0" at index 5.
  Start({"10c,20c,30c,40c,50c,0,"});
  manager->SetCalendarCurrentDay(0, 5);
  const CalendarReward current = Calendar(0).GetRewardForDay();
  const CalendarReward valid = Calendar(0).GetNextValidReward();
  EXPECT_FALSE(current.Rewards);
  ASSERT_TRUE(valid.Rewards);
  EXPECT_EQ(valid.DayIndex, 0);
  // Comparing two waiting times cancels out the time of day: from index 5 past 6 and round to 0 is
  // two steps, so two days.
  EXPECT_EQ(valid.TimeToReward - current.TimeToReward, TimeSpan(2, 0, 0, 0));
}

TEST_F(CalendarGiftTest, TakingAllAtOnceGivesOneChestForEveryReadyCalendar) {
  Start({"10c,20c", "0,5h", "30c"});
  // Claimed on its own first, so the call for all calendars has only the first two left to pay.
  Calendar(2).ReclaimReward();
  ASSERT_EQ(manager->paid.size(), 1u);
  CalendarGiftManager_Template::ReclaimAllCalendarsAtOnce();
  ASSERT_EQ(manager->paid.size(), 2u) << "one chest for the two calendars still ready";
  EXPECT_EQ(manager->paid[1].size(), 1u) << "the empty day adds nothing";
  // A day without rewards still counts as taken, so the second calendar moves to 1. The third has
  // a single day and is back at 0 after its claim.
  EXPECT_EQ(Saved().calendars_CurrentDay, (std::vector<int32_t>{1, 1, 0}));
}

TEST_F(CalendarGiftTest, ShrinkingRemoteListKeepsTheProgressOfTheCalendarsItDrops) {
  Start({"10c,20c,30c", "1h,2h", "5c,6c,7c"});
  Calendar(2).ReclaimReward();
  // A copy and not a reference, so it keeps the stamp as it was before the restarts and the later
  // claim.
  const TimeState takenThird = Saved().calendars_Taken[2];
  ASSERT_EQ(Saved().calendars_CurrentDay[2], 1);

  Start({"10c,20c,30c", "1h,2h"});
  EXPECT_EQ(CalendarGiftManager_Template::CalendarCount(), 2);
  // Claiming writes progress while the list is short; this write must not cut the saved vectors
  // down to two entries.
  Calendar(1).ReclaimReward();
  EXPECT_EQ(Saved().calendars_CurrentDay.size(), 3u) << "the dropped calendar's day stays saved";
  EXPECT_EQ(Saved().calendars_Taken.size(), 3u);
  // The limit is the number of current calendars, not the size of the saved vectors, which still
  // hold three entries.
  EXPECT_THROW(manager->GetCalendarCurrentDay(2), std::out_of_range);
  EXPECT_THROW(Calendar(2), std::out_of_range);

  Start({"10c,20c,30c", "1h,2h", "5c,6c,7c"});
  // The first calendar was never claimed, the second was claimed while the list was short, and the
  // third before it shrank.
  EXPECT_EQ(Saved().calendars_CurrentDay, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(Saved().calendars_Taken[2].LocalTime, takenThird.LocalTime);
  EXPECT_FALSE(Calendar(2).GetReadyState()) << "taken today before the list shrank";
  EXPECT_TRUE(Calendar(0).GetReadyState());
}

TEST_F(CalendarGiftTest, NewPlayerWaitsForTheNextDayWhenCalendarsStartTaken) {
  // Set before Start so that the manager already finds a new player when it initializes.
  flow->Profile()->CreatedThisRun = true;
  Start({"10c,20c"}, "00:00", false);
  EXPECT_FALSE(CalendarGiftManager_Template::IsAnyCalendarReady());
  // From noon this leads to one second past the next local midnight, the reset time given to
  // Start.
  time.Advance(TimeSpan(12, 0, 1));
  EXPECT_TRUE(CalendarGiftManager_Template::IsAnyCalendarReady());
}

struct AbsentCase {
  const char* name;
  // Handed to the remote config as raw text, so a case can leave the list out or set it to null,
  // which the string vector taken by Start cannot express.
  const char* value;
  friend void PrintTo(const AbsentCase& c, std::ostream* os) { *os << c.name; }
};

class CalendarGiftAbsent : public CalendarGiftTest, public ::testing::WithParamInterface<AbsentCase> {};

TEST_P(CalendarGiftAbsent, ReadsAsNoCalendars) {
  RemoteConfigManager::ResetCaches();
  SetRemote("CALENDAR_GIFT", GetParam().value);
  manager = eng::GameObject::Create("Calendars")->AddComponent<RecordingCalendars>();
  manager->Initialize();
  // The manager still registers itself as the instance, so the static calls below work and report
  // nothing to claim. Only asking for a particular calendar throws.
  EXPECT_EQ(CalendarGiftManager_Template::Instance(), manager);
  EXPECT_EQ(CalendarGiftManager_Template::CalendarCount(), 0);
  EXPECT_FALSE(CalendarGiftManager_Template::IsAnyCalendarReady());
  EXPECT_FALSE(CalendarGiftManager_Template::ReclaimAllCalendarsAtOnce());
  EXPECT_TRUE(manager->paid.empty());
  EXPECT_THROW(Calendar(0), std::out_of_range);
}

INSTANTIATE_TEST_SUITE_P(Values, CalendarGiftAbsent,
                         ::testing::Values(AbsentCase{"NoListField", R"({"resetTime":"06:00"})"},
                                           AbsentCase{"NullList", R"({"calendarData":null})"},
                                           AbsentCase{"BlankValue", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
