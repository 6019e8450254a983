// Runs the real executable the way ./play does when there is no display.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/damaged_resources.h"
#include "tests/app/run_game.h"

namespace {

using testing_app::RunGame;

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a case of a table
    dir = std::filesystem::temp_directory_path() /
          ("wordgame-e2e-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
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

// What the game cannot be played without (the level database, the interface font, the two string
// tables and the save settings) is checked by its content: missing, empty, cut short or garbage, the
// run stops at once with one message naming it (and, with a display, a message box) and exit code 3,
// instead of a menu whose Play does nothing, screens of raw keys or a game that saves nothing.
using testing_app::Damage;
using testing_app::ResourcesWith;

struct EssentialCase {
  const char* name;
  const char* file;  // relative to the resources folder
  Damage damage;
  const char* named;  // how the message names the asset
};

class EssentialAssetTest : public HeadlessRunTest, public ::testing::WithParamInterface<EssentialCase> {};

TEST_P(EssentialAssetTest, StopsTheRunWithOneMessageAndExitCodeThree) {
  const EssentialCase& c = GetParam();
  const auto resources = ResourcesWith(dir / "resources", c.file, c.damage);
  std::filesystem::create_directories(dir / "data");
  const std::string cmd = std::string(WORDGAME_BINARY) + " --headless --frames 30 --data-dir " + (dir / "data").string() +
                          " --resources " + resources.string() + " 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  const int status = pclose(p);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3) << out;
  const std::string expected = std::string("wordgame: The game cannot start: ") + c.named +
                               (c.damage == Damage::Missing ? " is missing from " : " is damaged: ");
  EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one message and nothing else: " << out;
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "ProfileFile.dat")) << "the game did not start";
}

#define ESSENTIAL_CASES(Name, file, named)                                          \
  EssentialCase{Name "Missing", file, Damage::Missing, named},                      \
      EssentialCase{Name "Empty", file, Damage::Empty, named},                      \
      EssentialCase{Name "Truncated", file, Damage::Truncated, named},              \
      EssentialCase{Name "Garbage", file, Damage::Garbage, named}

INSTANTIATE_TEST_SUITE_P(
    Assets, EssentialAssetTest,
    ::testing::Values(ESSENTIAL_CASES("LevelDatabase", "BBDD/BBDD.txt", "the level database (BBDD/BBDD)"),
                      ESSENTIAL_CASES("Font", "fonts/DejaVuSans.ttf", "the interface font (fonts/DejaVuSans.ttf)"),
                      ESSENTIAL_CASES("TemplateTable", "Localization_Template.csv", "the string table (Localization_Template)"),
                      ESSENTIAL_CASES("ChildTable", "Localization_Child.csv", "the string table (Localization_Child)"),
                      ESSENTIAL_CASES("SaveSettings", "SaveSettings.json", "the save settings file (SaveSettings)")),
    [](const ::testing::TestParamInfo<EssentialCase>& info) { return std::string(info.param.name); });

// A level database that reads but holds nothing to play stops the run as a damaged one does.
TEST_F(HeadlessRunTest, ALevelDatabaseWithoutAPlayableLevelStopsTheRun) {
  const auto resources = ResourcesWith(dir / "resources", "BBDD/BBDD.txt", Damage::Empty);
  std::filesystem::create_directories(dir / "data");
  std::ofstream(resources / "BBDD" / "BBDD.txt") << "@BBDD\t1\n@TABLE\tDicTable_BBDD\tDICT_EN\tEN\t1\nsol\n"
                                                   "@TABLE\tLevelWordsTable_BBDD\tLEVELWORDS_EN\tEN\t1\n7\tsol\n@END\n";
  auto r = RunGame("--headless --frames 30 --data-dir " + (dir / "data").string() + " --resources " + resources.string());
  EXPECT_EQ(r.code, 3) << r.out;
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
