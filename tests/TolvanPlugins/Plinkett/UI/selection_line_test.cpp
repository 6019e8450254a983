// The smoothed selection line through the taken letters to the finger.
#include "TolvanPlugins/Plinkett/UI/GameLineController.h"

#include "engine/ui/line_renderer.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class SelectionLineTest : public UiTest {
 protected:
  SelectionLineTest() {
    MakeCanvas();
    line = ui::CreateUIObject("Line")->AddComponent<GameLineController>();
  }
  GameLineController* line;
};

TEST_F(SelectionLineTest, PassesThroughEveryControlPointAndEndsAtTheFinger) {
  const std::vector<Vec3> points = {{0, 0, 0}, {100, 50, 0}, {180, -20, 0}, {260, 40, 0}};
  for (int r : {1, 3, 6}) {
    line->resolution = r;
    auto out = line->DoLine(points);
    ASSERT_EQ(out.size(), 1u + (points.size() - 1) * 2 * r) << "resolution " << r;
    for (size_t s = 0; s < points.size(); ++s) ExpectNear(out[s * 2 * r], points[s]);
    for (auto& p : out) EXPECT_EQ(p.z, 0);
  }
}

TEST_F(SelectionLineTest, ASingleLetterIsOneSmoothedSegmentAndResolutionZeroIsItsPointAlone) {
  const std::vector<Vec3> points = {{10, 10, 0}, {50, 90, 0}};
  line->resolution = 4;
  auto out = line->DoLine(points);
  ASSERT_EQ(out.size(), 9u);
  ExpectNear(out.back(), points[1]);
  line->resolution = 0;
  ASSERT_EQ(line->DoLine(points).size(), 1u);
  ExpectNear(line->DoLine(points)[0], points[0]);
}

TEST_F(SelectionLineTest, TheCurveIsTheUniformCatmullRomSpline) {
  const Vec3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 3, 0}, p3{4, 0, 0};
  ExpectNear(GameLineController::GetCatmullRomPosition(0, p0, p1, p2, p3), p1);
  ExpectNear(GameLineController::GetCatmullRomPosition(1, p0, p1, p2, p3), p2);
  ExpectNear(GameLineController::GetCatmullRomPosition(0.5f, p0, p1, p2, p3), Vec3{2.0f, 2.8125f, 0});
  // The last segment repeats its start point as the point after its end.
  const std::vector<Vec3> pts = {p0, p1, p2};
  EXPECT_EQ(GameLineController::GetPos(1, 2, pts), 1);
  EXPECT_EQ(GameLineController::GetPos(0, -1, pts), 0);
  EXPECT_EQ(GameLineController::GetPos(0, 1, pts), 1);
}

TEST_F(SelectionLineTest, ClearingEmptiesAndHidesTheLine) {
  auto* stroke = ui::CreateUIObject("Stroke", line->transform())->AddComponent<UILineRenderer>();
  line->_myRenderer = stroke;
  line->UpdateColor();
  EXPECT_FALSE(line->shown());
  line->UpdateLine({}, {10, 10, 0});
  line->ClearLine();
  EXPECT_TRUE(line->positions().empty());
  EXPECT_TRUE(stroke->points().empty());
  EXPECT_FALSE(line->shown());
}

}  // namespace
}  // namespace eng::test
