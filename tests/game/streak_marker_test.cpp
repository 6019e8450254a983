// The streak's marker panel as the win pop-up shows it: the marker moves from the previous step to
// the step in force, and the slates are pooled; and the streak pop-up's play.
#include <gtest/gtest.h>

#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Streak/StreakPanels.h"
#include "TolvanPlugins/Streak/StreakPopUp.h"
#include "TolvanPlugins/Plinkett/UI/PopUpWin.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "game/level_scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/streak_panels.h"
#include "tests/TolvanPlugins/Streak/streak_fixture.h"
#include "tests/engine/ui/screen_rects.h"

namespace {

using streaktest::StreakTest;

TEST_F(StreakTest, MarkerMovesFromThePreviousStepToTheStepInForce) {
  StartStreak();
  P()._Last_Streak = 1;
  auto* root = game::BuildStreakMarkerPanel(shared->transform(), {0, 0}, {800, 300});
  auto* panel = root->GetComponent<StreakMarkerPanel>();
  int finished = 0;
  LevelNeighbours::StreakMarkerPanel_Initialize([&finished] { ++finished; });
  Step(1);
  ASSERT_EQ(panel->SlatesInUse.size(), 4u);
  ASSERT_TRUE(panel->ThingInitial);
  auto at = [](StreakSlate* s) { return static_cast<eng::RectTransform*>(s->transform())->anchoredPosition(); };
  EXPECT_FLOAT_EQ(panel->MovingThingRT->anchoredPosition().x, at(panel->SlatesInUse[1]).x);
  EXPECT_EQ(panel->ThingText->text(), "2");
  EXPECT_TRUE(panel->SlatesInUse[1]->beeActive);
  Step(90);  // the wait, then the move
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(panel->MovingThingRT->anchoredPosition().x, at(panel->SlatesInUse[3]).x);
  EXPECT_EQ(panel->ThingText->text(), "4");
  EXPECT_TRUE(panel->ThingLastGO->activeSelf());
  EXPECT_TRUE(panel->SlatesInUse[3]->beeActive);
  EXPECT_FALSE(panel->SlatesInUse[1]->beeActive);
  EXPECT_EQ(panel->SlatesInUse[0]->CurrentLook(), StreakSlate::Look::First);
  EXPECT_EQ(panel->SlatesInUse[3]->CurrentLook(), StreakSlate::Look::Last);

  // The step saved one past the table after a win: no move, the marker stays on the step in force.
  P()._Last_Streak = 4;
  LevelNeighbours::StreakMarkerPanel_Initialize(nullptr);
  Step(1);
  EXPECT_FALSE(panel->ThingInitial);
  EXPECT_EQ(panel->SlatePool.size(), 4u) << "slates are reused";
}

}  // namespace

namespace {

using streaktest::StreakTest;

// The streak pop-up: play is taken only once the row has played and the button is in; it grants the
// step in force once (its bees as free bees of the level), advances the saved step and closes.
TEST_F(StreakTest, StreakPopUpPlayGrantsTheStepOnceAndCloses) {
  StartStreak();
  flow->GoToGame(1);
  Step(2);
  P()._Last_Streak = 1;
  auto* root = game::BuildStreakPopUp();
  auto* popup = root->GetComponent<StreakPopUp>();
  int closed = 0;
  StreakPopUp::OnPopUpClosed = [&closed] { ++closed; };
  popup->InitializePopUp();
  popup->PlayClicked();
  EXPECT_TRUE(freeBees.empty()) << "not yet clickable";
  for (int i = 0; i < 60 * 4 && !popup->clickable; ++i) Step();
  ASSERT_TRUE(popup->clickable);
  EXPECT_TRUE(popup->Row->ThingInitial) << "the marker moved from the previous step";
  EXPECT_EQ(popup->Row->ThingText->text(), "4");
  popup->PlayClicked();
  popup->PlayClicked();
  EXPECT_EQ(freeBees, std::vector<int>{2}) << "3 bees, at most BEES_USED_AT_START";
  EXPECT_EQ(P()._Last_Streak, 3);
  EXPECT_EQ(P()._Current_Streak, 4);
  EXPECT_TRUE(flow->CurrentSession->StreakChecked);
  Step(60);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(StreakPopUp::OnPopUpClosed);
}

}  // namespace

namespace {

using streaktest::StreakTest;

using ui_test::ScreenRect;

struct TitleCase {
  const char* name;
  SystemLanguage language;
};

class StreakTitle : public StreakTest, public ::testing::WithParamInterface<TitleCase> {};

// The win pop-up's streak row, the marker on the last step (its big ring and its badge): the title
// reads whole in every language, clear of the ring, the badge and the trophy, and the row keeps
// clear of the stars below it.
TEST_P(StreakTitle, TheWinPopUpsStreakTitleIsClearOfTheRingAndTheBadge) {
  StartStreak();
  Localization::Initialize(nullptr, GetParam().language, false, nullptr);
  P()._Last_Streak = 3;
  auto* root = game::BuildPopUpWin();
  auto* win = root->GetComponent<PopUpWin>();
  win->streakMarkerPanel->SetActive(true);
  auto* panel = win->streakMarkerPanel->GetComponent<StreakMarkerPanel>();
  LevelNeighbours::StreakMarkerPanel_Initialize(nullptr);
  Step(2);
  ASSERT_TRUE(panel->ThingLastGO->activeInHierarchy()) << "the marker stands on the last step";

  auto* title = win->streakMarkerPanel->transform()->Find("Title")->GetComponent<eng::Text>();
  ASSERT_TRUE(title);
  EXPECT_NE(title->text(), "<WINSTREAK>");
  EXPECT_EQ(eng::TextFitFault(*title), "") << title->text();
  const eng::Rect titleRect = ScreenRect(title->gameObject());
  auto* badge = panel->ThingText->transform()->parent()->gameObject();
  for (auto* covering : {panel->ThingLastGO, badge, win->ParticlesOrigin->gameObject()})
    EXPECT_FALSE(titleRect.Overlaps(ScreenRect(covering))) << covering->name() << " covers \"" << title->text() << "\"";
  auto* stars = win->ParticlesOrigin->parent()->Find("Stars");
  ASSERT_TRUE(stars);
  for (auto* slate : panel->SlatesInUse)
    for (int s = 0; s < stars->childCount(); ++s)
      EXPECT_FALSE(ScreenRect(slate->BeeObject).Overlaps(ScreenRect(stars->GetChild(s)->gameObject())))
          << "a bee pill touches " << stars->GetChild(s)->gameObject()->name();
}

INSTANTIATE_TEST_SUITE_P(Languages, StreakTitle,
                         ::testing::Values(TitleCase{"English", SystemLanguage::English},
                                           TitleCase{"Spanish", SystemLanguage::Spanish},
                                           TitleCase{"French", SystemLanguage::French},
                                           TitleCase{"German", SystemLanguage::German}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
