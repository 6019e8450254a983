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

}  // namespace
