#include "TolvanPlugins/Share/Share.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/texture2d.h"
#include "engine/screen/screen.h"
#include "platform/share/share_sheet.h"

namespace {

namespace fs = std::filesystem;

class ShareTest : public ::testing::Test {
 protected:
  ShareTest() {
    eng::Log::SetConsole(false);
    char pattern[] = "/tmp/wordgame-share-XXXXXX";
    cache = mkdtemp(pattern);
    eng::Paths::SetTemporaryCachePath(cache);
    eng::Screen::SetSize(90, 160);
    sheet = std::make_shared<platform::share::RecordingShareSheet>();
    sheet->onShow = [this](const platform::share::ShareRequest&) { order.push_back("sheet"); };
    platform::share::SetSheet(sheet);
    Share::ValidateQuestConditions = [this](const std::string& kind) { order.push_back("quests:" + kind); };
    GEvent_Share::RegisterListener({"test", [this](GEvent_Share& e) {
                                      order.push_back(e.HasScreenshot ? "event:screenshot" : "event:" + e.product);
                                    }});
  }
  ~ShareTest() override {
    GEvent_Share::UnregisterListener({"test", nullptr});
    eng::Paths::SetTemporaryCachePath("");
    std::error_code ec;
    fs::remove_all(cache, ec);
  }

  static int PngColorType(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(26, '\0');
    in.read(head.data(), 26);
    return static_cast<unsigned char>(head[25]);
  }

  eng::Engine engine;
  std::string cache;
  std::shared_ptr<platform::share::RecordingShareSheet> sheet;
  std::vector<std::string> order;
};

TEST_F(ShareTest, TextShareOpensTheSheetThenAnnouncesAndValidatesQuests) {
  Share::DoShareTEXT();
  EXPECT_EQ(order, (std::vector<std::string>{"sheet", "event:FBShare", "quests:SHARE"}));
  ASSERT_EQ(sheet->requests.size(), 1u);
  EXPECT_TRUE(sheet->requests[0].filePath.empty());
}

TEST_F(ShareTest, ScreenshotShareWritesAnRgbPictureOfTheWholeScreen) {
  Share::DoShareWithSCREENSHOT();
  EXPECT_TRUE(order.empty()) << "no Share component: nothing at all";

  auto* share = eng::GameObject::Create("share")->AddComponent<Share>();
  auto* badge = eng::GameObject::Create("badge");
  badge->SetActive(false);
  std::vector<eng::GameObject*> show{badge};
  Share::DoShareWithSCREENSHOT();
  EXPECT_EQ(order, (std::vector<std::string>{"quests:SHARE", "event:screenshot"})) << "quests before the sheet";
  engine.Step(1.0 / 60);
  ASSERT_EQ(sheet->requests.size(), 1u);
  const std::string path = sheet->requests[0].filePath;
  EXPECT_EQ(path, eng::Paths::Join(cache, "share.png"));
  EXPECT_EQ(PngColorType(path), 2) << "RGB, no alpha";
  eng::Texture2D back;
  ASSERT_TRUE(eng::ReadPng(path, back));
  EXPECT_EQ(back.width, 90);
  EXPECT_EQ(back.height, 160);

  // A rectangle wider than the screen takes the full width; the same file is replaced; objects shown
  // for the capture are hidden again.
  share->ShareScreenshot(nullptr, &show, "s", "t", "x", 5000, 40, 0, 0);
  EXPECT_TRUE(badge->activeSelf());
  engine.Step(1.0 / 60);
  EXPECT_FALSE(badge->activeSelf());
  ASSERT_EQ(sheet->requests.size(), 2u);
  EXPECT_EQ(sheet->requests[1].filePath, path);
  ASSERT_TRUE(eng::ReadPng(path, back));
  EXPECT_EQ(back.width, 90);
  EXPECT_EQ(back.height, 40);
  EXPECT_FALSE(fs::exists(path + ".part"));
}

TEST_F(ShareTest, DesktopSheetCopiesTheTextAndReportsIt) {
  std::string clipboard;
  platform::share::SetClipboardWriter([&clipboard](const std::string& t) {
    clipboard = t;
    return true;
  });
  auto desktop = std::make_shared<platform::share::DesktopShareSheet>();
  bool reported = false;
  desktop->notice = [&reported](const platform::share::ShareRequest&, bool copied) { reported = copied; };
  desktop->Show({"Game", "Game", "play it", {}});
  EXPECT_EQ(clipboard, "play it");
  EXPECT_TRUE(reported);
}

}  // namespace
