// The running environment of the real executable: a data folder belongs to one running game, a
// folder that cannot be used stops the run at once, and a start without a display runs headless.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app/run_game.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_app::RunGame;

constexpr int kAlreadyRunning = 4;
constexpr int kUsage = 2;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("wordgame-folder-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Every file of the folder with its bytes and its modification time.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[entry.path().filename().string()] =
          bytes.str() + "@" + std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
    }
    return files;
  }

  // Whether some process holds the folder's lock now.
  bool LockHeldElsewhere() const {
    const int fd = open((dir / "wordgame.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
  }

  fs::path dir;
};

TEST_F(DataFolderTest, ASecondGameOnAHeldFolderIsRefusedAndTouchesNothing) {
  ASSERT_EQ(RunGame("--headless --frames 60 --seed 1 --data-dir " + dir.string()).code, 0);
  const auto before = Snapshot();
  ASSERT_TRUE(before.count("ProfileFile.dat")) << "a first run left a profile";
  // This test holds the folder as a running game would.
  const int fd = open((dir / "wordgame.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  struct Case {
    const char* name;
    std::string args;
    std::string env;
  };
  for (const Case& c : {Case{"headless", "--headless --frames 30", ""},
                        Case{"autoplay", "--headless --autoplay 1", ""},
                        Case{"a window run", "--frames 30", "env -u DISPLAY -u WAYLAND_DISPLAY"},
                        Case{"a notification start", "--headless --frames 30 --notification-payload "
                                                     "'{\"type\":\"Notification_1\",\"deliveryTime\":1,\"behaviour\":0}'",
                             ""}}) {
    SCOPED_TRACE(c.name);
    auto r = RunGame(c.args + " --data-dir " + dir.string(), c.env, true);
    EXPECT_EQ(r.code, kAlreadyRunning) << r.out;
    EXPECT_NE(r.out.find("wordgame: The game is already running with this data folder (" + dir.string() + ")."),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("status:"), std::string::npos) << "the game did not start: " << r.out;
    EXPECT_EQ(Snapshot(), before) << "no file of the folder was touched";
  }
  close(fd);
  auto free = RunGame("--headless --frames 30 --data-dir " + dir.string());
  EXPECT_EQ(free.code, 0) << "released, the folder is the next game's: " << free.out;
}

// A real game holds the folder while it runs; killed, it leaves nothing that keeps the next one out.
TEST_F(DataFolderTest, TheLockGoesWithAKilledGame) {
  const std::string folder = dir.string();
  std::vector<std::string> args = {WORDGAME_BINARY, "--headless", "--seed", "1", "--data-dir", folder};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Until the first game has taken the folder (bounded: a minute).
  for (int i = 0; i < 600 && !(LockHeldElsewhere() && fs::exists(dir / "ProfileFile.dat")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(LockHeldElsewhere()) << "the running game holds its folder";

  auto second = RunGame("--headless --autoplay 1 --data-dir " + folder);
  EXPECT_EQ(second.code, kAlreadyRunning) << second.out;

  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(LockHeldElsewhere());
  auto next = RunGame("--headless --autoplay 1 --seed 1 --data-dir " + folder);
  EXPECT_EQ(next.code, 0) << next.out;
  EXPECT_NE(next.out.find(" save=ok"), std::string::npos) << next.out;
}

// A data folder that cannot be used is a usage error at the start, before anything is played or
// written, rather than a whole run whose saves all fail.
TEST_F(DataFolderTest, AnUnusableDataFolderIsAUsageError) {
  const fs::path file = dir / "a-file";
  std::ofstream(file) << "kept";
  struct Case {
    const char* name;
    std::string folder;
  };
  for (const Case& c : {Case{"a file", file.string()}, Case{"the null device", "/dev/null"},
                        Case{"a folder under a file", (file / "data").string()},
                        Case{"a name too long", (dir / std::string(300, 'x')).string()}}) {
    SCOPED_TRACE(c.name);
    auto r = RunGame("--headless --frames 30 --data-dir " + c.folder, "", true);
    EXPECT_EQ(r.code, kUsage) << r.out;
    EXPECT_NE(r.out.find("wordgame: The data folder " + c.folder + " cannot be used: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("status:"), std::string::npos) << r.out;
  }
  std::ifstream in(file);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "kept");
}

// Without a display SDL would open a window nobody sees (its offscreen or dummy driver) and draw every
// frame into it; the run is headless instead, and says so in one line.
TEST_F(DataFolderTest, WithoutADisplayTheRunIsHeadlessAndSaysSo) {
  struct Case {
    const char* name;
    const char* env;
  };
  for (const Case& c : {Case{"no display variable", "env -u DISPLAY -u WAYLAND_DISPLAY"},
                        Case{"a display that does not answer", "env -u WAYLAND_DISPLAY DISPLAY=:987"},
                        Case{"the offscreen video driver", "env SDL_VIDEODRIVER=offscreen"},
                        Case{"the dummy video driver", "env SDL_VIDEODRIVER=dummy"}}) {
    SCOPED_TRACE(c.name);
    auto r = RunGame("--frames 30 --seed 1 --data-dir " + dir.string(), c.env, true);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("; running headless\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Window: "), std::string::npos) << "no window was opened: " << r.out;
    EXPECT_NE(r.out.find(" frames=30"), std::string::npos) << r.out;
  }
}

// The gallery ends at a stop signal, between two screens, as every run that steps the game does.
TEST_F(DataFolderTest, TheGalleryStopsAtASignal) {
  auto r = RunGame("--headless --gallery " + (dir / "shots").string(), "timeout --preserve-status -s TERM 2", true);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("gallery: stopped by a signal"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("written, stopped"), std::string::npos) << r.out;
}

}  // namespace
