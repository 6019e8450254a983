#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/app/run_game.h"

namespace {

// The gallery writes the screens it was asked for and reports a name it does not know.
TEST(GalleryTest, WritesAskedScreensAndRefusesUnknownNames) {
  const auto dir = std::filesystem::temp_directory_path() / ("wordgame-gallery-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  auto ok = testing_app::RunGame("--headless --gallery " + dir.string() + " --screens splash");
  EXPECT_EQ(ok.code, 0) << ok.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "splash.png"));
  EXPECT_NE(ok.out.find("1 written, 0 failed"), std::string::npos) << ok.out;

  auto bad = testing_app::RunGame("--headless --gallery " + dir.string() + " --screens no-such-screen");
  EXPECT_EQ(bad.code, 1) << bad.out;
  EXPECT_NE(bad.out.find("0 written, 1 failed"), std::string::npos) << bad.out;
  std::filesystem::remove_all(dir);
}

TEST(GalleryTest, ConsentScreensRender) {
  const auto dir = std::filesystem::temp_directory_path() / "wordgame-gallery-consent-test";
  std::filesystem::remove_all(dir);
  auto run = testing_app::RunGame("--headless --gallery " + dir.string() +
                                  " --screens consent,consent-ccpa,consent-form,consent-form-options,cookies");
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("5 written, 0 failed"), std::string::npos) << run.out;
  std::filesystem::remove_all(dir);
}

// The screens that stage a player's moment show it as the player would meet it, each screen checking
// its own state (the words found spelt from the wheel, the pointer on the prize paid, fewer coins
// than the price, the prices asked, the tall screen's size), and none drawn over the swipe guide.
TEST(GalleryTest, StagedScreensShowThePlayersMoment) {
  const auto dir = std::filesystem::temp_directory_path() / ("wordgame-gallery-staged-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  for (const char* lang : {"EN", "DE"}) {
    auto run = testing_app::RunGame("--headless --gallery " + dir.string() + " --lang " + lang +
                                    " --screens hidden-list,roulette-claim,currency-ads,chest,help-prices,"
                                    "help-prices-4,level-tall,toast,toast-no-video,dialog,level-start");
    EXPECT_EQ(run.code, 0) << lang << "\n" << run.out;
    EXPECT_NE(run.out.find("11 written, 0 failed"), std::string::npos) << lang << "\n" << run.out;
  }
  std::filesystem::remove_all(dir);
}

// Every text of every gallery screen, laid out in each shipped language after a change from English
// (as a player changes it in Settings), reads whole (nothing over it, inside its pill), from the
// string tables and in that language, and every key of the tables is on some screen or named as met
// elsewhere. A fault fails, naming the key, the language and the screens.
class GalleryTextFit : public ::testing::TestWithParam<const char*> {};

TEST_P(GalleryTextFit, EveryScreenShowsItsTextsWholeAndTranslated) {
  auto run = testing_app::RunGame(std::string("--headless --check-text-fit --lang ") + GetParam());
  EXPECT_NE(run.out.find(" 0 not shown"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" 0 faults,"), std::string::npos) << run.out;
  for (const std::string& line : run.lines) {
    const std::string prefix = "text-fit: ";
    if (line.rfind(prefix, 0) != 0 || line.find(" screens checked, ") != std::string::npos ||
        line.find(" is not looked for on a screen: ") != std::string::npos)
      continue;
    ADD_FAILURE() << line;
  }
  EXPECT_GT(run.lines.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryTextFit, ::testing::Values("EN", "ES", "FR", "DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
