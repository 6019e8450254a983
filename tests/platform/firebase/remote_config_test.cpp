#include "platform/firebase/remote_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/net/loopback_server.h"

namespace {

namespace fb = platform::firebase;
using fb::ReadFailure;

TEST(ConfigValueReadings, BooleanTable) {
  struct Case { const char* text; std::optional<bool> value; };
  const Case cases[] = {
      {"1", true},    {"true", true}, {"TRUE", true}, {"t", true},   {"Yes", true}, {"y", true},  {"on", true},
      {"0", false},   {"false", false}, {"F", false}, {"no", false}, {"N", false},  {"off", false}, {"", false},
      {"maybe", std::nullopt}, {" true", std::nullopt}, {"2", std::nullopt},
  };
  for (auto& c : cases) {
    auto r = fb::ConfigValue(c.text, fb::ValueSource::RemoteValue).BooleanValue();
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.failure, c.value ? ReadFailure::None : ReadFailure::Format) << c.text;
  }
}

TEST(ConfigValueReadings, NumberTable) {
  struct Case { const char* text; std::optional<int64_t> longValue; ReadFailure longFailure;
                std::optional<double> doubleValue; ReadFailure doubleFailure; };
  const Case cases[] = {
      {"42", 42, ReadFailure::None, 42.0, ReadFailure::None},
      {" -7 ", -7, ReadFailure::None, -7.0, ReadFailure::None},
      {"+3", 3, ReadFailure::None, 3.0, ReadFailure::None},
      {"3000000000", 3000000000LL, ReadFailure::None, 3e9, ReadFailure::None},
      {"99999999999999999999", std::nullopt, ReadFailure::Overflow, 1e20, ReadFailure::None},
      {"1.5", std::nullopt, ReadFailure::Format, 1.5, ReadFailure::None},
      {"2,5", std::nullopt, ReadFailure::Format, std::nullopt, ReadFailure::Format},
      {"1e3", std::nullopt, ReadFailure::Format, 1000.0, ReadFailure::None},
      {"1e999", std::nullopt, ReadFailure::Format, std::nullopt, ReadFailure::Overflow},
      {"NaN", std::nullopt, ReadFailure::Format, std::nullopt, ReadFailure::Format},
      {"inf", std::nullopt, ReadFailure::Format, std::nullopt, ReadFailure::Format},
      {"-Infinity", std::nullopt, ReadFailure::Format, std::nullopt, ReadFailure::Format},
      {"", std::nullopt, ReadFailure::Format, std::nullopt, ReadFailure::Format},
      {"abc", std::nullopt, ReadFailure::Format, std::nullopt, ReadFailure::Format},
      {"+-1", std::nullopt, ReadFailure::Format, std::nullopt, ReadFailure::Format},
  };
  for (auto& c : cases) {
    fb::ConfigValue v(c.text, fb::ValueSource::RemoteValue);
    auto l = v.LongValue();
    EXPECT_EQ(l.value, c.longValue) << c.text;
    EXPECT_EQ(l.failure, c.longFailure) << c.text;
    auto d = v.DoubleValue();
    EXPECT_EQ(d.value, c.doubleValue) << c.text;
    EXPECT_EQ(d.failure, c.doubleFailure) << c.text;
  }
}

