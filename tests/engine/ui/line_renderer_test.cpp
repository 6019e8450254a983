#include "engine/ui/line_renderer.h"

#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class UILineTest : public UiTest {
 protected:
  UILineTest() {
    canvas = MakeCanvas();
    line = MakeRect("Path", canvas->transform(), {0, 0}, {1000, 1000})->AddComponent<UILineRenderer>();
    // A straight path 100 units long, given by five points.
    line->SetPoints({{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}});
    line->SetClampOverDistance(true);
    line->SetDistanceCounter(20);
  }
  std::vector<float> Xs() {
    std::vector<float> xs;
    for (auto p : line->DrawnPoints()) xs.push_back(p.x);
    return xs;
  }
  Canvas* canvas;
  UILineRenderer* line;
};

void ExpectXs(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << i;
}

TEST_F(UILineTest, SpacingModeResamplesFromTheOffset) {
  ExpectXs(Xs(), {0, 20, 40, 60, 80, 100});
  line->SetDistanceCounterOffset(5);
  ExpectXs(Xs(), {5, 25, 45, 65, 85});
  line->SetDistanceCounterOffset(35);  // more than the spacing counts as the spacing
  ExpectXs(Xs(), {20, 40, 60, 80, 100});
  line->SetDistanceCounter(0);  // no spacing counts as 1
  line->SetDistanceCounterOffset(0);
  EXPECT_EQ(line->DrawnPoints().size(), 101u);
}

TEST_F(UILineTest, SkippedFractionsDropSamplesAtEachEnd) {
  line->SetSkipAtStart(0.34f);  // 6 samples: 2 dropped
  line->SetSkipAtEnd(0.17f);    // 1 dropped
  ExpectXs(Xs(), {40, 60, 80});
  line->SetSkipAtEnd(0.7f);
  EXPECT_TRUE(line->DrawnPoints().empty());
}

TEST_F(UILineTest, FewerThanFourPointsAreDrawnAsGiven) {
  line->SetPoints({{0, 0}, {50, 50}, {100, 0}});
  ExpectXs(Xs(), {0, 50, 100});
}

TEST_F(UILineTest, SeparateSegmentsPairTheSamplesAndMoveSmoothlyThroughAPeriod) {
  line->SetLineList(true);
  line->SetDistanceCounterOffset(10);
  ExpectXs(Xs(), {10, 30, 50, 70, 90});
  // Past one spacing the dash before shows at the start: [0, 10] then [30, 50] ...
  line->SetDistanceCounterOffset(30);
  ExpectXs(Xs(), {0, 10, 30, 50, 70, 90});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(line->mesh().currentVertCount(), 3 * 4);  // three dashes, one quad each
}

TEST_F(UILineTest, ThePolylineIsAStripAsThickAsAsked) {
  line->SetClampOverDistance(false);
  line->SetPoints({{0, 0}, {100, 0}});
  line->SetLineThickness(10);
  Canvas::ForceUpdateCanvases();
  const auto& v = line->mesh().vertices();
  ASSERT_EQ(v.size(), 4u);
  ExpectNear(v[0].position.xy(), {0, -5});
  ExpectNear(v[1].position.xy(), {0, 5});
  ExpectNear(v[3].position.xy(), {100, 5});
  EXPECT_FLOAT_EQ(UILineRenderer::PathLength({{0, 0}, {3, 4}, {3, 10}}), 11);
  EXPECT_FLOAT_EQ(UILineRenderer::PathLength({{1, 1}}), 0);
}

TEST_F(UILineTest, WorldLineKeepsItsPositionsAndGradient) {
  auto* world = GameObject::Create("World")->AddComponent<LineRenderer>();
  world->SetPositionCount(3);
  world->SetPosition(1, {2, 3, 0});
  world->SetPosition(7, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(world->GetPosition(1), (Vec3{2, 3, 0}));
  Gradient g = world->colorGradient();
  auto colors = g.colorKeys();
  g.SetKeys({{Color{1, 0, 0, 1}, 0}, {Color{0, 1, 0, 1}, 1}}, g.alphaKeys());
  world->SetColorGradient(g);
  EXPECT_EQ(world->startColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(world->endColor(), (Color{0, 1, 0, 1}));
  world->SetPositionCount(0);
  EXPECT_EQ(world->positionCount(), 0);
  (void)colors;
}

}  // namespace
}  // namespace eng::test
