#include "engine/ui/rect_transform.h"

#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class RectTransformTest : public UiTest {
 protected:
  // A 400x300 parent with its pivot at the centre, at the origin.
  RectTransformTest() {
    parent = ui::CreateUIObject("Parent");
    Rt(parent)->SetSizeDelta({400, 300});
    child = ui::CreateUIObject("Child", parent->transform());
  }
  GameObject* parent;
  GameObject* child;
};

struct PlacementCase {
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  Rect expectedRect;         // in the child's own space
  Vec2 expectedLocal;        // local position in the parent's space
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
  const PlacementCase cases[] = {
      // Point anchor at the centre: size delta is the size, position relative to the centre.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {-50, -25, 100, 50}, {10, 20}},
      // Bottom-left anchor and pivot: the rectangle starts at the parent's corner plus the position.
      {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {0, 0, 100, 50}, {-200 + 10, -150 + 20}},
      // Stretched across the parent with 10 units of inset on every side.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {-190, -140, 380, 280}, {0, 0}},
      // Stretched horizontally along the top edge, 40 tall, pivot at its top.
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, -5}, {-200, -40, 400, 40}, {0, 150 - 5}},
  };
  for (const auto& c : cases) {
    auto* rt = Rt(child);
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchored);
    EXPECT_EQ(rt->rect(), c.expectedRect);
    ExpectNear(rt->localPosition().xy(), c.expectedLocal);
  }
}

TEST_F(RectTransformTest, PivotChangeKeepsAnchoredPositionAndShiftingByTheSizeKeepsTheRectangle) {
  auto* rt = Rt(child);
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({100, 50});
  rt->SetAnchoredPosition({30, 40});
  Vec3 before[4];
  rt->GetWorldCorners(before);
  Vec3 localBefore = rt->localPosition();

  // The pivot setter alone keeps the anchored position: the rectangle moves.
  rt->SetPivot({0.5f, 0.5f});
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{30, 40}));
  Vec3 moved[4];
  rt->GetWorldCorners(moved);
  ExpectNear(moved[0], before[0] - Vec3{50, 25, 0});

  // Shifting the local position by size x pivot change (+50, +25) puts it back where it was.
  rt->SetLocalPosition(localBefore + Vec3{50, 25, 0});
  Vec3 after[4];
  rt->GetWorldCorners(after);
  for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i]);
  ExpectNear(rt->localPosition().xy(), localBefore.xy() + Vec2{50, 25});
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsMoveTheRightSides) {
  auto* rt = Rt(child);
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  EXPECT_EQ(rt->rect().size(), (Vec2{400 - 40, 300 - 60}));
  Vec3 c[4];
  rt->GetWorldCorners(c);
  ExpectNear(c[0], {-200 + 10, -150 + 20, 0});
  ExpectNear(c[2], {200 - 30, 150 - 40, 0});
  ExpectNear(rt->offsetMin(), {10, 20});
  ExpectNear(rt->offsetMax(), {-30, -40});

  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 60);
  rt->GetWorldCorners(c);
  EXPECT_NEAR(c[1].y, 150 - 15, 1e-3f);  // top edge 15 below the parent's top
  EXPECT_NEAR(c[1].y - c[0].y, 60, 1e-3f);
}

TEST_F(RectTransformTest, StretchedChildFollowsItsParentsSize) {
  auto* rt = Rt(child);
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({-20, -20});
  GameObject* grandChild = ui::CreateUIObject("GrandChild", child->transform());
  Rt(grandChild)->SetAnchors({1, 1}, {1, 1});  // pinned to the child's top-right corner
  Rt(grandChild)->SetAnchoredPosition({0, 0});

  Rt(parent)->SetSizeDelta({600, 500});
  EXPECT_EQ(rt->rect().size(), (Vec2{580, 480}));
  ExpectNear(grandChild->transform()->position().xy(), {290, 240});
}

TEST_F(RectTransformTest, RotatedAndScaledParentTransformsWorldCorners) {
  parent->transform()->SetLocalEulerAngles({0, 0, 90});
  parent->transform()->SetLocalScale({2, 2, 1});
  parent->transform()->SetLocalPosition({100, 0, 0});
  auto* rt = Rt(child);
  rt->SetSizeDelta({10, 20});
  Vec3 c[4];
  rt->GetWorldCorners(c);
  // Local (-5, -10) rotated by 90 degrees and doubled: (20, -10), then moved by (100, 0).
  ExpectNear(c[0], {120, -10, 0});
  ExpectNear(c[2], {80, 10, 0});
}

TEST_F(RectTransformTest, ReplacingAPlainTransformKeepsItsPlacement) {
  GameObject* g = GameObject::Create("Plain", parent->transform());
  g->transform()->SetLocalPosition({12, -7, 3});
  g->transform()->SetLocalScale({2, 3, 1});
  auto* rt = g->AddComponent<RectTransform>();
  EXPECT_EQ(g->transform(), rt);
  ExpectNear(rt->localPosition(), {12, -7, 3});
  EXPECT_EQ(rt->localScale(), (Vec3{2, 3, 1}));
  ExpectNear(rt->anchoredPosition(), {12, -7});
}

TEST_F(RectTransformTest, SettingTheWorldPositionSetsTheAnchoredPosition) {
  Rt(child)->SetAnchors({0, 0}, {0, 0});
  child->transform()->SetPosition({50, 60, 0});
  ExpectNear(Rt(child)->anchoredPosition(), {250, 210});  // from the parent's bottom-left corner
  Rt(parent)->SetSizeDelta({200, 100});                   // the anchor moves with the corner
  ExpectNear(child->transform()->position().xy(), {150, 160});
}

}  // namespace
}  // namespace eng::test