TEST(RemoteValuesFile, EveryJsonKindBecomesText) {
  std::string error;
  auto v = fb::ParseRemoteValues(
      R"({"S":"text","I":12,"D":2.5,"B":true,"N":null,"O":{"a":1,"b":[1,2]},"L":[1,"x"]})", &error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->at("S"), "text");
  EXPECT_EQ(v->at("I"), "12");
  EXPECT_EQ(v->at("D"), "2.5");
  EXPECT_EQ(v->at("B"), "true");
  EXPECT_EQ(v->at("N"), "");
  EXPECT_EQ(v->at("O"), R"({"a":1,"b":[1,2]})");
  EXPECT_EQ(v->at("L"), R"([1,"x"])");
  for (const char* bad : {"", "[1,2]", "\"text\"", "{\"a\":", "12"}) {
    EXPECT_FALSE(fb::ParseRemoteValues(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(RemoteValuesFile, ValueNestedTooDeepIsLeftOutAndTheRestKept) {
  const size_t depth = 100000;
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  std::string error;
  auto v = fb::ParseRemoteValues(R"({"HINT_COST":"7","DEEP":)" + deep + R"(,"SPLASH":{"a":[[1]]}})", &error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->count("DEEP"), 0u);
  EXPECT_EQ(v->at("HINT_COST"), "7");
  EXPECT_EQ(v->at("SPLASH"), R"({"a":[[1]]})");
  // A whole text that is one deep list is refused as a whole, without a crash.
  EXPECT_FALSE(fb::ParseRemoteValues(deep, &error));
}

TEST(RemoteConfigAddresses, OnlyHttpsOrLoopback) {
  struct Case { const char* url; bool ok; };
  const Case cases[] = {
      {"https://config.example.org/rc.json", true}, {"HTTPS://x.org/", true},
      {"http://127.0.0.1:8080/rc", true},          {"http://localhost/rc", true},
      {"http://[::1]:99/", true},                  {"http://example.org/rc", false},
      {"http://127.0.0.1.evil.org/", false},       {"http://user@10.0.0.1/", false},
      {"file:///etc/passwd", false},               {"ftp://127.0.0.1/", false},
      {"https://", false},
  };
  for (auto& c : cases) EXPECT_EQ(fb::LocalRemoteConfig::AcceptableAddress(c.url), c.ok) << c.url;
}

class LocalRemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("rc_test_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void WriteFile(const std::string& text) { std::ofstream(dir / fb::LocalRemoteConfig::kFileName) << text; }

  eng::Engine engine;
  std::filesystem::path dir;
};

TEST_F(LocalRemoteConfigTest, DefaultsThenFileValuesAfterActivation) {
  fb::LocalRemoteConfig rc(dir.string());
  rc.SetDefaultsAsync({{"HINT_COST", int32_t{25}}, {"VIP", 1.5f}, {"NAME", std::string("x")}});
  WriteFile(R"({"HINT_COST": 40, "EXTRA": "e"})");
  EXPECT_EQ(rc.GetValue("HINT_COST").StringValue(), "25");
  EXPECT_EQ(rc.GetValue("HINT_COST").Source(), fb::ValueSource::DefaultValue);
  EXPECT_EQ(rc.GetValue("VIP").StringValue(), "1.5");
  EXPECT_EQ(rc.GetValue("NOPE").Source(), fb::ValueSource::StaticValue);

  auto fetch = rc.FetchAsync(eng::TimeSpan::FromHours(12));
  ASSERT_TRUE(fetch->isDone());
  EXPECT_TRUE(fetch->IsCompletedSuccessfully());
  // Fetched values wait for the activation.
  EXPECT_EQ(rc.GetValue("HINT_COST").StringValue(), "25");
  auto activate = rc.ActivateAsync();
  ASSERT_TRUE(activate->isDone());
  EXPECT_TRUE(activate->Result());
  EXPECT_EQ(rc.GetValue("HINT_COST").StringValue(), "40");
  EXPECT_EQ(rc.GetValue("HINT_COST").Source(), fb::ValueSource::RemoteValue);
  EXPECT_EQ(rc.Keys(), (std::vector<std::string>{"EXTRA", "HINT_COST", "NAME", "VIP"}));
  EXPECT_EQ(rc.Info().lastFetchStatus, fb::LastFetchStatus::Success);
}

TEST_F(LocalRemoteConfigTest, FreshCacheIsNotReadAgain) {
  auto clock = eng::Clock::UseFake(eng::DateTime(2024, 5, 1, 10, 0, 0, eng::DateTimeKind::Utc));
  fb::LocalRemoteConfig rc(dir.string());
  WriteFile(R"({"A": 1})");
  rc.FetchAsync(eng::TimeSpan::FromHours(12));
  rc.ActivateAsync();
  WriteFile(R"({"A": 2})");
  clock->Advance(eng::TimeSpan::FromHours(11));
  rc.FetchAsync(eng::TimeSpan::FromHours(12));
  rc.ActivateAsync();
  EXPECT_EQ(rc.GetValue("A").StringValue(), "1");
  clock->Advance(eng::TimeSpan::FromHours(2));
  rc.FetchAsync(eng::TimeSpan::FromHours(12));
  rc.ActivateAsync();
  EXPECT_EQ(rc.GetValue("A").StringValue(), "2");
}

TEST_F(LocalRemoteConfigTest, MalformedFileFailsTheFetchAndKeepsTheActiveValues) {
  fb::LocalRemoteConfig rc(dir.string());
  WriteFile(R"({"A": 1})");
  rc.FetchAsync(eng::TimeSpan::Zero());
  rc.ActivateAsync();
  WriteFile(R"({"A": 2,)");
  eng::LogCapture log;
  auto fetch = rc.FetchAsync(eng::TimeSpan::Zero());
  EXPECT_TRUE(fetch->IsFaulted());
  EXPECT_TRUE(log.Contains("remote_config.json is ignored", eng::LogLevel::Error));
  EXPECT_EQ(rc.Info().lastFetchStatus, fb::LastFetchStatus::Failure);
  EXPECT_EQ(rc.Info().lastFetchFailureReason, fb::FetchFailureReason::Error);
  rc.ActivateAsync();
  EXPECT_EQ(rc.GetValue("A").StringValue(), "1");
}

TEST_F(LocalRemoteConfigTest, NoFileIsAnEmptySuccessfulFetch) {
  fb::LocalRemoteConfig rc(dir.string());
  auto fetch = rc.FetchAsync(eng::TimeSpan::Zero());
  EXPECT_TRUE(fetch->IsCompletedSuccessfully());
  EXPECT_TRUE(rc.Keys().empty());
}

TEST_F(LocalRemoteConfigTest, UnsafeAddressIsRefused) {
  fb::LocalRemoteConfig rc(dir.string());
  eng::LogCapture log;
  rc.SetFetchAddress("http://example.org/rc.json");
  EXPECT_EQ(rc.fetchAddress(), "");
  EXPECT_TRUE(log.Contains("must use https", eng::LogLevel::Error));
}

#ifdef WORDGAME_HAVE_HTTPLIB
TEST_F(LocalRemoteConfigTest, EndpointValuesWithTheFileOnTop) {
  testing_net::LoopbackServer server;
  ASSERT_TRUE(server.ok());
  server.server().Get("/rc", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"A":"endpoint","B":"endpoint"})", "application/json");
  });
  server.server().Get("/bad", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>", "text/html");
  });
  server.server().Get("/down", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  server.Start();

  auto fetchWith = [&](const std::string& path) {
    fb::LocalRemoteConfig rc(dir.string());
    rc.SetFetchAddress(server.Url(path));
    auto fetch = rc.FetchAsync(eng::TimeSpan::Zero());
    for (int i = 0; i < 5000 && !fetch->isDone(); ++i) {
      engine.Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(fetch->isDone());
    rc.ActivateAsync();
    return std::make_pair(fetch->status(), std::make_pair(rc.GetValue("A").StringValue(), rc.GetValue("B").StringValue()));
  };

  WriteFile(R"({"A":"file"})");
  auto ok = fetchWith("/rc");
  EXPECT_EQ(ok.first, fb::TaskStatus::Completed);
  EXPECT_EQ(ok.second.first, "file");
  EXPECT_EQ(ok.second.second, "endpoint");

  eng::LogCapture log;
  EXPECT_EQ(fetchWith("/bad").first, fb::TaskStatus::Faulted);
  EXPECT_EQ(fetchWith("/down").first, fb::TaskStatus::Faulted);
  EXPECT_EQ(fetchWith("/down").second.first, "");
  EXPECT_TRUE(log.Contains("Remote config: fetch failed", eng::LogLevel::Warning));
}
#endif

TEST(FakeRemoteConfigTest, HeldTasksEndWhenReleased) {
  eng::Engine engine;
  fb::FakeRemoteConfig rc;
  rc.SetRemoteValue("K", "v");
  rc.SetHoldTasks(true);
  auto fetch = rc.FetchAsync(eng::TimeSpan::FromHours(12));
  EXPECT_FALSE(fetch->isDone());
  EXPECT_EQ(rc.lastCacheExpiration, eng::TimeSpan::FromHours(12));
  rc.ReleaseTasks();
  EXPECT_TRUE(fetch->IsCompletedSuccessfully());
  rc.SetHoldTasks(false);
  rc.SetFetchOutcome(fb::FakeRemoteConfig::Outcome::Cancel);
  EXPECT_TRUE(rc.FetchAsync(eng::TimeSpan::Zero())->IsCanceled());
  EXPECT_TRUE(rc.ActivateAsync()->Result());
  EXPECT_EQ(rc.GetValue("K").StringValue(), "v");
}

}  // namespace
