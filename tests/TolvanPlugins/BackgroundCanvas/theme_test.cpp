#include <gtest/gtest.h>

#include <cmath>

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/resources.h"
#include "engine/render/sprites.h"
#include "engine/ui/ui_system.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

class ThemeTest : public testing_suite::SuiteFixture {
 protected:
  BackgroundCanvasManager* Manager(int themes) {
    auto settings = std::make_shared<BackgroundCanvasSettings>();
    for (int i = 0; i < themes; ++i) {
      Background_Item item;
      item.Background = "bg" + std::to_string(i);
      settings->backgrounds.push_back(item);
    }
    auto* m = eng::GameObject::Create("Manager")->AddComponent<BackgroundCanvasManager>();
    m->Initialize(themes < 0 ? nullptr : settings);
    m->_p = profile;
    return m;
  }
  void Rank(int rank) { profile->Cheat_SetRankAndExp(0, rank); }
  std::shared_ptr<Profile> profile = std::make_shared<Profile>();
};

TEST_F(ThemeTest, IndexFollowsTheRankAndTheCheatOffset) {
  auto* m = Manager(4);
  struct Case {
    int rank, cheat, theme;
  };
  for (Case c : {Case{1, 0, 0}, Case{4, 0, 3}, Case{5, 0, 0}, Case{9, 0, 0}, Case{1, 1, 1}, Case{4, 2, 1}, Case{0, 0, 0},
                 Case{-6, 0, 0}}) {
    Rank(c.rank);
    m->cheat = c.cheat;
    EXPECT_EQ(m->currentBack(), c.theme) << "rank " << c.rank << " cheat " << c.cheat;
    EXPECT_EQ(m->GetCurrentBackgroundSprite(), "bg" + std::to_string(c.theme));
  }
  m->cheat = 0;
  Rank(2);
  m->SetNextCanvas();
  EXPECT_EQ(m->currentBack(), 2);
}

TEST_F(ThemeTest, MissingOrEmptyThemeListUsesTheBuiltInTheme) {
  for (int themes : {-1, 0}) {
    BackgroundCanvasManager::_instance.Reset();
    auto* m = Manager(themes);
    Rank(7);
    EXPECT_EQ(m->currentBack(), 0);
    EXPECT_EQ(m->GetCurrentBackgroundSprite(), BackgroundCanvasManager::BuiltInTheme().Background);
    EXPECT_EQ(m->GetCurrentTileColor(), BackgroundCanvasManager::BuiltInTheme().TileColor);
  }
  EXPECT_GE(Errors().size(), 2u);
}

TEST_F(ThemeTest, StandByManagerIsMadeWhenNoneIsRegistered) {
  ASSERT_TRUE(BackgroundCanvasManager::isInstanceNull());
  auto* m = BackgroundCanvasManager::i();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(BackgroundCanvasManager::isInstanceNull());
  EXPECT_GE(m->_settings->backgrounds.size(), 6u);
}

// Relative luminance contrast of two colours.
double Contrast(eng::Color a, eng::Color b) {
  auto lum = [](eng::Color c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
  };
  double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ThemeTest, ShippedThemesKeepLettersReadable) {
  auto settings = eng::Resources::Load<BackgroundCanvasSettings>("BackgroundCanvasSettings");
  ASSERT_TRUE(settings);
  ASSERT_GE(settings->backgrounds.size(), 6u);
  auto themes = settings->backgrounds;
  themes.push_back(BackgroundCanvasManager::BuiltInTheme());
  for (const auto& t : themes) {
    EXPECT_TRUE(eng::SpriteTable::Has(t.Background)) << t.Background;
    EXPECT_GE(Contrast(t.MarkedText, t.TileColor), 4.5) << t.Background << ": found letters";
    EXPECT_GE(Contrast(t.UnMarkedText, t.EmptyCellColor), 4.5) << t.Background << ": hinted letters";
    EXPECT_GE(Contrast(t.UnMarkedText, t.TileColor), 4.5) << t.Background << ": wheel letters";
  }
}

TEST_F(ThemeTest, ViewCrossFadesAndQueuesChanges) {
  auto* m = Manager(3);
  Rank(1);
  profile->NewProfile = true;  // a new profile holds the view back until the game flow clears the flag
  auto* canvas = eng::ui::CreateUIObject("Canvas");
  auto* bg = eng::ui::CreateUIObject("Bg", canvas->transform())->AddComponent<eng::Image>();
  auto* fadeObject = eng::ui::CreateUIObject("Fade", canvas->transform());
  auto* incoming = fadeObject->AddComponent<eng::Image>();
  auto* group = fadeObject->AddComponent<eng::CanvasGroup>();
  auto* view = eng::GameObject::Create("View")->AddComponent<BackgroundCanvas>();
  view->SetEnabled(false);
  view->background = bg;
  view->backgroundTransition = incoming;
  view->canvasGroupTransition = group;
  view->transitionDuration = 1;
  view->SetEnabled(true);
  Step(3);
  EXPECT_FALSE(view->isInTransition());
  profile->NewProfile = false;
  Step(1);
  EXPECT_TRUE(view->isInTransition());
  Step(30);
  EXPECT_NEAR(group->alpha(), 0.5f, 0.05f);
  Rank(2);
  view->Change_BG();  // towards another picture: queued
  m->cheat = 0;
  Step(40);
  EXPECT_EQ(bg->sprite(), "bg0");
  EXPECT_TRUE(view->isInTransition());
  Step(70);
  EXPECT_EQ(bg->sprite(), "bg1");
  EXPECT_FALSE(view->isInTransition());
  EXPECT_FALSE(fadeObject->activeSelf());
}

TEST_F(ThemeTest, FirstFadeIsQuickAndDoesNotWaitForTheLoadingScreen) {
  Manager(3);
  profile->NewProfile = false;
  Rank(1);
  auto* canvas = eng::ui::CreateUIObject("Canvas");
  auto* view = BackgroundCanvas::Create(canvas->transform());
  view->background->SetSprite("");  // nothing shown yet
  view->DoFirstTransition = true;
  LoadingScreenManager_Template::isActive = true;
  view->Check();
  Step(32);  // 0.53 s
  EXPECT_EQ(view->background->sprite(), "bg0");
  EXPECT_TRUE(BackgroundCanvas::IsFirstTransitionDone);
  Rank(2);
  view->Check();
  Step(200);  // the loading screen holds the next fade back
  EXPECT_EQ(view->background->sprite(), "bg0");
  LoadingScreenManager_Template::isActive = false;
  Step(110);  // not yet: the fade takes 2 s once it is gone
  EXPECT_EQ(view->background->sprite(), "bg0");
  Step(15);
  EXPECT_EQ(view->background->sprite(), "bg1");
  LoadingScreenManager_Template::isActive = false;
}

TEST_F(ThemeTest, CopyingViewShowsThePictureOtherViewsPicked) {
  Manager(3);
  profile->NewProfile = false;
  Rank(2);
  auto* canvas = eng::ui::CreateUIObject("Canvas");
  auto* first = BackgroundCanvas::Create(canvas->transform());
  first->InstantChange = true;
  first->Check();
  Rank(3);
  auto* copy = BackgroundCanvas::Create(canvas->transform());
  copy->InstantChange = true;
  copy->CopiesLastSprite = true;
  copy->Check();
  EXPECT_EQ(copy->background->sprite(), "bg1");
}

}  // namespace
