// Runs the real executable the way ./play does when there is no display.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
  int code;
  std::string out;
};

Result RunGame(const std::string& args) {
  std::string cmd = std::string(WORDGAME_BINARY) + " " + args + " 2>/dev/null";
  Result r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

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

TEST_F(HeadlessRunTest, BadOptionGivesUsageAndExitCodeTwo) {
  auto r = RunGame("--no-such-option");
  EXPECT_EQ(r.code, 2);
  auto help = RunGame("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: wordgame"), std::string::npos);
}

}  // namespace
