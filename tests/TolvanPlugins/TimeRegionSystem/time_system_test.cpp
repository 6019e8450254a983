#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "platform/android/android_utils.h"
#include "platform/network/reachability.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"
#include "tests/engine/net/loopback_server.h"

namespace {

using eng::DateTime;
using eng::DateTimeKind;
using eng::TimeSpan;
using platform::network::NetworkReachability;

struct Answer {
  int count = 0;
  TimeState state;
  TimeType type = TimeType::Local;
  std::string region;
};

class TimeSystemTest : public testing_suite::SuiteFixture {
 protected:
  TimeSystemTest() {
    // A device at UTC+1 whose clock shows 11:00 while the true time is 12:00 GMT.
    clock = eng::Clock::UseFake(DateTime(2024, 3, 5, 10, 0, 0, DateTimeKind::Utc), TimeSpan(1, 0, 0));
    reachability = std::make_shared<platform::network::FakeReachability>(NetworkReachability::ReachableViaLocalAreaNetwork);
    platform::network::SetReachability(reachability);
    helper = std::make_shared<platform::android::FakeHelperLibrary>();
    helper->countryAnswer = "sim,ES";
    platform::android::SetHelper(helper);
    settings = std::make_shared<TimeSystemSettings>();
    settings->SecondsBetweenAutoCheck = 0;
  }

  void UseGeolocation(const std::string& url) {
    rc->SetDefaultsAsync({{TimeSystemRCData::RC_KEY, platform::firebase::DefaultValue(
                                                          std::string(R"({"endpointURL":")") + url + R"(","isURLIpApi":true})")}});
  }
  void UseTimePageOnly() {
    rc->SetDefaultsAsync({{TimeSystemRCData::RC_KEY, platform::firebase::DefaultValue(std::string(R"({"isURLIpApi":false})"))}});
  }

  TimeSystem* Start() {
    auto* object = eng::GameObject::Create("shared");
    system = object->AddComponent<TimeSystem>();
    system->SetScriptableSettings(settings);
    system->Initialize([this](const TimeState& s, TimeType t, RegionData& r) { Record(init, s, t, r); });
    return system;
  }
  static void Record(Answer& a, const TimeState& s, TimeType t, RegionData& r) {
    ++a.count;
    a.state = s;
    a.type = t;
    a.region = r.ISOCode();
  }
  // Frames of `dt` game seconds until the answer has come, sleeping a little between frames so the
  // loopback server can answer; bounded.
  void StepUntil(const Answer& a, int count = 1, double dt = 1.0 / 60, int frames = 3000) {
    for (int i = 0; i < frames && a.count < count; ++i) {
      Step(1, dt);
      if (a.count < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool WarnedWith(const std::string& error) const {
    for (auto& w : Warnings())
      if (w == "TimeSystem: Warning when reaching Online Time, device might be offline, using local time. ERROR => " + error)
        return true;
    return false;
  }

  std::shared_ptr<eng::FakeClock> clock;
  std::shared_ptr<platform::network::FakeReachability> reachability;
  std::shared_ptr<platform::android::FakeHelperLibrary> helper;
  std::shared_ptr<TimeSystemSettings> settings;
  TimeSystem* system = nullptr;
  Answer init;
};

TEST_F(TimeSystemTest, WithoutNetworkItIsReadyAtOnceOnTheDeviceClock) {
  reachability->value = NetworkReachability::NotReachable;
  Start();
  EXPECT_EQ(init.count, 1);  // in the same frame
  EXPECT_EQ(init.type, TimeType::Offline);
  EXPECT_EQ(init.state.GMTTime, DateTime::Now());
  EXPECT_EQ(init.state.LocalTime, init.state.OfflineTime);
  EXPECT_EQ(init.region, "ES");
  EXPECT_TRUE(TimeSystem::isFirstTime);
  EXPECT_EQ(TimeSystem::lastAnswerType, TimeType::Offline);
  helper->fails = true;
  Answer again;
  TimeSystem::GetOnlineTime([&](const TimeState& s, TimeType t, RegionData& r) { Record(again, s, t, r); }, false);
  EXPECT_EQ(again.count, 1);
  EXPECT_EQ(again.region, "ES");  // a known region is not asked again
}

#ifdef WORDGAME_HAVE_HTTPLIB

class TimeSystemOnline : public TimeSystemTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    auto& s = server.server();
    s.Get("/time", [this](const httplib::Request&, httplib::Response& res) {
      ++timeHits;
      res.set_header("Date", "Tue, 05 Mar 2024 12:00:00 GMT");
    });
    s.Get("/nodate", [](const httplib::Request&, httplib::Response&) {});
    s.Get("/baddate", [](const httplib::Request&, httplib::Response& res) { res.set_header("Date", "yesterday-ish"); });
    s.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_header("Date", "Tue, 05 Mar 2024 12:00:00 GMT");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.HoldUntilReleased();
      res.set_header("Date", "Tue, 05 Mar 2024 12:00:00 GMT");
    });
    s.Get("/json/", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Tue, 05 Mar 2024 12:00:00 GMT");
      res.set_content(R"({"status":"success","countryCode":"FR","region":"IDF","query":"203.0.113.7"})", "application/json");
    });
    s.Get("/json-empty/", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Tue, 05 Mar 2024 12:00:00 GMT");
    });
    s.Get("/json-garbage/", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Tue, 05 Mar 2024 12:00:00 GMT");
      res.set_content("<html>oops</html>", "text/html");
    });
    s.Get("/json-nodate/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"countryCode":"PT"})", "application/json");
    });
    server.Start();
    settings->OnlineTime_URL = server.Url("/time");
  }

  testing_net::LoopbackServer server;
  std::atomic<int> timeHits{0};
};

