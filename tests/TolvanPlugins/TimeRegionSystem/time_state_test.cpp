#include <gtest/gtest.h>

#include "TolvanPlugins/TimeRegionSystem/TimeState.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/TimeRegionSystem/TimedActivity.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "platform/android/android_utils.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

using eng::DateTime;
using eng::DateTimeKind;
using eng::TimeSpan;

// A zone at UTC+2 in summer (from the last Sunday of March, 01:00 UTC) and UTC+1 otherwise, as in
// central Europe.
TimeSpan CentralEurope(int64_t utcTicks) {
  DateTime t(utcTicks, DateTimeKind::Utc);
  auto lastSunday = [](int year, int month) {
    DateTime d(year, month, DateTime::DaysInMonth(year, month), 1, 0, 0, DateTimeKind::Utc);
    while (d.DayOfWeek() != eng::DayOfWeek::Sunday) d = d.AddDays(-1);
    return d;
  };
  bool summer = t >= lastSunday(t.Year(), 3) && t < lastSunday(t.Year(), 10);
  return TimeSpan(summer ? 2 : 1, 0, 0);
}

TEST(TimeStateTest, PlainCopyKeepsTheTimesAndTheNamedCopyExchangesThem) {
  eng::Engine engine;
  TimeState t(DateTime(2024, 3, 1, 9, 0, 0), DateTime(2024, 3, 1, 10, 0, 0), DateTime(2024, 3, 1, 8, 0, 0));
  TimeState plain = t;
  EXPECT_EQ(plain.LocalTime, t.LocalTime);
  EXPECT_EQ(plain.GMTTime, t.GMTTime);
  TimeState swapped = TimeState::ExchangedCopy(t);
  EXPECT_EQ(swapped.LocalTime.Hour(), 9);
  EXPECT_EQ(swapped.GMTTime.Hour(), 10);
  EXPECT_EQ(swapped.OfflineTime.Hour(), 8);
  EXPECT_EQ(t.GetTime(true, false).Hour(), 10);
  EXPECT_EQ(t.GetTime(false, false).Hour(), 9);
  EXPECT_EQ(t.GetTime(true, true).Hour(), 8);
  EXPECT_EQ((t + TimeSpan(1, 0, 0)).OfflineTime.Hour(), 9);
}

TEST(TimeStateTest, StoredFormReadsBackAsTheSameInstantsInAnotherZone) {
  eng::Engine engine;
  auto clock = eng::Clock::UseFake(DateTime(2024, 7, 1, 10, 0, 0, DateTimeKind::Utc));
  clock->SetOffsetFunction(CentralEurope);
  TimeState t(DateTime(2024, 7, 1, 10, 0, 0), DateTime::Now(), DateTime::Now());  // local 12:00 (summer)
  ASSERT_EQ(t.LocalTime.Hour(), 12);
  std::string json = eng::ToJson(t);
  EXPECT_EQ(json.find("\"_sessionFinished_binary\""), 1u);
  EXPECT_LT(json.find("\"_LocalLong\""), json.find("\"_GMTLong\""));
  EXPECT_LT(t._LocalLong, 0);  // a local time packs to a negative number
  EXPECT_EQ(t._GMTLong, DateTime(2024, 7, 1, 10, 0, 0).Ticks());

  clock->SetOffset(TimeSpan(-5, 0, 0));  // the same save read in New York
  TimeState back;
  ASSERT_TRUE(eng::FromJson(json, back));
  EXPECT_EQ(back.LocalTime.Hour(), 5);
  EXPECT_EQ(back.LocalTime.Kind(), DateTimeKind::Local);
  EXPECT_EQ(back.LocalTime.ToUniversalTime().Ticks(), DateTime(2024, 7, 1, 10, 0, 0).Ticks());
  EXPECT_EQ(back.GMTTime, t.GMTTime);
  EXPECT_EQ(back.GMTTime.Kind(), DateTimeKind::Unspecified);
  TimeState zero;
  EXPECT_EQ(eng::ToJson(zero), R"({"_sessionFinished_binary":0,"_LocalLong":0,"_GMTLong":0})");
}

class RegionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    helper = std::make_shared<platform::android::FakeHelperLibrary>();
    platform::android::SetHelper(helper);
  }
  eng::Engine engine;
  std::shared_ptr<platform::android::FakeHelperLibrary> helper;
};

