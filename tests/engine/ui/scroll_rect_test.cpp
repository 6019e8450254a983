#include "engine/ui/scroll_rect.h"

#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class ScrollRectTest : public UiTest {
 protected:
  ScrollRectTest() {
    canvas = MakeCanvas();
    // A 400x400 window showing a 400x1400 list that starts at its top.
    Image* view = MakeImage("View", canvas->transform(), {0, 0}, {400, 400});
    view->gameObject()->AddComponent<RectMask2D>();
    content = ui::CreateUIObject("Content", view->transform());
    Rt(content)->SetAnchors({0, 1}, {1, 1});
    Rt(content)->SetPivot({0.5f, 1});
    Rt(content)->SetSizeDelta({0, 1400});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->SetContent(Rt(content));
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
  }
  void Mouse(bool down, Vec2 p) {
    Input::FeedMouseButton(0, down, Vec2{540, 960} + p);
    Step();
  }
  void Move(Vec2 p) {
    Input::FeedMouseMove(Vec2{540, 960} + p);
    Step();
  }
  Canvas* canvas;
  GameObject* content;
  ScrollRect* scroll;
};

TEST_F(ScrollRectTest, NormalisedPositionRunsFromTheBottomToTheTopOfTheContent) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // showing the top
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(Rt(content)->anchoredPosition().y, 1000, 1e-3f);  // moved up by the hidden 1000
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(Rt(content)->anchoredPosition().y, 500, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithThePointerAndClampsAtTheEnds) {
  std::vector<float> changes;
  scroll->onValueChanged.Add([&](Vec2 v) { changes.push_back(v.y); });
  Mouse(true, {0, 0});
  Move({0, 50});   // the drag begins here, past the threshold
  Move({0, 300});
  EXPECT_NEAR(Rt(content)->anchoredPosition().y, 250, 1e-3f);
  Move({0, -100});  // dragging past the top end is held there
  EXPECT_NEAR(Rt(content)->anchoredPosition().y, 0, 1e-3f);
  Mouse(false, {0, -100});
  EXPECT_FALSE(scroll->dragging());
  ASSERT_FALSE(changes.empty());
  EXPECT_NEAR(changes.back(), 1, 1e-4f);
}

TEST_F(ScrollRectTest, ElasticContentSpringsBackAfterTheDrag) {
  scroll->SetMovementType(ScrollRect::MovementType::Elastic);
  Mouse(true, {0, 0});
  Move({0, -20});
  Move({0, -220});
  float pulled = Rt(content)->anchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -200);  // it resists being pulled past the end
  Mouse(false, {0, -220});
  Step(120);
  EXPECT_NEAR(Rt(content)->anchoredPosition().y, 0, 0.5f);
}

TEST_F(ScrollRectTest, ARowWithAButtonStillLetsTheListScroll) {
  GameObject* row = MakeRect("Row", content->transform(), {0, -50}, {400, 100});
  row->AddComponent<Image>();
  auto* button = row->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  Rt(row)->SetAnchors({0.5f, 1}, {0.5f, 1});
  Mouse(true, {0, 150});
  Mouse(false, {0, 150});
  EXPECT_EQ(clicks, 1);
  Mouse(true, {0, 150});
  Move({0, 200});
  Move({0, 250});
  Mouse(false, {0, 250});
  EXPECT_EQ(clicks, 1);  // a drag is not a click
  EXPECT_NEAR(Rt(content)->anchoredPosition().y, 50, 1e-3f);
}

}  // namespace
}  // namespace eng::test