TEST_F(TimeSystemOnline, DateHeaderGivesTrustedTimeAndOffsets) {
  UseTimePageOnly();
  Start();
  StepUntil(init);
  ASSERT_EQ(init.count, 1);
  EXPECT_EQ(init.type, TimeType::GMT);
  EXPECT_EQ(init.state.GMTTime, DateTime(2024, 3, 5, 12, 0, 0));
  EXPECT_EQ(init.state.LocalTime, DateTime(2024, 3, 5, 13, 0, 0));
  EXPECT_EQ(init.state.LocalTime.Kind(), DateTimeKind::Local);
  EXPECT_EQ(TimeSystem::GMTOffset(), TimeSpan(1, 0, 0));
  EXPECT_EQ(TimeSystem::LocalOffset(), TimeSpan(2, 0, 0));
  EXPECT_EQ(init.region, "ES");  // telephony: the record does not ask for geolocation
  EXPECT_FALSE(TimeSystem::isFirstTime);

  // Later questions are answered from the offsets, in the same call and without a request.
  clock->Advance(TimeSpan(0, 1, 0));
  int hits = timeHits;
  Answer later;
  TimeSystem::GetOnlineTime([&](const TimeState& s, TimeType t, RegionData& r) { Record(later, s, t, r); }, false);
  ASSERT_EQ(later.count, 1);
  EXPECT_EQ(later.type, TimeType::GMT);
  EXPECT_EQ(later.state.GMTTime, DateTime(2024, 3, 5, 12, 1, 0));
  EXPECT_EQ(later.state.LocalTime, DateTime(2024, 3, 5, 13, 1, 0));
  EXPECT_EQ(TimeSystem::CreateFakeGMTTime(TimeSpan(0, 0, 30)).GMTTime, DateTime(2024, 3, 5, 12, 1, 30));
  EXPECT_EQ(timeHits, hits);
}

struct FailureCase {
  const char* name;
  const char* page;
  const char* error;
};

