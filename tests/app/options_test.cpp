#include <gtest/gtest.h>

#include "app/options.h"

namespace {

struct Case {
  std::vector<std::string> args;
  bool ok;
  std::string error_part;
};

TEST(OptionsTest, ParsesOrRejectsWithAClearMessage) {
  const Case cases[] = {
      {{}, true, ""},
      {{"--headless", "--frames", "120", "--seed", "7", "--data-dir", "/tmp/x"}, true, ""},
      {{"--frames"}, false, "--frames needs"},
      {{"--frames", "-3"}, false, "whole number"},
      {{"--frames", "12x"}, false, "'12x'"},
      {{"--seed", "abc"}, false, "--seed"},
      {{"--bogus"}, false, "unknown option '--bogus'"},
      {{"--screenshot"}, false, "file name"},
      {{"--gallery"}, false, "--gallery needs a folder"},
      {{"--gallery", "/tmp/g", "--screens", "a,b", "--lang", "ES"}, true, ""},
      {{"--notification-payload", R"({"type":"coins","behaviour":1})"}, true, ""},
      {{"--notification-payload", "{oops"}, false, "--notification-payload: not valid JSON"},
      {{"--notification-payload"}, false, "needs a notification payload"},
  };
  for (const auto& c : cases) {
    auto r = app::ParseOptions(c.args);
    EXPECT_EQ(r.error.empty(), c.ok) << (c.args.empty() ? "(none)" : c.args[0]) << ": " << r.error;
    if (!c.ok) {
      EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
    }
  }
  auto r = app::ParseOptions({"--headless", "--frames", "120", "--seed", "7", "--data-dir", "/tmp/x"});
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_EQ(r.options.seed.value_or(0), 7u);
  EXPECT_EQ(r.options.data_dir, "/tmp/x");

  auto g = app::ParseOptions({"--gallery", "/tmp/g", "--screens", "level,,win", "--lang", "ES"});
  EXPECT_EQ(g.options.gallery_dir, "/tmp/g");
  EXPECT_EQ(g.options.gallery_screens, (std::vector<std::string>{"level", "win"}));
  EXPECT_EQ(g.options.lang, "ES");
}

}  // namespace
