// The whole game around a level: from the level's header to the main menu, the settings panel
// opened there and closed by the back key (which then does not count towards quitting), and Play
// back into the next level; the cookie notice an EU player meets there leaves every button free.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/InGameUIController.h"
#include "TolvanPlugins/GameFlow/MenuController.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "app/autoplay.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/TolvanCMP/Cookies/Cookies.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "platform/android/android_utils.h"
#include "tests/app/whole_game.h"
#include "tests/engine/ui/screen_rects.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/ui/text.h"

namespace {

class MenusGame : public testing_app::WholeGame {
 protected:
  MenusGame() : WholeGame(3600, true) {}
  // A tap on an element, through the event system.
  void Tap(eng::GameObject* target) {
    const eng::Vec3 p = target->transform()->position();
    eng::Input::FeedMouseButton(0, true, {p.x, p.y});
    engine.Step(1.0 / 60);
    eng::Input::FeedMouseButton(0, false, {p.x, p.y});
    engine.Step(1.0 / 60);
  }
  // A descendant by its path of names ("Screen/Content/Play").
  static eng::GameObject* Find(eng::GameObject* root, const std::string& path) {
    eng::Transform* t = root ? root->transform() : nullptr;
    size_t from = 0;
    while (t && from <= path.size()) {
      const size_t slash = path.find('/', from);
      t = t->Find(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    return t ? t->gameObject() : nullptr;
  }
  static std::string Scene() {
    auto* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  static bool SettingsOpen() { return PopUp::IsAdvancedPopUpActive(PopUp::SETTINGS_ADV_POPUP); }
  // From the first level's header to the main menu.
  void ToTheMenu() {
    ASSERT_TRUE(StepUntil([] { return Profile::instance() != nullptr; }));
    Profile::instance()->CompleteTutorial("SwipeTutorial");  // a player past the first level's guide
    ASSERT_TRUE(StepUntil([] { return GameController::Initialized && app::ReadyForInput(); }));
    auto* header = InGameUIController_Template::i();
    ASSERT_TRUE(header);
    auto* menuButton = Find(header->gameObject(), "Menu");
    ASSERT_TRUE(menuButton);
    Tap(menuButton);
    ASSERT_TRUE(StepUntil([] { return Scene() == "Menu" && MenuController_Template::i(); }));
    StepUntil([] { return false; }, 30);
  }
  struct Box {
    float left, bottom, right, top;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
  };
  static Box BoxOf(eng::GameObject* g) {
    eng::Vec3 c[4];
    g->GetComponent<eng::RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
  }
  static bool Inside(eng::Transform* t, eng::Transform* root) {
    for (; t; t = t->parent())
      if (t == root) return true;
    return false;
  }

};

TEST_F(MenusGame, FromALevelToTheMenuAndBackIntoTheNextLevel) {
  StartGame();
  ToTheMenu();

  // Settings, then the back key: the panel closes, the game does not count the press.
  auto* menu = dynamic_cast<MenuController*>(MenuController_Template::i());
  ASSERT_TRUE(menu);
  Tap(Find(menu->gameObject(), "Screen/Content/TopBar/Settings"));
  ASSERT_TRUE(StepUntil(SettingsOpen, 120));
  StepUntil([] { return false; }, 60);
  eng::Input::FeedKey(eng::KeyCode::Escape, true);
  engine.Step(1.0 / 60);
  eng::Input::FeedKey(eng::KeyCode::Escape, false);
  ASSERT_TRUE(StepUntil([] { return !SettingsOpen(); }, 120));
  EXPECT_FALSE(menu->BackToExit_firstClick);
  EXPECT_FALSE(engine.quitRequested());

  const int next = GameFlow_Template::i()->Profile()->PeekNextLevel_ID(false);
  Tap(Find(menu->gameObject(), "Screen/Content/Play"));
  ASSERT_TRUE(StepUntil(app::ReadyForInput));
  EXPECT_EQ(Scene(), "Game");
  EXPECT_EQ(GameFlow_Template::i()->CurrentSession->Parameters().ID, next);
}

// The menu's Play reads whole beside its icon in every language (German "Spielen" is the longest).
TEST_F(MenusGame, ThePlayCaptionKeepsClearOfItsIconInEveryLanguage) {
  StartGame();
  ToTheMenu();
  auto* menu = MenuController_Template::i();
  ASSERT_TRUE(menu);
  auto* play = Find(menu->gameObject(), "Screen/Content/Play");
  ASSERT_TRUE(play);
  auto* caption = Find(play, "<PLAY>")->GetComponent<eng::Text>();
  auto* icon = Find(play, "play");
  ASSERT_TRUE(caption && icon);
  for (SystemLanguage language :
       {SystemLanguage::German, SystemLanguage::French, SystemLanguage::Spanish, SystemLanguage::English}) {
    Localization::ChangeLanguage(language);
    StepUntil([] { return false; }, 2);
    SCOPED_TRACE(caption->text());
    const eng::Rect ink = ui_test::InkRect(*caption);
    const eng::Rect body = ui_test::ScreenRect(play);
    EXPECT_GT(ink.xMin(), ui_test::ScreenRect(icon).xMax()) << "the caption runs into the play icon";
    EXPECT_LT(ink.xMax(), body.xMax()) << "the caption runs past the button";
  }
}

TEST_F(MenusGame, TheCookieNoticeOfAnEuPlayerCoversNoMenuButton) {
  StartGame();
  // Taken as in the EU only once the consent is settled (the question is not what this test asks).
  ASSERT_TRUE(StepUntil([] { return TolvanController::AllTolvansFinished(); }));
  auto helper = std::make_shared<platform::android::FakeHelperLibrary>();
  helper->euUser = true;
  platform::android::SetHelper(helper);
  ToTheMenu();
  auto* cookies = Cookies::i();
  ASSERT_TRUE(cookies && cookies->IsShown());
  auto* menu = MenuController_Template::i();
  ASSERT_TRUE(menu);
  const Box notice = BoxOf(cookies->CookiesGO.get());
  // The layout does not depend on the language: the card and the buttons keep their sizes.
  std::vector<eng::GameObject*> controls;
  for (auto* b : eng::FindObjectsOfType<TButton>()) controls.push_back(b->gameObject());
  for (auto* b : eng::FindObjectsOfType<eng::Selectable>()) controls.push_back(b->gameObject());
  int buttons = 0;
  for (auto* g : controls) {
    if (!g->activeInHierarchy() || !Inside(g->transform(), menu->transform()) ||
        Inside(g->transform(), cookies->transform()))
      continue;
    ++buttons;
    const Box box = BoxOf(g);
    EXPECT_FALSE(notice.Overlaps(box)) << g->name() << " is under the cookie notice: " << box.bottom << ".." << box.top
                                       << " against " << notice.bottom << ".." << notice.top;
  }
  // Settings, Play and Levels at least; the quests' trophy shows only while quests exist.
  EXPECT_GE(buttons, 3);
}

}  // namespace