TEST_F(RegionTest, SourcesInOrderOfTrust) {
  auto ipapi = [](std::string country, std::string region) {
    auto r = std::make_shared<IpApiResponse>();
    r->countryCode = std::move(country);
    r->region = std::move(region);
    r->status = "success";
    r->query = "203.0.113.7";
    return r;
  };
  struct Case {
    const char* name;
    std::function<RegionData()> make;
    std::string telephony;
    RegionData::RegionDataType type;
    std::string iso;
  };
  using T = RegionData::RegionDataType;
  const Case cases[] = {
      {"geolocation with region", [&] { return RegionData(ipapi("ES", "MD")); }, "sim,FR", T::IPAPI, "ES-MD"},
      {"geolocation country only", [&] { return RegionData(ipapi("ES", "")); }, "sim,FR", T::IPAPI, "ES"},
      {"geolocation without country", [&] { return RegionData(ipapi("", "MD")); }, "network,FR", T::AndroidCode, "FR"},
      {"no answer", [&] { return RegionData(std::shared_ptr<IpApiResponse>()); }, "sim,DE", T::AndroidCode, "DE"},
      {"telephony XX", [&] { return RegionData(TolvanAndroidUtils::AndroidCountryCode("sim,XX")); }, "", T::Unknown, ""},
      {"telephony method unknown", [&] { return RegionData(TolvanAndroidUtils::AndroidCountryCode("cell,DE")); }, "", T::Unknown, ""},
      {"telephony empty", [&] { return RegionData(TolvanAndroidUtils::AndroidCountryCode("sim,")); }, "", T::Unknown, ""},
      {"unknown", [&] { return RegionData(); }, "", T::Unknown, ""},
  };
  for (auto& c : cases) {
    helper->countryAnswer = c.telephony;
    RegionData region = c.make();
    EXPECT_EQ(region.DataType(), c.type) << c.name;
    EXPECT_EQ(region.ISOCode(), c.iso) << c.name;
  }
}

TEST_F(RegionTest, TextFormsCarryNoAddress) {
  auto r = std::make_shared<IpApiResponse>();
  r->countryCode = "ES";
  r->region = "MD";
  r->status = "success";
  r->query = "203.0.113.7";
  EXPECT_EQ(RegionData(r).ToString(), "[IPAPI] Region:ES-MD status:success");
  EXPECT_EQ(RegionData(TolvanAndroidUtils::AndroidCountryCode("network,FR")).ToString(), "[Telephony|network] Region: FR");
  EXPECT_EQ(RegionData().ToString(), "[Unknown] Region Unknown");
  helper->fails = true;
  EXPECT_EQ(RegionData(std::shared_ptr<IpApiResponse>()).DataType(), RegionData::RegionDataType::Unknown);
}

TEST(ClampTest, CutsToThePeriodAndKeepsTheSubMillisecondPart) {
  eng::Engine engine;
  DateTime t = DateTime(2024, 1, 1, 10, 37, 42, 500).AddTicks(4);
  using P = TimeSystemUpdatePeriodEnum;
  EXPECT_EQ(TimeSystem::ClampDateTimeTo(t, P::EveryMinute), DateTime(2024, 1, 1, 10, 37, 0).AddTicks(4));
  EXPECT_EQ(TimeSystem::ClampDateTimeTo(t, P::EveryHour), DateTime(2024, 1, 1, 10, 0, 0).AddTicks(4));
  EXPECT_EQ(TimeSystem::ClampDateTimeTo(t, P::EverySecond), DateTime(2024, 1, 1, 10, 37, 42).AddTicks(4));
  EXPECT_EQ(TimeSystem::ClampDateTimeTo(t, P::EveryFrame), t);
}

// ---- timed activities across day boundaries, in a zone other than UTC ----

class TimedActivityTest : public ::testing::Test {
 protected:
  TimedActivityTest() {
    clock = eng::Clock::UseFake(DateTime(2024, 2, 10, 2, 29, 0, DateTimeKind::Utc), TimeSpan(5, 30, 0));  // 07:59 local
  }
  // Now is local, as the service's triples are.
  void SetLocalNow(int day, int hour, int minute) {
    clock->SetUtcNow(DateTime(2024, 2, day, hour, minute, 0, DateTimeKind::Utc) - TimeSpan(5, 30, 0));
  }
  TimeState StampAtLocal(int day, int hour, int minute) {
    DateTime local = DateTime::SpecifyKind(DateTime(2024, 2, day, hour, minute, 0), DateTimeKind::Local);
    return TimeState(local, local, local);
  }
  eng::Engine engine;
  std::shared_ptr<eng::FakeClock> clock;
  TimeState stamp;
};

TEST_F(TimedActivityTest, DailyResetAtItsTimeOfDay) {
  stamp = StampAtLocal(9, 23, 59);  // yesterday 23:59
  int events = 0;
  int firstCheck = 0;
  TimedActivity activity(
      "08:00", [this] { return stamp; }, [this](const TimeState& s) { stamp = s; }, false, true,
      [&](bool) { ++firstCheck; });
  activity.OnActivityIsAvalaible.Add([&](bool failed) {
    ++events;
    EXPECT_FALSE(failed);
  });
  EXPECT_EQ(firstCheck, 0);
  EXPECT_FALSE(activity.IsActivityAvalaible);  // 07:59 today
  SetLocalNow(10, 8, 0);
  TimeSystem::OnAutoOnlineUpdate.Invoke(TimeState(), TimeType::GMT, false);
  EXPECT_TRUE(activity.IsActivityAvalaible);
  TimeSystem::OnAutoOnlineUpdate.Invoke(TimeState(), TimeType::GMT, false);
  EXPECT_EQ(events, 1);
  activity.UpdateLastGivenTime();
  EXPECT_FALSE(activity.CheckActivityAvalability(true).first);
  EXPECT_EQ(activity.TimeUntilNextActivity(), TimeSpan(24, 0, 0));  // tomorrow's 08:00
}

