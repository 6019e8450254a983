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
  auto run = testing_app::RunGame("--headless --gallery " + dir.string() + " --screens consent,consent-form,cookies");
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("3 written, 0 failed"), std::string::npos) << run.out;
  std::filesystem::remove_all(dir);
}

// Every text of every gallery screen, laid out in each shipped language after a change from English
// (as a player changes it in Settings), shows whole and in that language; a fault names the key, the
// language and the screen.
class GalleryTextFit : public ::testing::TestWithParam<const char*> {};

TEST_P(GalleryTextFit, EveryScreenShowsItsTextsWholeAndTranslated) {
  auto run = testing_app::RunGame(std::string("--headless --check-text-fit --lang ") + GetParam());
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find(" 0 faults, 0 not shown"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryTextFit, ::testing::Values("EN", "ES", "FR", "DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
