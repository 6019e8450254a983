// Runs the real executable the way ./play does when there is no display.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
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

// Without the level database or the interface font the game cannot be played: the run stops at once
// with one message naming what is missing (and, with a display, a message box) instead of a menu
// whose Play does nothing or screens without a text.
TEST_F(HeadlessRunTest, MissingEssentialAssetsStopTheRunWithOneMessage) {
  namespace fs = std::filesystem;
  struct Case {
    const char* left_out;
    const char* named;
  };
  for (const Case c : {Case{"BBDD", "the level database (BBDD/BBDD)"}, Case{"fonts", "the interface font"}}) {
    const fs::path resources = dir / (std::string("resources-without-") + c.left_out);
    fs::create_directories(resources);
    for (const auto& entry : fs::directory_iterator(WORDGAME_RESOURCES_DIR))
      if (entry.path().filename() != c.left_out) fs::create_symlink(entry.path(), resources / entry.path().filename());
    const std::string cmd = std::string(WORDGAME_BINARY) + " --headless --frames 30 --data-dir " + dir.string() +
                            " --resources " + resources.string() + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3) << out;
    EXPECT_NE(out.find(std::string("wordgame: The game cannot start: ") + c.named), std::string::npos) << out;
    EXPECT_EQ(out.find("status:"), std::string::npos) << "the game did not start: " << out;
  }
}

TEST_F(HeadlessRunTest, BadOptionGivesUsageAndExitCodeTwo) {
  auto r = RunGame("--no-such-option");
  EXPECT_EQ(r.code, 2);
  auto help = RunGame("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: wordgame"), std::string::npos);
  EXPECT_NE(help.out.find("4 the game is already running with this data folder"), std::string::npos) << help.out;
  // A language the game does not have: the languages it has are named.
  auto lang = RunGame("--headless --gallery " + (dir / "shots").string() + " --lang XX", "", true);
  EXPECT_EQ(lang.code, 2) << lang.out;
  EXPECT_NE(lang.out.find("wordgame: --lang XX: not a language of the game; the languages are EN, ES, FR, DE"),
            std::string::npos)
      << lang.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "shots")) << "nothing was rendered";
}

}  // namespace
