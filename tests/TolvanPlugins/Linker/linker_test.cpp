#include "TolvanPlugins/Linker/Linker_Template.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/url/url_opener.h"

namespace {

class LinkerTest : public ::testing::Test {
 protected:
  LinkerTest() {
    eng::Log::SetConsole(false);
    opener = std::make_shared<platform::url::RecordingUrlOpener>();
    platform::url::SetOpener(opener);
    linker = eng::GameObject::Create("linker")->AddComponent<Linker>();
    auto s = std::make_shared<LinkerSettings>();
    s->AndroidInAppPreURL = "https://app.example/open?id=";
    s->AndroidInAppBundleId = "game";
    s->AndroidBrowserURL = "https://store.example/game";
    s->FBInAppPreURL = "fb://page/";
    s->FBInAppPostURL = "123";
    s->FBBrowserURL = "https://social.example/maker";
    s->CookiesAndroid = "https://maker.example/privacy";
    linker->SetSettings(s);
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }

  eng::Engine engine;
  std::shared_ptr<platform::url::RecordingUrlOpener> opener;
  Linker* linker = nullptr;
};

TEST_F(LinkerTest, FallsBackToTheWebPageAfterTheWaitUnlessTheGameWasLeft) {
  linker->OPEN_MARKET_LINK();
  linker->OPEN_MARKET_LINK();  // a second press while the first runs is ignored
  EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://app.example/open?id=game"}));
  Step(70);
  EXPECT_EQ(opener->opened().back(), "https://store.example/game");
  EXPECT_EQ(opener->opened().size(), 2u);

  // The game is paused during the attempt: the app took over, no fallback.
  linker->OPEN_MARKET_LINK();
  engine.SetPaused(true);
  engine.SetPaused(false);
  Step(70);
  EXPECT_EQ(opener->opened().size(), 3u);
  EXPECT_FALSE(linker->Sharing);
}

TEST_F(LinkerTest, APauseBeforeTheAttemptDoesNotCountAndAStoppedClockDoesNotHoldIt) {
  engine.SetPaused(true);  // an ad, long before the press
  engine.SetPaused(false);
  engine.SetTimeScale(0);  // a pause panel stops the game clock
  linker->OPEN_MARKET_LINK();
  Step(70);
  ASSERT_EQ(opener->opened().size(), 2u);
  EXPECT_EQ(opener->opened().back(), "https://store.example/game");
  linker->OPEN_COOKIES_LINK();
  EXPECT_EQ(opener->opened().back(), "https://maker.example/privacy");
}

TEST_F(LinkerTest, AnAppAddressThisDesktopCannotOpenGoesToTheWebAtOnce) {
  linker->OPEN_FB_LINK();
  EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://social.example/maker"}));
  EXPECT_FALSE(linker->Sharing);
}

}  // namespace
