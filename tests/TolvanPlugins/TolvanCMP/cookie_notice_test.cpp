// The cookie notice: shown to EU players until seen once, closed on every way out of the menu.
#include "TolvanPlugins/TolvanCMP/Cookies/Cookies.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "platform/android/android_utils.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"

namespace {

class CookieNoticeTest : public gftest::FlowWorld {
 protected:
  CookieNoticeTest() {
    helper = std::make_shared<platform::android::FakeHelperLibrary>();
    platform::android::SetHelper(helper);
    StartFlow();
    eng::SceneManager::Register("CookieMenu", [](eng::Scene&) {
      auto* root = eng::ui::CreateUIObject("Menu");
      root->AddComponent<eng::Canvas>();
      Cookies::Build(root->transform());
    });
  }
  Cookies* EnterMenu() {
    eng::SceneManager::LoadScene("CookieMenu");
    Step(3);
    return Cookies::i();
  }
  bool Seen() const { return flow->Profile()->CookiesSeen; }

  std::shared_ptr<platform::android::FakeHelperLibrary> helper;
};

TEST_F(CookieNoticeTest, AnEuPlayerSeesItUntilLeavingTheMenuThenNeverAgain) {
  helper->euUser = true;
  Cookies* cookies = EnterMenu();
  ASSERT_TRUE(cookies);
  EXPECT_TRUE(cookies->IsShown());
  ASSERT_TRUE(flow->ChangeScene("Game", LoadingMode::Sync));  // play, without touching the notice
  EXPECT_TRUE(Seen());
  Step(3);
  EXPECT_FALSE(EnterMenu()->IsShown());
}

TEST_F(CookieNoticeTest, EveryCloseCountsAsSeenAndClosingAHiddenNoticeChangesNothing) {
  helper->euUser = true;
  for (const char* how : {"ok", "link", "menu"}) {
    flow->Profile()->CookiesSeen = false;
    Cookies* cookies = EnterMenu();
    ASSERT_TRUE(cookies->IsShown()) << how;
    if (std::string(how) == "link") cookies->OpenCookiesURL();
    else cookies->CloseCookies();  // the notice's button, or the menu leaving its screen
    EXPECT_TRUE(Seen()) << how;
  }
  flow->Profile()->CookiesSeen = false;
  Cookies::i()->CloseCookies();  // already hidden
  EXPECT_FALSE(Seen());
}

TEST_F(CookieNoticeTest, OutsideTheEuItNeverShows) {
  helper->euUser = false;
  EXPECT_FALSE(EnterMenu()->IsShown());
  flow->ChangeScene("Game", LoadingMode::Sync);
  EXPECT_FALSE(Seen());
}

TEST_F(CookieNoticeTest, ASecondNoticeRemovesItselfAndTheFirstKeepsWorking) {
  helper->euUser = true;
  Cookies* first = EnterMenu();
  auto* other = eng::ui::CreateUIObject("Other");
  other->AddComponent<eng::Canvas>();
  Cookies::Build(other->transform());
  Step(2);
  EXPECT_EQ(Cookies::i(), first);
  first->CloseCookies();
  EXPECT_TRUE(Seen());
}

}  // namespace
