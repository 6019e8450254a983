#include "engine/ui/selectable.h"

#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class ControlsTest : public UiTest {
 protected:
  ControlsTest() { canvas = MakeCanvas(); }
  void Mouse(bool down, Vec2 p) {
    Input::FeedMouseButton(0, down, Vec2{540, 960} + p);
    Step();
  }
  void Tap(Vec2 p) {
    Mouse(true, p);
    Mouse(false, p);
  }
  Canvas* canvas;
};

TEST_F(ControlsTest, ButtonClicksOnlyWhileInteractableAndTintsItsGraphic) {
  Image* img = MakeImage("Button", canvas->transform(), {0, 0}, {200, 100});
  img->SetColor({1, 0.5f, 0, 1});
  auto* button = img->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(img);
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  EXPECT_EQ(img->color(), (Color{1, 0.5f, 0, 1}) * button->colors().disabledColor);
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  // A canvas group above that forbids interaction does the same; the button still catches the tap.
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  EXPECT_FALSE(button->IsInteractable());
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  group->SetInteractable(true);
  Tap({0, 0});
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, ToggleFlipsAndShowsItsMark) {
  Image* box = MakeImage("Toggle", canvas->transform(), {0, 0}, {80, 80});
  Image* mark = MakeImage("Mark", box->transform(), {0, 0}, {60, 60});
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  toggle->SetGraphic(mark);
  std::vector<bool> seen;
  toggle->onValueChanged.Add([&](bool on) { seen.push_back(on); });
  Tap({0, 0});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(mark->enabled());
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(mark->enabled());
  EXPECT_EQ(seen, (std::vector<bool>{false}));
}

TEST_F(ControlsTest, DropdownListsItsOptionsAndTakesAPick) {
  GameObject* box = MakeRect("Dropdown", canvas->transform(), {0, 700}, {300, 60});
  box->AddComponent<Image>();
  auto* dropdown = box->AddComponent<Dropdown>();
  auto* caption = ui::CreateUIObject("Caption", box->transform())->AddComponent<Text>();
  dropdown->SetCaptionText(caption);
  dropdown->AddOptions(std::vector<std::string>{"Level 1", "Level 2", "Level 3"});
  EXPECT_EQ(caption->text(), "Level 1");
  int picked = -1;
  dropdown->onValueChanged.Add([&](int v) { picked = v; });
  Mouse(true, {0, 700});
  Mouse(false, {0, 700});
  ASSERT_TRUE(dropdown->isExpanded());
  // Rows of 60 hang below the box, whose bottom is at 700 - 30: the third row's centre is 150 lower.
  Mouse(true, {0, 670 - 150});
  Mouse(false, {0, 670 - 150});
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(caption->text(), "Level 3");
  EXPECT_FALSE(dropdown->isExpanded());
}

}  // namespace
}  // namespace eng::test
