// Files a player or a script can put in the game's way are read and replaced only when they are
// regular files: a FIFO at any of them must neither block the game nor be replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/texture2d.h"
#include "platform/ads/simulated_network.h"
#include "platform/consent/consent_form.h"
#include "platform/firebase/analytics.h"
#include "platform/firebase/remote_config.h"
#include "platform/notifications/local_notifications.h"
#include "tests/platform/held_fifo.h"

namespace {

namespace fs = std::filesystem;
namespace fb = platform::firebase;

class OutsideFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("outside_files_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Paths::SetPersistentDataPath(dir.string());
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Fifo(const std::string& name) {
    const std::string path = (dir / name).string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
  }

  eng::Engine engine;
  fs::path dir;
};

TEST_F(OutsideFiles, AFifoAtEachPathIsRefusedWithoutBlocking) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(const std::string& path)> use;  // returns: nothing waits for a writer
    const char* logged;
  };
  const Case cases[] = {
      {"remote values", fb::LocalRemoteConfig::kFileName,
       [](const std::string&) {
         fb::LocalRemoteConfig rc;
         auto fetch = rc.FetchAsync(eng::TimeSpan::Zero());
         EXPECT_TRUE(fetch->IsFaulted());
       },
       "remote_config.json is ignored: not a regular file"},
      {"ad script", platform::ads::SimulatedAdNetwork::kScriptFileName,
       [](const std::string&) {
         const auto script = platform::ads::AdScript::LoadForRun();
         EXPECT_EQ(script.seed, platform::ads::AdScript().seed);
       },
       "not a regular file"},
      {"screenshot", "shot.png",
       [](const std::string& path) {
         std::string error;
         EXPECT_FALSE(eng::WritePng(path, eng::Texture2D(4, 4, eng::Color::white()), &error));
         EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = Fifo(c.file);
    eng::LogCapture log;
    c.use(path);
    EXPECT_TRUE(fs::is_fifo(path)) << c.name << ": the FIFO is left as it is";
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged, eng::LogLevel::Error)) << c.name;
    }
    fs::remove(path);
  }
}

struct WrittenFileCase {
  const char* name;
  const char* file;  // in the data folder
  std::function<void(const std::string& dir)> write;
  bool logged = true;  // the writer logs why; else it says so in its answer (checked by `write`)
};
void PrintTo(const WrittenFileCase& c, std::ostream* os) { *os << c.name; }

class FifoAtAWrittenFile : public OutsideFiles, public ::testing::WithParamInterface<WrittenFileCase> {};

TEST_P(FifoAtAWrittenFile, IsRefusedWithAWarningAndNothingIsWrittenIntoIt) {
  const std::string path = (dir / GetParam().file).string();
  testsupport::HeldFifo fifo(path);
  eng::LogCapture log;
  GetParam().write(dir.string());
  EXPECT_EQ(fifo.Written(), 0u);
  EXPECT_TRUE(fs::is_fifo(path)) << "the FIFO is left as it is";
  if (GetParam().logged) {
    EXPECT_TRUE(log.Contains("not a regular file")) << "a warning (or an error) says why";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FifoAtAWrittenFile,
    ::testing::Values(
        WrittenFileCase{"AdLog", platform::ads::SimulatedAdNetwork::kLogFileName,
                        [](const std::string& dir) {
                          platform::ads::AppendLogLine(dir + "/" + platform::ads::SimulatedAdNetwork::kLogFileName,
                                                       R"({"call":"Initialize"})");
                        }},
        WrittenFileCase{"AnalyticsLog", fb::LocalAnalytics::kFileName,
                        [](const std::string&) { fb::LocalAnalytics().LogEvent("level_start", {}); }},
        WrittenFileCase{"NotificationScheduleNeighbour", "notifications.json.tmp",
                        [](const std::string&) {
                          platform::notifications::DesktopNotificationService service(
                              std::make_shared<platform::notifications::LogPresenter>());
                          platform::notifications::LocalNotification n;
                          n.id = 1;
                          n.deliveryTime = eng::DateTime(2030, 1, 1, 9, 0, 0);
                          service.Schedule(n);
                        }},
        WrittenFileCase{"ConsentAnswerNeighbour", "consent_form.json.part",
                        [](const std::string&) {
                          EXPECT_FALSE(platform::consent::WriteStoredConsent({"consent", "1111111111"}));
                        }},
        WrittenFileCase{"ScreenshotNeighbour", "shot.png.part",
                        [](const std::string& dir) {
                          std::string error;
                          EXPECT_FALSE(eng::WritePng(dir + "/shot.png", eng::Texture2D(4, 4, eng::Color::white()), &error));
                          EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
                        },
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutsideFiles, ARegularFileIsStillReadAndReplaced) {
  std::ofstream(dir / fb::LocalRemoteConfig::kFileName) << R"({"A":"1"})";
  fb::LocalRemoteConfig rc;
  EXPECT_TRUE(rc.FetchAsync(eng::TimeSpan::Zero())->IsCompletedSuccessfully());
  const std::string shot = (dir / "shot.png").string();
  std::ofstream(shot) << "old";
  EXPECT_TRUE(eng::WritePng(shot, eng::Texture2D(4, 4, eng::Color::white())));
  eng::Texture2D back;
  EXPECT_TRUE(eng::ReadPng(shot, back));
  EXPECT_EQ(back.width, 4);
}

}  // namespace
