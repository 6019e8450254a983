// End to end, headless: the autoplay harness plays levels through the real game flow from an empty
// data folder, a second run goes on from the next level, and a quit mid-level is resumed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/run_game.h"

namespace {

using Result = testing_app::GameRun;
using testing_app::RunGame;

int Field(const std::string& line, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(line, m, std::regex("(^| )" + name + "=(-?[0-9]+)"))) return -1000;
  return std::stoi(m[2]);
}

std::vector<std::string> LevelLines(const Result& r) {
  std::vector<std::string> out;
  for (auto& l : r.lines)
    if (l.rfind("level=", 0) == 0) out.push_back(l);
  return out;
}

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a case of a table
    dir = std::filesystem::temp_directory_path() / ("wordgame-autoplay-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Args(int levels) const {
    return "--headless --seed 3 --autoplay " + std::to_string(levels) + " --data-dir " + dir.string();
  }
  std::filesystem::path dir;
};

TEST_F(AutoplayTest, FiveLevelsFromAnEmptyFolderThenTheSixthContinues) {
  Result first = RunGame(Args(5));
  ASSERT_EQ(first.code, 0) << first.out;
  ASSERT_FALSE(first.lines.empty());
  EXPECT_EQ(first.lines.front(), "start level=1 found=0");
  auto levels = LevelLines(first);
  ASSERT_EQ(levels.size(), 5u) << first.out;
  int exp = 0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Field(levels[i], "level"), i + 1) << levels[i];
    EXPECT_GT(Field(levels[i], "words"), 0) << levels[i];
    EXPECT_EQ(Field(levels[i], "found"), Field(levels[i], "words")) << levels[i];
    EXPECT_GE(Field(levels[i], "coins"), 0) << levels[i];
    EXPECT_GE(Field(levels[i], "drags"), Field(levels[i], "words")) << "one drag per word at least: " << levels[i];
    EXPECT_EQ(Field(levels[i], "strays"), 0) << levels[i];
    exp = Field(levels[i], "exp") + 100 * (Field(levels[i], "rank") - 1);
  }
  EXPECT_EQ(exp, 5 * 20) << "the shipped experience per level and per rank";
  const std::string& status = first.lines.back();
  EXPECT_EQ(Field(status, "level"), 6) << status;
  EXPECT_NE(status.find(" session=playing"), std::string::npos) << status;

  Result second = RunGame(Args(1));
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_EQ(second.lines.front(), "start level=6 found=0");
  auto next = LevelLines(second);
  ASSERT_EQ(next.size(), 1u) << second.out;
  EXPECT_EQ(Field(next[0], "level"), 6);
  EXPECT_GE(Field(next[0], "coins"), Field(levels[4], "coins")) << "the balance was kept";
  EXPECT_EQ(Field(second.lines.back(), "level"), 7);
}

// Whatever height the ad network reports for its banner, the first levels play by drags as they do
// without one (banners due from the first level here; the second level shows one when it fits).
class BannerHeightAutoplay : public AutoplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(BannerHeightAutoplay, TheFirstLevelsPlayByDrags) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ads_script.json") << R"({"banner":{"bannerHeight":)" << GetParam() << "}}";
  std::ofstream(dir / "remote_config.json") << R"({"THRLVL_BANNER":0})";
  Result r = RunGame(Args(2));
  ASSERT_EQ(r.code, 0) << r.out;
  auto levels = LevelLines(r);
  ASSERT_EQ(levels.size(), 2u) << r.out;
  for (const auto& level : levels) {
    EXPECT_EQ(Field(level, "found"), Field(level, "words")) << level;
    EXPECT_EQ(Field(level, "strays"), 0) << level;
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, BannerHeightAutoplay, ::testing::Values(0, 150, 400, 10000),
                         [](const ::testing::TestParamInfo<int>& info) { return "Dp" + std::to_string(info.param); });

