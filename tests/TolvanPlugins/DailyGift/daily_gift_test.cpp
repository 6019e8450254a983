// The daily gift: readiness around local midnight with trusted time, the period rule, the list's
// wrap or repeat, the missed-day reset, a device-clock stamp made trusted, and the gift clock widget.
#include <gtest/gtest.h>

#include "TolvanPlugins/DailyGift/DailyGiftManager.h"
#include "TolvanPlugins/DailyGift/DailyGiftPanelUI.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"
#include "tests/TolvanPlugins/TimeRegionSystem/fake_time_service.h"

namespace {

using eng::DateTime;
using eng::DateTimeKind;
using eng::TimeSpan;

class DailyGiftTest : public gftest::FlowWorld {
 protected:
  // 10:00 local on 10 March, in UTC+10.
  void SetUp() override {
    time.Use(DateTime(2024, 3, 10, 0, 0, 0, DateTimeKind::Utc), TimeSpan(10, 0, 0));
    time.Online();
    SetRemote("DAILYGIFTS", "10c,20c,30c");
    SetRemote("DAILYGIFT_RESET_ON_FAIL", 1);
    StartFlow();
  }
  DailyGiftManager* Start(DailyGiftType type, bool restart = true, double period = 3600) {
    auto s = std::make_shared<DailyGiftSettings>();
    s->Type = type;
    s->RestartListOnFinish = restart;
    s->DailyGiftPeriod = period;
    auto* m = shared->AddComponent<DailyGiftManager>();
    m->Initialize(s);
    return m;
  }
  bool Ready(DailyGiftManager* m) {
    std::optional<bool> answer;
    m->IsGiftReady([&](bool r) { answer = r; });
    EXPECT_TRUE(answer);
    return answer.value_or(false);
  }
  Profile& P() { return *flow->Profile(); }
  timetest::FakeTimeService time;
};

TEST_F(DailyGiftTest, CalendarDayTurnsAtLocalMidnight) {
  auto* m = Start(DailyGiftType::CalendarDay);
  EXPECT_TRUE(Ready(m)) << "a new stamp is two days old";
  ASSERT_TRUE(m->GivePlayerDailyGift(false));
  EXPECT_TRUE(P()._dailyGiftOnlineTime);
  time.Advance(TimeSpan(13, 59, 59));  // 23:59:59 local
  EXPECT_FALSE(Ready(m));
  EXPECT_EQ(m->TimeToNextGift(), TimeSpan(0, 0, 1));
  time.Advance(TimeSpan(0, 0, 2));  // 00:00:01 local, still the 10th in GMT
  EXPECT_TRUE(Ready(m));
  EXPECT_EQ(P()._NextGiftIndex, 1) << "the next day keeps the index";
}

TEST_F(DailyGiftTest, CountPeriodWaitsTheWholePeriod) {
  auto* m = Start(DailyGiftType::CountPeriod);
  ASSERT_TRUE(m->GivePlayerDailyGift(false));
  time.Advance(TimeSpan(0, 59, 59));
  EXPECT_FALSE(Ready(m));
  time.Advance(TimeSpan(0, 0, 1));
  EXPECT_TRUE(Ready(m));
}

TEST_F(DailyGiftTest, AClockSetBackAndForthPaysNoExtraGift) {
  time.Offline();
  auto* m = Start(DailyGiftType::CalendarDay);
  ASSERT_TRUE(Ready(m));
  ASSERT_TRUE(m->GivePlayerDailyGift(false));
  time.Advance(TimeSpan(-1, 0, 0, 0));  // the day before
  EXPECT_FALSE(Ready(m));
  time.Advance(TimeSpan(1, 0, 0, 0));  // back to the day of the gift
  EXPECT_FALSE(Ready(m));
  time.Advance(TimeSpan(1, 0, 0, 0));
  EXPECT_TRUE(Ready(m)) << "the next day still pays";
}

struct ListCase {
  const char* name;
  bool restart;
  std::vector<int> indexes;
  friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class DailyGiftList : public DailyGiftTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DailyGiftList, EntriesFollowInOrder) {
  auto* m = Start(DailyGiftType::CountPeriod, GetParam().restart, 1);
  std::vector<int> given;
  for (int k = 0; k < 5; ++k) {
    given.push_back(P()._NextGiftIndex);
    ASSERT_TRUE(m->GivePlayerDailyGift(false));
  }
  EXPECT_EQ(given, GetParam().indexes);
}

INSTANTIATE_TEST_SUITE_P(Lists, DailyGiftList,
                         ::testing::Values(ListCase{"Wraps", true, {0, 1, 2, 0, 1}},
                                           ListCase{"RepeatsTheLast", false, {0, 1, 2, 2, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyGiftTest, AMissedDaySendsTheListBackOnlyWithResetOnFail) {
  for (int reset : {1, 0}) {
    SetRemote("DAILYGIFT_RESET_ON_FAIL", reset);
    P()._LastGivenGiftTime.reset();
    P()._NextGiftIndex = 0;
    auto* m = Start(DailyGiftType::CalendarDay);
    m->GivePlayerDailyGift(false);
    m->GivePlayerDailyGift(false);
    ASSERT_EQ(P()._NextGiftIndex, 2);
    time.Advance(TimeSpan(3, 0, 0, 0));
    EXPECT_TRUE(Ready(m));
    EXPECT_EQ(P()._NextGiftIndex, reset ? 0 : 2) << "reset on fail " << reset;
    eng::DestroyImmediate(m);
  }
}

TEST_F(DailyGiftTest, DeviceStampBecomesTrustedWhenTrustedTimeComes) {
  time.Offline();
  auto* m = Start(DailyGiftType::CalendarDay);
  ASSERT_TRUE(m->GivePlayerDailyGift(false));
  EXPECT_FALSE(P()._dailyGiftOnlineTime);
  time.Online();
  time.Advance(TimeSpan(1, 0, 0));
  EXPECT_FALSE(Ready(m)) << "judged on the device clock, same day";
  EXPECT_TRUE(P()._dailyGiftOnlineTime) << "the check made the stamp trusted";
  // Trusted local time of the gift: 10:00 local.
  EXPECT_EQ(P()._LastGivenGiftTime->GMTTime.Hour(), 10);
}

// A clock that ran ahead once (ten years, with no time server) leaves the gift's stamp in the future.
// Trusted time brings it back to now, paying nothing, and the gift comes on the next day instead of in
// ten years. A device clock set back while the time server is silent moves nothing, so setting the
// clock back and forth never pays twice.
TEST_F(DailyGiftTest, AStampAheadOfTrustedTimeIsBroughtBackToNow) {
  const TimeSpan tenYears(3652, 0, 0, 0);
  time.Offline();
  auto* m = Start(DailyGiftType::CalendarDay);
  time.SetDeviceClockBy(tenYears);
  ASSERT_TRUE(Ready(m));
  ASSERT_TRUE(m->GivePlayerDailyGift(false));
  time.SetDeviceClockBy(TimeSpan() - tenYears);
  time.Online();
  EXPECT_FALSE(Ready(m)) << "the stamp becomes trusted, and nothing is paid for it";
  EXPECT_FALSE(Ready(m));
  EXPECT_LT(P()._LastGivenGiftTime->GMTTime.Year(), 2030) << "brought back to now";
  time.Advance(TimeSpan(1, 0, 0, 0));
  EXPECT_TRUE(Ready(m)) << "the gift comes on the next day";
}

TEST_F(DailyGiftTest, ADeviceClockSetBackUnderStaleTrustedTimeMovesNoStamp) {
  auto* m = Start(DailyGiftType::CalendarDay);
  ASSERT_TRUE(m->GivePlayerDailyGift(false));
  time.SetDeviceClockBy(TimeSpan(-2, 0, 0, 0));  // the server has not answered since
  EXPECT_FALSE(Ready(m));
  time.SetDeviceClockBy(TimeSpan(2, 0, 0, 0));
  EXPECT_FALSE(Ready(m)) << "back on the day of the gift: no second gift";
  time.Advance(TimeSpan(1, 0, 0, 0));
  EXPECT_TRUE(Ready(m));
}

TEST_F(DailyGiftTest, StampSavedInOneZoneReadsTheSameInAnother) {
  auto* m = Start(DailyGiftType::CountPeriod);
  ASSERT_TRUE(m->GivePlayerDailyGift(false));
  Profile loaded;
  ASSERT_TRUE(eng::FromJson(eng::ToJson(P()), loaded));
  EXPECT_EQ(loaded._NextGiftIndex, 1);
  ASSERT_TRUE(loaded._LastGivenGiftTime);
  EXPECT_EQ(loaded._LastGivenGiftTime->OfflineTime, P()._LastGivenGiftTime->OfflineTime);
  EXPECT_TRUE(loaded._dailyGiftOnlineTime);
}

// The gift clock widget gives the gift only while it shows it as ready: a second tap after the gift
// (its ready look gone) gives nothing more.
TEST_F(DailyGiftTest, GiftClockGivesOnlyAReadyGift) {
  auto* m = Start(DailyGiftType::CalendarDay);
  auto* g = eng::GameObject::Create("Clock");
  auto* clock = g->AddComponent<Test_DailyGiftQZ>();
  clock->ActiveGO = eng::GameObject::Create("Ready", g->transform());
  clock->DisabledGO = eng::GameObject::Create("Waiting", g->transform());
  clock->UpdateData();
  ASSERT_TRUE(clock->ActiveGO->activeSelf());
  clock->GetGift();
  EXPECT_EQ(P()._NextGiftIndex, 1);
  EXPECT_TRUE(clock->DisabledGO->activeSelf());
  clock->GetGift();
  EXPECT_EQ(P()._NextGiftIndex, 1) << "not ready again until tomorrow";
  EXPECT_FALSE(Ready(m));
}

}  // namespace
