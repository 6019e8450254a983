// Runs the real executable the way ./play does when there is no display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/run_game.h"

namespace {

using testing_app::RunGame;

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("wordgame-e2e-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(HeadlessRunTest, RunsTheFramesAndPrintsTheStatusLine) {
  auto r = RunGame("--headless --frames 30 --seed 1 --data-dir " + dir.string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("status:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" frames=30"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" scene="), std::string::npos) << r.out;
}

TEST_F(HeadlessRunTest, TheStatusLineSaysWhetherTheLastSavesFailed) {
  auto ok = RunGame("--headless --frames 30 --seed 1 --data-dir " + dir.string());
  EXPECT_NE(ok.out.find(" save=ok"), std::string::npos) << ok.out;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "temp_ProfileFile.dat");  // the profile cannot be written
  auto failed = RunGame("--headless --frames 30 --seed 1 --data-dir " + dir.string());
  EXPECT_EQ(failed.code, 0) << failed.out;
  EXPECT_NE(failed.out.find(" save=failed"), std::string::npos) << failed.out;
}

TEST_F(HeadlessRunTest, BadOptionGivesUsageAndExitCodeTwo) {
  auto r = RunGame("--no-such-option");
  EXPECT_EQ(r.code, 2);
  auto help = RunGame("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: wordgame"), std::string::npos);
}

}  // namespace
