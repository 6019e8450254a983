#include "platform/notifications/local_notifications.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::notifications;

class RecordingPresenter : public NotificationPresenter {
 public:
  bool Show(int id, const std::string& title, const std::string& body) override {
    shown.push_back({id, title, body});
    return true;
  }
  std::vector<int> TakeClicks() override { return std::exchange(clicks, {}); }
  struct Shown {
    int id;
    std::string title, body;
  };
  std::vector<Shown> shown;
  std::vector<int> clicks;
};

class DesktopNotifications : public ::testing::Test {
 protected:
  DesktopNotifications() {
    eng::Log::SetConsole(false);
    char pattern[] = "/tmp/wordgame-nots-XXXXXX";
    folder = mkdtemp(pattern);
    presenter = std::make_shared<RecordingPresenter>();
    service = std::make_unique<DesktopNotificationService>(presenter, folder + "/notifications.json");
  }
  ~DesktopNotifications() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  nlohmann::json File() const {
    std::ifstream in(folder + "/notifications.json");
    return nlohmann::json::parse(in);
  }

  eng::Engine engine;
  std::string folder;
  std::shared_ptr<RecordingPresenter> presenter;
  std::unique_ptr<DesktopNotificationService> service;
  eng::DateTime t0{2024, 3, 1, 10, 0, 0, eng::DateTimeKind::Local};
};

TEST_F(DesktopNotifications, DueOnesShowOnceWhileInTheBackgroundAndAClickResumes) {
  LocalNotification n;
  n.id = 10;
  n.title = "Coins & more";
  n.body = "<b>free</b> coins";
  n.data = R"({"type":"coins"})";
  n.deliveryTime = t0.AddHours(2);
  service->Schedule(n);
  n.id = 20;
  n.deliveryTime = t0.AddHours(24);
  service->Schedule(n);
  auto file = File();
  ASSERT_EQ(file["notifications"].size(), 2u);
  EXPECT_EQ(file["notifications"][0]["id"], 10);
  EXPECT_EQ(file["notifications"][0]["payload"], R"({"type":"coins"})");

  service->Poll(t0.AddHours(3));
  EXPECT_TRUE(presenter->shown.empty()) << "in the foreground nothing is shown";
  service->OnBackground();
  service->Poll(t0.AddHours(1));
  EXPECT_TRUE(presenter->shown.empty()) << "not due yet";
  service->Poll(t0.AddHours(3));
  service->Poll(t0.AddHours(4));
  ASSERT_EQ(presenter->shown.size(), 1u);
  EXPECT_EQ(presenter->shown[0].title, "Coins & more");
  EXPECT_EQ(presenter->shown[0].body, "&lt;b&gt;free&lt;/b&gt; coins");
  EXPECT_EQ(File()["notifications"].size(), 1u);

  int raised = 0;
  service->OnClicked = [&raised] { ++raised; };
  presenter->clicks = {10, 99};  // 99 is not one of ours
  service->Poll(t0.AddHours(4));
  EXPECT_EQ(raised, 1);
  auto intent = service->TakeLastIntent();
  ASSERT_TRUE(intent.has_value());
  EXPECT_EQ(intent->id, 10);
  EXPECT_EQ(intent->data, R"({"type":"coins"})");
  EXPECT_FALSE(service->TakeLastIntent().has_value()) << "a click is handed out once";

  service->CancelAll();
  EXPECT_TRUE(File()["notifications"].empty());
}

struct PayloadCase {
  const char* name;
  const char* json;
  bool valid;
};

class LaunchPayloadCheck : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(LaunchPayloadCheck, AcceptsOnlyAWellFormedPayload) {
  EXPECT_EQ(PayloadError(GetParam().json).empty(), GetParam().valid) << PayloadError(GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, LaunchPayloadCheck,
    ::testing::Values(PayloadCase{"Full", R"({"type":"coins","deliveryTime":0,"hours":2,"behaviour":1})", true},
                      PayloadCase{"TypeOnly", R"({"type":"dailyGift"})", true},
                      PayloadCase{"NotJson", "{type:", false}, PayloadCase{"Array", "[1]", false},
                      PayloadCase{"NoType", R"({"hours":2})", false},
                      PayloadCase{"TextHours", R"({"type":"a","hours":"2"})", false},
                      PayloadCase{"UnknownBehaviour", R"({"type":"a","behaviour":9})", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
