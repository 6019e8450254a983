#include "TolvanPlugins/Notifications/NotificationController.h"

#include <gtest/gtest.h>

#include <set>

#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "engine/core/clock.h"
#include "engine/core/record.h"
#include "platform/firebase/crash_reporting.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"

namespace {

using platform::notifications::FakeNotificationService;
using platform::notifications::NotificationIntent;

NotificationParameters Def(int id, const std::string& key, NotificationClickBehaviour b = NotificationClickBehaviour::None) {
  NotificationParameters p;
  p.id = id;
  p.key = key;
  p.title = LocalizableString("Title " + key, false);
  p.body = LocalizableString("Body " + key, false);
  p.SpecialBehaviour = b;
  return p;
}

std::shared_ptr<NotificationSettings> Settings() {
  auto s = std::make_shared<NotificationSettings>();
  s->NotificationDic.Add("a", Def(1, "a"));
  s->NotificationDic.Add("b", Def(2, "b"));
  s->NotificationDic.Add("c", Def(3, "c"));
  s->NotificationDic.Add("coins", Def(7, "coins", NotificationClickBehaviour::Coins));
  return s;
}

std::string Payload(const std::string& type, eng::DateTime deliveryLocal, int behaviour, int hours = 2) {
  NotificationPayload_Plinkett p;
  p.type = type;
  p.deliveryTime = eng::DateTime::SpecifyKind(deliveryLocal, eng::DateTimeKind::Local).ToBinary();
  p.hours = hours;
  p.behaviour = behaviour;
  return eng::ToJson(p);
}

class Notifications : public gftest::FlowWorld {
 protected:
  void SetUp() override {
    clock = eng::Clock::UseFake(eng::DateTime(2024, 3, 1, 9, 0, 0, eng::DateTimeKind::Utc));
    reporter = std::make_shared<platform::firebase::FakeCrashReporter>();
    platform::firebase::SetCrashReporter(reporter);
    service = std::make_shared<FakeNotificationService>();
    platform::notifications::SetService(service);
    SetRemote("NOTIFICATIONS_DATA",
              R"({"schedule":[{"hours":24,"not":"i"},{"hours":2,"not":"i"},{"hours":48,"not":"coins"}],)"
              R"("sets":[{"id":"i","nots":"a,b,c"}]})");
    StartFlow();
    clicks = 0;
    GEVent_Not_NotificationClicked::RegisterListener(
        {"test", [this](GEVent_Not_NotificationClicked& e) {
           ++clicks;
           last = e;
         }});
  }
  void TearDown() override { GEVent_Not_NotificationClicked::UnregisterListener({"test", nullptr}); }

  NotificationController* Start() {
    auto* go = eng::GameObject::Create("Notifications");
    auto* c = go->AddComponent<NotificationController>();
    c->Initialize(Settings());
    return c;
  }
  std::set<std::string> ScheduledTypes() const {
    std::set<std::string> out;
    for (auto& n : service->scheduled) {
      NotificationPayload_Plinkett p;
      eng::FromJson(n.data, p);
      out.insert(p.type);
    }
    return out;
  }

