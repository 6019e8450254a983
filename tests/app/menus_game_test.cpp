// The whole game around a level: from the level's header to the main menu, the settings panel
// opened there and closed by the back key (which then does not count towards quitting), and Play
// back into the next level.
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
#include "engine/input/input.h"
#include "tests/app/whole_game.h"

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

};

TEST_F(MenusGame, FromALevelToTheMenuAndBackIntoTheNextLevel) {
  StartGame();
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

}  // namespace