TEST_F(AutoplayTest, AQuitMidLevelIsResumedWithTheWordsFoundBefore) {
  Result first = RunGame(Args(1), "WORDGAME_AUTOPLAY_QUIT_AFTER_WORDS=1");
  ASSERT_EQ(first.code, 0) << first.out;
  const std::string& status = first.lines.back();
  EXPECT_EQ(Field(status, "level"), 2) << status;
  EXPECT_NE(status.find(" session=playing"), std::string::npos) << status;

  Result again = RunGame(Args(1));
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(again.lines.front(), "start level=2 found=1");
  auto levels = LevelLines(again);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(Field(levels[0], "level"), 2);
  EXPECT_EQ(Field(levels[0], "found"), Field(levels[0], "words"));
}

// SIGTERM (timeout, a service manager), SIGINT (Ctrl-C) or SIGHUP (the terminal closed) during
// autoplay: the run stops at the next frame and quits as a player does, so the level in play is saved
// and the next run resumes it.
TEST_F(AutoplayTest, AStopSignalEndsTheRunAndTheLevelInPlayIsSaved) {
  for (const char* signal : {"TERM", "INT", "HUP"}) {
    SCOPED_TRACE(std::string("SIG") + signal);
    std::filesystem::remove_all(dir);
    Result stopped = RunGame(Args(100000), std::string("timeout --preserve-status -s ") + signal + " 4");
    ASSERT_EQ(stopped.code, 0) << stopped.out;
    ASSERT_FALSE(stopped.lines.empty());
    const std::string& status = stopped.lines.back();
    ASSERT_NE(status.find(" save=ok"), std::string::npos) << status;
    int lastPlayed = 0;
    for (const auto& l : LevelLines(stopped)) lastPlayed = std::max(lastPlayed, Field(l, "level"));

    Result again = RunGame(Args(1));
    ASSERT_EQ(again.code, 0) << again.out;
    const int start = Field(again.lines.front(), "level");
    if (status.find(" session=playing") != std::string::npos) {
      EXPECT_EQ(start, Field(status, "level")) << "the level in play is resumed: " << status;
    } else {
      // Stopped between two levels: the levels played are kept, the next one starts.
      EXPECT_GT(start, lastPlayed) << status;
    }
  }
}

// The ad rhythm of the shipped defaults: no interstitial within the first cool-down (180 s of play),
// then at most one per 90 s, each at a level's start; the next run, resuming the unfinished level of a
// player past level 10, shows the start ad on the loading screen before any interstitial. The hi-tier
// unit never fills here, so the static and video units show.
TEST_F(AutoplayTest, InterstitialsKeepTheirCoolDownsAndAResumedLevelGetsTheStartAd) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ads_script.json") << R"({"units":{"SIM-INTERSTITIAL-HITIER":{"fill":[false]}}})";
  // The calls of each run in ads.jsonl (a run starts with the service's start).
  auto runs = [this] {
    std::vector<std::vector<nlohmann::json>> out;
    std::ifstream in(dir / "ads.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_object() || !j.contains("call")) continue;
      if (j["call"] == "InitializeSdk") out.emplace_back();
      if (!out.empty()) out.back().push_back(j);
    }
    return out;
  };
  Result first = RunGame(Args(30));
  ASSERT_EQ(first.code, 0) << first.out;
  ASSERT_EQ(LevelLines(first).size(), 30u) << first.out;
  std::vector<double> shows;
  auto played = runs();
  ASSERT_EQ(played.size(), 1u);
  for (auto& j : played[0])
    if (j["call"] == "Show_interstitial") shows.push_back(j["t"].get<double>());
  ASSERT_FALSE(shows.empty()) << "30 levels outlast the first cool-down";
  EXPECT_GE(shows[0], 180.0);
  for (size_t i = 1; i < shows.size(); ++i) EXPECT_GE(shows[i] - shows[i - 1], 90.0);

  Result second = RunGame(Args(1));
  ASSERT_EQ(second.code, 0) << second.out;
  ASSERT_EQ(LevelLines(second).size(), 1u) << second.out;
  played = runs();
  ASSERT_EQ(played.size(), 2u);
  std::vector<std::string> fullWindow;
  for (auto& j : played[1]) {
    const std::string call = j["call"];
    if (call.rfind("Show_", 0) == 0 && call != "ShowBanner") fullWindow.push_back(call);
  }
  EXPECT_EQ(fullWindow, std::vector<std::string>{"Show_appOpen"}) << "the start ad, and no interstitial within its cool-down";
}

}  // namespace
