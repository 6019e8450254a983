#include "engine/ui/layout.h"

#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class LayoutTest : public UiTest {
 protected:
  LayoutTest() {
    canvas = MakeCanvas();
    panel = MakeRect("Panel", canvas->transform(), {0, 0}, {500, 200});
  }
  // A child stating its preferred size through a layout element.
  GameObject* Child(const std::string& name, float prefW, float prefH, float flexW = -1) {
    GameObject* g = ui::CreateUIObject(name, panel->transform());
    auto* le = g->AddComponent<LayoutElement>();
    le->SetPreferredWidth(prefW);
    le->SetPreferredHeight(prefH);
    le->SetFlexibleWidth(flexW);
    return g;
  }
  // The child's rectangle in the panel's space, relative to the panel's top-left corner.
  Rect InPanel(GameObject* g) {
    Vec3 c[4];
    Rt(g)->GetWorldCorners(c);
    Vec3 p[4];
    Rt(panel)->GetWorldCorners(p);
    return {c[0].x - p[1].x, c[0].y - p[1].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  Canvas* canvas;
  GameObject* panel;
};

TEST_F(LayoutTest, HorizontalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
  auto* h = panel->AddComponent<HorizontalLayoutGroup>();
  h->SetPadding({10, 20, 5, 15});
  h->SetSpacing(8);
  h->SetChildForceExpandWidth(false);
  h->SetChildForceExpandHeight(false);
  h->SetChildAlignment(TextAnchor::MiddleCenter);
  GameObject* a = Child("A", 100, 40);
  GameObject* b = Child("B", 60, 80);
  Canvas::ForceUpdateCanvases();
  // Content 100 + 8 + 60 = 168 in 500 - 30 = 470 of room: centred, starting 10 + (470 - 168) / 2 = 161.
  EXPECT_EQ(InPanel(a), (Rect{161, -5 - 90 - 40 + 20, 100, 40}));
  Rect rb = InPanel(b);
  EXPECT_FLOAT_EQ(rb.x, 161 + 100 + 8);
  EXPECT_FLOAT_EQ(rb.width, 60);
  EXPECT_FLOAT_EQ(rb.height, 80);
  // Vertically centred in 200 - 20 = 180 of room below the 5 of top padding.
  EXPECT_FLOAT_EQ(rb.y + rb.height, -5 - (180 - 80) / 2.0f);
  EXPECT_FLOAT_EQ(h->preferredWidth(), 10 + 20 + 168);
  EXPECT_FLOAT_EQ(h->preferredHeight(), 5 + 15 + 80);
}

TEST_F(LayoutTest, FlexibleChildrenShareTheSurplus) {
  auto* h = panel->AddComponent<HorizontalLayoutGroup>();
  h->SetChildForceExpandWidth(false);
  GameObject* fixed = Child("Fixed", 100, 50);
  GameObject* one = Child("One", 50, 50, 1);
  GameObject* three = Child("Three", 50, 50, 3);
  Canvas::ForceUpdateCanvases();
  // 500 - 200 preferred = 300 surplus, split 1 : 3.
  EXPECT_FLOAT_EQ(InPanel(fixed).width, 100);
  EXPECT_FLOAT_EQ(InPanel(one).width, 50 + 75);
  EXPECT_FLOAT_EQ(InPanel(three).width, 50 + 225);
  EXPECT_FLOAT_EQ(InPanel(three).x, 100 + 125);
}

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopAndSkipsInactiveAndIgnoredChildren) {
  auto* v = panel->AddComponent<VerticalLayoutGroup>();
  v->SetSpacing(10);
  v->SetChildForceExpandHeight(false);
  v->SetChildControlWidth(true);
  GameObject* a = Child("A", 80, 30);
  GameObject* hidden = Child("Hidden", 80, 30);
  hidden->SetActive(false);
  GameObject* ignored = Child("Ignored", 80, 30);
  ignored->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
  GameObject* b = Child("B", 80, 40);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(InPanel(a), (Rect{0, -30, 500, 30}));  // force-expanded to the full width
  EXPECT_EQ(InPanel(b), (Rect{0, -30 - 10 - 40, 500, 40}));
  EXPECT_FLOAT_EQ(v->preferredHeight(), 80);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
  auto* grid = panel->AddComponent<GridLayoutGroup>();
  grid->SetCellSize({100, 50});
  grid->SetSpacing({10, 5});
  grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(3);
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(ui::CreateUIObject("Cell" + std::to_string(i), panel->transform()));
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(InPanel(cells[0]), (Rect{0, -50, 100, 50}));
  EXPECT_EQ(InPanel(cells[2]), (Rect{220, -50, 100, 50}));
  EXPECT_EQ(InPanel(cells[3]), (Rect{0, -105, 100, 50}));
  EXPECT_FLOAT_EQ(grid->preferredWidth(), 320);
  EXPECT_FLOAT_EQ(grid->minHeight(), 105);

  grid->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(InPanel(cells[0]), (Rect{220, -50, 100, 50}));
}

TEST_F(LayoutTest, LayoutElementOverridesWhatTheGraphicStatesAndFittersNest) {
  // An image states no size of its own without a sprite; a layout element of higher priority decides.
  auto* v = panel->AddComponent<VerticalLayoutGroup>();
  v->SetChildForceExpandHeight(false);
  v->SetChildForceExpandWidth(false);
  auto* fitter = panel->AddComponent<ContentSizeFitter>();
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  GameObject* row = ui::CreateUIObject("Row", panel->transform());
  row->AddComponent<Image>();
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(Rt(row)), 0);
  auto* le = row->AddComponent<LayoutElement>();
  le->SetMinHeight(70);
  le->SetPreferredWidth(120);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(Rt(row)), 70);  // preferred is never below min
  Child("Second", 90, 30);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(Rt(panel)->rect().size(), (Vec2{120, 100}));
}

}  // namespace
}  // namespace eng::test