TEST_F(TimedActivityTest, DaysMissedMakeItAvailableAtOnce) {
  stamp = StampAtLocal(7, 12, 0);  // three days ago
  bool failedOnFirst = false;
  TimedActivity activity(
      "08:00", [this] { return stamp; }, [this](const TimeState& s) { stamp = s; }, false, false,
      [&](bool failed) { failedOnFirst = failed; });
  EXPECT_TRUE(activity.IsActivityAvalaible);
  EXPECT_TRUE(failedOnFirst);
  EXPECT_TRUE(activity.isConsecutiveFailedNow());
  // Not given today and past today's reset: the wait is negative.
  SetLocalNow(10, 9, 0);
  EXPECT_EQ(activity.TimeUntilNextActivity(), -TimeSpan(1, 0, 0));
  // A reset time that does not read counts as midnight.
  TimedActivity bad("8h", [this] { return stamp; }, [](const TimeState&) {});
  EXPECT_EQ(bad.todaysReset().Hour(), 0);
  EXPECT_FALSE(TimedActivity::ParseTimeOfDay("24:00"));
}

TEST_F(TimedActivityTest, EveryNHours) {
  stamp = StampAtLocal(10, 1, 59);  // six hours before 07:59
  TimedActivity_Hours activity(6, "00:00", [this] { return stamp; }, [this](const TimeState& s) { stamp = s; }, false, false);
  auto now = activity.CheckActivityAvalability(true);
  EXPECT_TRUE(now.first);
  EXPECT_FALSE(now.second);  // exactly six hours
  clock->Advance(TimeSpan(0, 0, 1));
  EXPECT_TRUE(activity.CheckActivityAvalability(true).second);
  activity.UpdateLastGivenTime();
  EXPECT_FALSE(activity.IsActivityAvalaible);
  clock->Advance(TimeSpan(5, 59, 59));
  EXPECT_FALSE(activity.CheckActivityAvalability(true).first);
  clock->Advance(TimeSpan(0, 0, 1));
  EXPECT_TRUE(activity.CheckActivityAvalability(true).first);
}

}  // namespace

namespace {

TEST(ShippedTimeSettings, LoadWithHttpsTimePage) {
  eng::Engine engine;
  auto s = eng::Resources::Load<TimeSystemSettings>("TimeSystemSettings");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->TimerUpdate, TimeSystemUpdatePeriodEnum::EverySecond);
  EXPECT_EQ(s->OnlineTime_URL.rfind("https://", 0), 0u);
  EXPECT_EQ(TimeSystemRCData().EndpointURL().rfind("https://", 0), 0u);
}

}  // namespace

// ---- the daily reset on the player's local clock, with trusted time ----

#include "tests/TolvanPlugins/TimeRegionSystem/fake_time_service.h"

namespace {

struct ZoneCase {
  const char* name;
  int zoneHours;
  const char* reset;
  int resetHour;
  friend void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }
};

class TimedActivityZones : public ::testing::TestWithParam<ZoneCase> {
 protected:
  eng::Engine engine;
  timetest::FakeTimeService time;
};

// Taken at 10:00 local on 10 Feb; available again on 11 Feb at the reset time of the local clock,
// whatever the zone, and not a second before.
TEST_P(TimedActivityZones, DayTurnsAtTheLocalResetTime) {
  const ZoneCase& c = GetParam();
  const TimeSpan zone(c.zoneHours, 0, 0);
  time.Use(DateTime(2024, 2, 10, 10, 0, 0, DateTimeKind::Utc) - zone, zone);
  time.Online();
  TimeState stamp;
  TimedActivity activity(c.reset, [&] { return stamp; }, [&](const TimeState& s) { stamp = s; }, true, false);
  EXPECT_FALSE(activity.CheckActivityAvalability(true).first);
  // To one second before the next local reset.
  time.Advance(TimeSpan(24 - 10 + c.resetHour, 0, 0) - TimeSpan(0, 0, 1));
  EXPECT_FALSE(activity.CheckActivityAvalability(true).first);
  EXPECT_EQ(activity.TimeUntilNextActivity(), TimeSpan(0, 0, 1));
  time.Advance(TimeSpan(0, 0, 1));
  auto now = activity.CheckActivityAvalability(true);
  EXPECT_TRUE(now.first);
  EXPECT_FALSE(now.second) << "the next day is not a missed day";
}

INSTANTIATE_TEST_SUITE_P(Zones, TimedActivityZones,
                         ::testing::Values(ZoneCase{"UtcPlus10_Midnight", 10, "00:00", 0},
                                           ZoneCase{"UtcPlus10_SixAm", 10, "06:00", 6},
                                           ZoneCase{"UtcMinus5_Midnight", -5, "00:00", 0},
                                           ZoneCase{"UtcMinus5_SixAm", -5, "06:00", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