  std::shared_ptr<eng::FakeClock> clock;
  std::shared_ptr<platform::firebase::FakeCrashReporter> reporter;
  std::shared_ptr<FakeNotificationService> service;
  int clicks = 0;
  GEVent_Not_NotificationClicked last;
};

TEST_F(Notifications, FocusLossSchedulesFromThatMomentAndFocusGainCancelsAll) {
  auto* c = Start();
  // Three hours of play before the player leaves: the 2-hour reminder must still lie ahead.
  clock->Advance(eng::TimeSpan(3, 0, 0));
  const eng::DateTime leftAt = eng::DateTime::Now();
  engine.SetFocused(false);
  ASSERT_EQ(service->scheduled.size(), 3u);
  const std::vector<int> hours{2, 24, 48};
  for (size_t k = 0; k < hours.size(); ++k)
    EXPECT_EQ(service->scheduled[k].deliveryTime, leftAt.AddHours(hours[k])) << "entry " << k;
  EXPECT_GT(service->scheduled[0].deliveryTime, eng::DateTime::Now());
  EXPECT_EQ(ScheduledTypes().count("coins"), 1u);
  EXPECT_EQ(ScheduledTypes().size(), 3u) << "two different keys of the set, plus coins";
  EXPECT_FALSE(service->foreground);
  EXPECT_EQ(flow->Profile()->ScheduledNotificationIDs.size(), 3u);
  EXPECT_EQ(service->scheduled[2].id, 70) << "definition id 7, first of its key";

  engine.SetFocused(true);
  EXPECT_TRUE(service->scheduled.empty());
  EXPECT_TRUE(service->foreground);
  EXPECT_GE(service->dismissAllCalls, 1) << "the tray is cleared by default";
  EXPECT_TRUE(flow->Profile()->ScheduledNotificationIDs.empty());
  EXPECT_EQ(clicks, 0);
  (void)c;
}

TEST_F(Notifications, NothingIsScheduledWhenThePlayerTurnedThemOff) {
  Start();
  flow->Profile()->Settings.UseNotifications = false;
  engine.SetFocused(false);
  EXPECT_TRUE(service->scheduled.empty());
}

TEST_F(Notifications, ResolvingTheSchedule) {
  NotificationRCConfig rc;
  rc.sets = std::make_shared<std::vector<NotificationRC_Set>>(
      std::vector<NotificationRC_Set>{{"i", "a,b,c"}, {"u", "a,zzz"}, {"i", "coins"}});
  rc.schedule = std::make_shared<std::vector<NotificationRC_Schedule>>();
  auto add = [&](int h, const std::string& n) {
    NotificationRC_Schedule e;
    e.hours = h;
    e.not_ = n;
    rc.schedule->push_back(e);
  };
  for (int h : {5, 1, 3, 4}) add(h, "i");  // the fourth entry starts a new shuffle of the first "i"
  add(0, "missing");
  auto defs = Settings()->NotificationDic;
  auto out = rc.ResolveNotifications(defs);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].HoursToWait, 1);
  EXPECT_EQ(out[3].HoursToWait, 5);
  std::set<std::string> firstThree;
  for (auto& d : out)
    if (d.HoursToWait != 4) firstThree.insert(d.key);
  EXPECT_EQ(firstThree, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(out[0].original_not_schedule, "[not: i hours: 1]");

  // A set whose undefined key comes first stops every later entry of that set.
  for (int attempt = 0; attempt < 8; ++attempt) {
    NotificationRCConfig stuck;
    stuck.sets = std::make_shared<std::vector<NotificationRC_Set>>(std::vector<NotificationRC_Set>{{"u", "zzz,a"}});
    stuck.schedule = std::make_shared<std::vector<NotificationRC_Schedule>>();
    for (int h : {1, 2, 3}) stuck.schedule->push_back(NotificationRC_Schedule{h, "u"});
    auto got = stuck.ResolveNotifications(defs);
    EXPECT_LE(got.size(), 1u);
  }

  NotificationRCConfig empty;
  EXPECT_TRUE(empty.ResolveNotifications(defs).empty());
  ASSERT_FALSE(reporter->reports().empty());
  EXPECT_NE(reporter->reports().back().text.find("NotificationSets"), std::string::npos);
}

TEST_F(Notifications, ZeroHourEntriesAreReportedAndSkipped) {
  SetRemote("NOTIFICATIONS_DATA", R"({"schedule":[{"hours":0,"not":"a"},{"hours":2,"not":"b"}],"sets":[]})");
  RemoteConfigManager::ResetCaches();
  Start();
  engine.SetFocused(false);
  ASSERT_EQ(service->scheduled.size(), 1u);
  ASSERT_FALSE(reporter->reports().empty());
  EXPECT_NE(reporter->reports().back().text.find("fue interpretado por 0 horas"), std::string::npos);
}

TEST(NotificationIds, DigitsOfTheIdThenTheCounter) {
  EXPECT_EQ(NotificationController::NotificationId(7, 1), 71);
  EXPECT_EQ(NotificationController::NotificationId(-1, 0), -10);
  EXPECT_EQ(NotificationController::NotificationId(2147483647, 3), 0) << "no valid 32-bit number";
}

struct LaunchCase {
  const char* name;
  NotificationClickBehaviour behaviour;
  const char* type;
};

