#include "platform/firebase/analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"

namespace {

namespace fb = platform::firebase;

TEST(LocalAnalyticsTest, OneTypedJsonObjectPerLine) {
  eng::Engine engine;
  auto dir = std::filesystem::temp_directory_path() / ("analytics_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  fb::LocalAnalytics analytics(dir.string());
  EXPECT_FALSE(std::filesystem::exists(analytics.path()));

  analytics.LogEvent("Game_en");
  analytics.LogEvent("Hint", {{"level", 7}, {"where", "board \"top\""}, {"value", 0.25}});
  analytics.LogScreenView("en_Game_0012", "GameFlow");

  std::ifstream in(analytics.path());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "{\"name\":\"Game_en\",\"params\":{}}\n"
            "{\"name\":\"Hint\",\"params\":{\"level\":7,\"where\":\"board \\\"top\\\"\",\"value\":0.25}}\n"
            "{\"name\":\"screen_view\",\"params\":{\"screen_name\":\"en_Game_0012\",\"screen_class\":\"GameFlow\"}}\n");

  auto events = fb::ParseAnalyticsLog(text.str() + "garbage\n");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1], (fb::AnalyticsEvent{"Hint", {{"level", 7}, {"where", "board \"top\""}, {"value", 0.25}}}));
  std::filesystem::remove_all(dir);
}

}  // namespace