class TimeSystemFailures : public TimeSystemOnline, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TimeSystemFailures, EndAsAnOfflineAnswerWithTheirError) {
  UseTimePageOnly();
  std::string page = GetParam().page;
  settings->OnlineTime_URL = page.empty() ? "http://127.0.0.1:" + std::to_string(testing_net::ClosedLoopbackPort()) + "/"
                                          : server.Url(page);
  Start();
  StepUntil(init);
  ASSERT_EQ(init.count, 1);
  EXPECT_EQ(init.type, TimeType::Offline);
  EXPECT_EQ(init.state.GMTTime, DateTime::Now());
  EXPECT_TRUE(WarnedWith(GetParam().error)) << (Warnings().empty() ? "" : Warnings().back());
  EXPECT_FALSE(TimeSystem::isFirstTime);
  EXPECT_FALSE(TimeSystem::firstOnlineCheckOK);
  EXPECT_EQ(init.region, "ES");
}

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, TimeSystemFailures,
                         ::testing::Values(FailureCase{"ErrorStatus", "/error", "network"},
                                           FailureCase{"NoHeader", "/nodate", "date_extraction"},
                                           FailureCase{"MalformedHeader", "/baddate", "date_format"},
                                           FailureCase{"NothingListening", "", "network"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeSystemOnline, SlowAnswerTimesOutOnTheGameClock) {
  UseGeolocation(server.Url("/slow"));
  Start();
  for (int i = 0; i < 3000 && server.held() == 0; ++i) {
    Step(1, 0.0);  // the game clock stands still while the request starts
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(server.held(), 1);
  Step(5, 1.0);
  EXPECT_EQ(init.count, 0);  // 5 s of game time: not yet over the limit
  Step(2, 1.0);
  ASSERT_EQ(init.count, 1);
  EXPECT_EQ(init.type, TimeType::Offline);
  EXPECT_TRUE(WarnedWith("timeout"));
  EXPECT_EQ(init.region, "ES");
  server.Release();

  // The next try goes to the time page, even though the record asks for geolocation.
  Answer next;
  TimeSystem::GetOnlineTime([&](const TimeState& s, TimeType t, RegionData& r) { Record(next, s, t, r); }, false);
  StepUntil(next);
  EXPECT_EQ(next.type, TimeType::GMT);
  EXPECT_EQ(timeHits, 1);
}

TEST_F(TimeSystemOnline, GeolocationGivesTheRegion) {
  UseGeolocation(server.Url("/json/"));
  Start();
  StepUntil(init);
  EXPECT_EQ(init.type, TimeType::GMT);
  EXPECT_EQ(init.region, "FR-IDF");
  EXPECT_EQ(TimeSystem::regionData.DataType(), RegionData::RegionDataType::IPAPI);
  EXPECT_EQ(timeHits, 0);
}

TEST_F(TimeSystemOnline, GeolocationWithoutABodyStillSetsTheOffsets) {
  UseGeolocation(server.Url("/json-empty/"));
  Start();
  StepUntil(init);
  EXPECT_EQ(init.type, TimeType::Offline);
  EXPECT_TRUE(WarnedWith("ipApi empty body"));
  EXPECT_EQ(TimeSystem::GMTOffset(), TimeSpan(1, 0, 0));
  EXPECT_EQ(init.region, "ES");
}

TEST_F(TimeSystemOnline, GeolocationGarbageIsADeserializeError) {
  UseGeolocation(server.Url("/json-garbage/"));
  Start();
  StepUntil(init);
  EXPECT_EQ(init.type, TimeType::Offline);
  bool found = false;
  for (auto& w : Warnings()) found = found || w.find("ERROR => deserialize error: ") != std::string::npos;
  EXPECT_TRUE(found);
  EXPECT_EQ(init.region, "ES");
}

TEST_F(TimeSystemOnline, GeolocationWithoutDateStillTakesTheRegion) {
  UseGeolocation(server.Url("/json-nodate/"));
  Start();
  StepUntil(init);
  EXPECT_EQ(init.type, TimeType::Offline);
  EXPECT_TRUE(WarnedWith("date_extraction"));
  EXPECT_EQ(init.region, "PT");
}

TEST_F(TimeSystemOnline, AutomaticChecksAskTheNetworkEveryNth) {
  UseTimePageOnly();
  settings->SecondsBetweenAutoCheck = 30;
  settings->AutoChecksBetweenOnlineTime = 5;
  int updates = 0, onlineUpdates = 0;
  TimeSystem::OnAutoOnlineUpdate.Add([&](const TimeState&, TimeType, bool online) {
    ++updates;
    if (online) ++onlineUpdates;
  });
  Start();
  StepUntil(init);
  ASSERT_EQ(timeHits, 1);
  // Checks every 30 s of game time; the first four answer from the offsets, the fifth asks the network.
  int frames = 0;
  for (; frames < 200 && updates < 4; ++frames) Step(1, 1.0);
  EXPECT_EQ(timeHits, 1);
  EXPECT_GE(frames, 4 * 30 - 1);
  for (int i = 0; i < 2000 && timeHits < 2; ++i) {
    Step(1, i < 40 ? 1.0 : 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int i = 0; i < 2000 && onlineUpdates == 0; ++i) {
    Step(1, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(updates, 5);
  EXPECT_EQ(onlineUpdates, 1);
  EXPECT_EQ(timeHits, 2);
}

#endif  // WORDGAME_HAVE_HTTPLIB

TEST_F(TimeSystemTest, TicksFallOnTheFirstFrameAfterEachWholeMinute) {
  reachability->value = NetworkReachability::NotReachable;
  settings->TimerUpdate = TimeSystemUpdatePeriodEnum::EveryMinute;
  clock->SetUtcNow(DateTime(2024, 3, 5, 10, 0, 50, DateTimeKind::Utc));
  std::vector<DateTime> ticks;
  TimeSystem::AddTimerUpdate([&](DateTime t) { ticks.push_back(t); });
  Start();
  for (int i = 0; i < 9; ++i) {
    clock->Advance(TimeSpan(0, 0, 1));
    Step();
  }
  EXPECT_TRUE(ticks.empty());  // 11:00:59 local
  clock->Advance(TimeSpan(0, 0, 1));
  Step();
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].Minute(), 1);
  EXPECT_EQ(ticks[0].Second(), 0);
}

TEST_F(TimeSystemTest, AClockSetBackTicksAtOnceAndKeepsItsPeriodFromThere) {
  reachability->value = NetworkReachability::NotReachable;
  settings->TimerUpdate = TimeSystemUpdatePeriodEnum::EverySecond;
  std::vector<DateTime> ticks;
  TimeSystem::AddTimerUpdate([&](DateTime t) { ticks.push_back(t); });
  Start();
  clock->Advance(TimeSpan(0, 0, 1));
  Step();
  ASSERT_EQ(ticks.size(), 1u);
  // The end of daylight saving: the clock goes back an hour.
  clock->Advance(TimeSpan(-1, 0, 0));
  Step();
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1], ticks[0] - TimeSpan(1, 0, 0));
  Step();
  EXPECT_EQ(ticks.size(), 2u);  // within the same second
  for (int i = 0; i < 3; ++i) {
    clock->Advance(TimeSpan(0, 0, 1));
    Step();
  }
  EXPECT_EQ(ticks.size(), 5u);
}

}  // namespace
