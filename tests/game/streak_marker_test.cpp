// The streak's marker panel as the win pop-up shows it: the marker moves from the previous step to
// the step in force, and the slates are pooled.
#include <gtest/gtest.h>

#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Streak/StreakPanels.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/streak_panels.h"
#include "tests/TolvanPlugins/Streak/streak_fixture.h"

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