class LaunchPayload : public Notifications, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchPayload, IsHandledOnceByTheStartCheck) {
  const auto& c = GetParam();
  service->intent = NotificationIntent{21, Payload(c.type, eng::DateTime::Now(), static_cast<int>(c.behaviour), 24)};
  Start();
  EXPECT_EQ(clicks, 0) << "nothing fires during start-up: the level scene's check replays it";
  EXPECT_EQ(service->dismissed.front(), 21);
  ASSERT_TRUE(LevelNeighbours::Ask(LevelNeighbours::IsStartNotificationClickedDisposed));
  LevelNeighbours::FireNotificationStart();
  ASSERT_EQ(clicks, 1);
  EXPECT_EQ(last.specialBehaviour, c.behaviour);
  EXPECT_EQ(last.type, c.type);
  EXPECT_EQ(last.hour, 24);
  EXPECT_FALSE(NotificationController::IsStartNotificationClickedDisposed());
  LevelNeighbours::FireNotificationStart();
  EXPECT_EQ(clicks, 1) << "handled once";

  // The finished action runs the level scene's continuation once.
  int finished = 0;
  LevelNeighbours::NotificatinActionFinished = [&finished] { ++finished; };
  last.NotificationActionFinished();
  last.NotificationActionFinished();
  EXPECT_EQ(finished, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, LaunchPayload,
    ::testing::Values(LaunchCase{"Coins", NotificationClickBehaviour::Coins, "coins"},
                      LaunchCase{"DailyGift", NotificationClickBehaviour::OpenDailyGift, "dailyGift"},
                      LaunchCase{"Hint", NotificationClickBehaviour::Hint, "hints"},
                      LaunchCase{"Roulette", NotificationClickBehaviour::Roulette, "roulette"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Notifications, AClickWhileInTheBackgroundIsHandledOnResume) {
  Start();
  engine.SetFocused(false);
  service->intent = NotificationIntent{11, Payload("a", eng::DateTime::Now().AddHours(2), 3)};
  clock->Advance(eng::TimeSpan(2, 0, 0));
  engine.SetFocused(true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(last.specialBehaviour, NotificationClickBehaviour::Hint);
  Step(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Notifications, APayloadDueMoreThanAnHourAheadOrBrokenFiresNothing) {
  Start();
  // The device clock was set back by more than an hour: the notification is not due yet.
  engine.SetFocused(false);
  service->intent = NotificationIntent{11, Payload("a", eng::DateTime::Now().AddHours(3), 1)};
  engine.SetFocused(true);
  EXPECT_EQ(clicks, 0);

  engine.SetFocused(false);
  service->intent = NotificationIntent{12, "{not json"};
  engine.SetFocused(true);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(service->dismissed.back(), 12);
}

TEST_F(Notifications, ThePermissionQuestionIsWaitedForFrameByFrame) {
  service->permission = false;
  auto* c = Start();
  EXPECT_FALSE(flow->Profile()->Settings.UseNotifications) << "no permission: notifications off";

  std::optional<OSPermissionStatus> answer;
  c->NotificationSettingChanged(true, [&answer](OSPermissionStatus s) { answer = s; });
  Step(30);
  EXPECT_FALSE(answer.has_value()) << "still asking";
  service->status = FakeNotificationService::PermissionStatus::Denied;
  Step();
  EXPECT_EQ(answer, OSPermissionStatus::Denied);

  // Refused by the system at once (the player refused for good before): locked.
  answer.reset();
  c->NotificationSettingChanged(true, [&answer](OSPermissionStatus s) { answer = s; });
  service->status = FakeNotificationService::PermissionStatus::Denied;
  Step();
  EXPECT_EQ(answer, OSPermissionStatus::Locked);

  answer.reset();
  c->NotificationSettingChanged(false, [&answer](OSPermissionStatus s) { answer = s; });
  EXPECT_EQ(answer, OSPermissionStatus::Granted) << "turning off always succeeds";
}

TEST_F(Notifications, AnUnansweredPermissionQuestionEnds) {
  service->permission = false;
  NotificationController::PermissionWaitLimit = 1.0f;
  auto* c = Start();
  std::optional<OSPermissionStatus> answer;
  c->NotificationSettingChanged(true, [&answer](OSPermissionStatus s) { answer = s; });
  Step(120);
  EXPECT_EQ(answer, OSPermissionStatus::Denied);
}

TEST_F(Notifications, BeforeInitializationCallsFailClearly) {
  auto* go = eng::GameObject::Create("Notifications");
  auto* c = go->AddComponent<NotificationController>();
  EXPECT_THROW(c->CancelAllNotifications(), std::logic_error);
  EXPECT_THROW(c->ScheduleNotification(Def(1, "a"), "{}"), std::logic_error);
  c->Initialize(nullptr);
  EXPECT_FALSE(NotificationController::Initialized) << "no settings: never initialized";
  engine.SetFocused(false);
  EXPECT_TRUE(service->scheduled.empty());
}

}  // namespace
