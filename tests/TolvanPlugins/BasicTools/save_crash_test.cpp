// A process killed at any moment while saving leaves a pair of files from which the last or the
// previous save loads, never a fresh object.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/random.h"
#include "tests/TolvanPlugins/BasicTools/save_test_support.h"

using savetest::SaveWorld;

namespace {

// The child saves counter values start, start+1, ... for ever, telling the parent on `out` before
// ("a <n>") and after ("s <n>") each save.
[[noreturn]] void SaveForever(int out, int start) {
  savetest::Profile p;
  for (int i = 0; i < 300; ++i) p.history.push_back("level " + std::to_string(i) + " played and won with all its words");
  for (int n = start;; ++n) {
    p.counter = n;
    std::string before = "a " + std::to_string(n) + "\n";
    if (write(out, before.data(), before.size()) < 0) _exit(2);
    p.Save();
    std::string after = "s " + std::to_string(n) + "\n";
    if (write(out, after.data(), after.size()) < 0) _exit(2);
  }
}

struct Progress {
  int announced = 0;  // the save being written, or the last one written
  int saved = 0;      // the last save that returned
};

void ReadMessages(int fd, Progress& progress, std::string& pending, bool untilFirstSave) {
  char buffer[4096];
  while (true) {
    if (untilFirstSave && progress.saved > 0) return;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    pending.append(buffer, static_cast<size_t>(n));
    size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      int value = std::stoi(line.substr(2));
      if (line[0] == 'a') progress.announced = value;
      if (line[0] == 's') progress.saved = value;
    }
  }
}

TEST(SaveCrashTest, KilledWhileSavingLoadsTheLastOrThePreviousSave) {
  SaveWorld w;
  eng::Random random(20240501);
  int next = 1;
  const int rounds = 40;
  int interrupted = 0, tookUnannounced = 0;
  for (int round = 0; round < rounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      SaveForever(pipeFds[1], next);
    }
    close(pipeFds[1]);
    Progress progress;
    std::string pending;
    ReadMessages(pipeFds[0], progress, pending, /*untilFirstSave=*/true);
    ASSERT_GT(progress.saved, 0) << "the child saved nothing";
    // Kill at a moment drawn from the run's generator: anywhere within the next few saves.
    std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, 4000)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ReadMessages(pipeFds[0], progress, pending, /*untilFirstSave=*/false);
    close(pipeFds[0]);

    savetest::Profile loaded = savetest::Profile().Load();
    ASSERT_TRUE(loaded.FirstSave) << "round " << round << ": a fresh object after a kill";
    EXPECT_TRUE(loaded.counter == progress.saved || loaded.counter == progress.announced)
        << "round " << round << ": loaded " << loaded.counter << ", last saved " << progress.saved
        << ", being saved " << progress.announced;
    EXPECT_EQ(loaded.history.size(), 300u);
    if (progress.announced != progress.saved) ++interrupted;
    if (progress.announced != progress.saved && loaded.counter == progress.announced) ++tookUnannounced;
    next = loaded.counter + 1;
  }
  // How often a kill fell inside a save, and how often that save was already whole (for the log).
  RecordProperty("killed_while_saving", interrupted);
  RecordProperty("unreported_save_loaded", tookUnannounced);
  RecordProperty("files_moved_aside", static_cast<int>(w.FilesContaining(".corrupt-").size()));
}

}  // namespace
