// The wheel's ring: angles of the children, the pull-in of a child that would stick out, and which
// children take a place.
#include "TolvanPlugins/Plinkett/UI/UIRadialLayout.h"

#include <cmath>

#include "engine/ui/layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class RadialLayoutTest : public UiTest {
 protected:
  RadialLayoutTest() {
    canvas = MakeCanvas();
    ring = MakeRect("Ring", canvas->transform(), {0, 0}, {600, 600})->AddComponent<UIRadialLayout>();
    ring->radius = 200;
  }
  std::vector<RectTransform*> Children(int n, Vec2 size = {50, 50}) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < n; ++i) out.push_back(Rt(MakeRect("C" + std::to_string(i), ring->transform(), {0, 0}, size)));
    return out;
  }
  // The angle in degrees (0..360) of a child's place.
  static float Angle(RectTransform* c) {
    float a = std::atan2(c->localPosition().y, c->localPosition().x) * 180.0f / 3.14159265f;
    return a < -0.01f ? a + 360 : a;
  }
  static float Distance(RectTransform* c) { return std::hypot(c->localPosition().x, c->localPosition().y); }

  Canvas* canvas;
  UIRadialLayout* ring;
};

struct AngleCase {
  const char* name;
  int children;
  float minAngle, maxAngle, startAngle;
  bool clockwise;
  std::vector<float> angles;
};

class RingAngles : public RadialLayoutTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(RingAngles, PlaceEachChild) {
  const auto& c = GetParam();
  auto children = Children(c.children);
  ring->minAngle = c.minAngle;
  ring->maxAngle = c.maxAngle;
  ring->startAngle = c.startAngle;
  ring->clockwise = c.clockwise;
  ring->CalculateRadial();
  ASSERT_EQ(children.size(), c.angles.size());
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_NEAR(Angle(children[i]), c.angles[i], 0.01f) << "child " << i;
    EXPECT_NEAR(Distance(children[i]), 200, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rings, RingAngles,
    ::testing::Values(AngleCase{"FourEvenly", 4, 0, 360, 10, false, {10, 100, 190, 280}},
                      AngleCase{"FourClockwise", 4, 0, 360, 90, true, {90, 0, 270, 180}},
                      AngleCase{"MinAngleLeavesTheStartFree", 4, 30, 360, 0, false, {30, 110, 190, 270}},
                      AngleCase{"ThreeLetters", 3, 0, 360, 90, true, {90, 330, 210}},
                      AngleCase{"EightLetters", 8, 0, 360, 0, false, {0, 45, 90, 135, 180, 225, 270, 315}},
                      AngleCase{"ASingleChildSitsAtTheStart", 1, 0, 360, 45, false, {45}}),
    [](const auto& info) { return std::string(info.param.name); });

// A child that would stick out of the layout's rectangle is pulled in by what sticks out, along the
// axis it is closer to; the others keep the radius.
TEST_F(RadialLayoutTest, AChildStickingOutIsPulledInByTheOverflow) {
  Rt(ring)->SetSizeDelta({400, 600});  // narrow: the right child would pass the right edge
  ring->radius = 187;                  // 187 + 25 = 212, 12 past the edge at 200
  auto children = Children(4);
  ring->CalculateRadial();
  EXPECT_NEAR(children[0]->localPosition().x, 175, 0.01f) << "12 units closer to the centre";
  EXPECT_NEAR(Distance(children[1]), 187, 0.01f) << "the top child fits vertically";
  EXPECT_NEAR(children[2]->localPosition().x, -175, 0.01f);
}

// Wheels of 3 and 8 letters opened past their resting radius: children on an axis end exactly at the
// edge, the others are pulled in by their overflow along the axis they are closer to.
TEST_F(RadialLayoutTest, ThreeAndEightLetterWheelsArePulledInAtTheEdge) {
  ring->RadiusRelative = UIRadialLayout_RelativeRadiosToParent::RelativeToWidth;
  ring->relativeRadiusFactor = 0.95f;  // R = 285: a child of 120 would pass the edge at 300 by 45
  for (int n : {3, 8}) {
    for (int i = ring->transform()->childCount() - 1; i >= 0; --i) DestroyImmediate(ring->transform()->GetChild(i)->gameObject());
    auto children = Children(n, {120, 120});
    ring->CalculateRadial();
    for (int i = 0; i < n; ++i) {
      const float angle = 360.0f / n * i;
      RectTransform* c = children[static_cast<size_t>(i)];
      if (std::fmod(angle, 90.0f) == 0) {
        EXPECT_NEAR(std::max(std::fabs(c->localPosition().x), std::fabs(c->localPosition().y)) + 60, 300, 0.01f)
            << n << " letters, child " << i;
      } else {
        EXPECT_LE(Distance(c), 285.001f) << n << " letters, child " << i;
        if (n == 3) {
          EXPECT_LT(Distance(c), 284) << "120 and 240 degrees stick out vertically";
        }
      }
    }
  }
}

TEST_F(RadialLayoutTest, InactiveAndIgnoredChildrenTakeNoPlace) {
  auto children = Children(4);
  children[1]->gameObject()->SetActive(false);
  children[2]->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
  children[2]->SetLocalPosition({7, 7, 0});
  ring->CalculateRadial();
  EXPECT_NEAR(Angle(children[0]), 0, 0.01f);
  EXPECT_NEAR(Angle(children[3]), 180, 0.01f) << "two children share the ring";
  ExpectNear(children[2]->localPosition(), Vec3{7, 7, 0});
}

TEST_F(RadialLayoutTest, ChildrenSizedByTheLayoutGrowWhenThereAreFewer) {
  ring->childWidthRelativeToParent = true;
  ring->childHeightRelativeToParent = true;
  auto five = Children(5);
  ring->CalculateRadial();
  const float fiveWidth = five[0]->rect().width;
  for (int i = 0; i < 2; ++i) Children(1);
  ring->CalculateRadial();
  const float sevenWidth = five[0]->rect().width;
  EXPECT_NEAR(sevenWidth, 600 * 0.2f, 0.01f);
  EXPECT_NEAR(fiveWidth / sevenWidth, 1.4f, 0.001f);
}

}  // namespace
}  // namespace eng::test
