// The path line of a map page: scaling the authored points to the page's rectangle (and the design
// resolution chosen by the screen), the occasions on which it redraws, and the moving marks.
#include <gtest/gtest.h>

#include <vector>

#include "TolvanPlugins/LevelsMenu/MapLine/MapLine.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/screen/camera.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"

namespace {

// Opposite corners and the centre of a 1080 x 1920 design, so the scale of each axis can be read
// straight from the drawn points.
const std::vector<eng::Vec2> kPath = {{0, 0}, {540, 960}, {1080, 1920}};

// A page canvas with a path object of the given size; the path is built inactive so the test can
// set it up before it first draws.
struct Page {
  // Declared first, so it is there before the constructor creates objects and outlives the other
  // members.
  eng::Engine engine;
  eng::GameObject* root = nullptr;
  eng::GameObject* path = nullptr;
  eng::RectTransform* rect = nullptr;
  eng::UILineRenderer* renderer = nullptr;
  MapLine* line = nullptr;

  explicit Page(eng::Vec2 size, bool cameraCanvas = false, eng::Vec2 screen = {1080, 1920}) {
    eng::Log::SetConsole(false);
    eng::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    root = eng::GameObject::Create("Page");
    root->AddComponent<eng::RectTransform>();
    auto* canvas = root->AddComponent<eng::Canvas>();
    if (cameraCanvas) {
      auto* cam = eng::GameObject::Create("Camera")->AddComponent<eng::Camera>();
      canvas->SetRenderMode(eng::RenderMode::ScreenSpaceCamera);
      canvas->SetWorldCamera(cam);
    }
    path = eng::GameObject::Create("Path", root->transform());
    path->SetActive(false);
    rect = path->AddComponent<eng::RectTransform>();
    rect->SetSizeDelta(size);
    path->AddComponent<CatmullRomSpline>()->points = kPath;
    renderer = path->AddComponent<eng::UILineRenderer>();
    line = path->AddComponent<MapLine>();
  }
};

void ExpectPoints(const std::vector<eng::Vec2>& got, const std::vector<eng::Vec2>& want) {
  // ASSERT leaves this helper before a missing point could be read, but the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "point " << i;
  }
}

TEST(MapLine, PointsAreScaledFromTheDesignResolutionToThePage) {
  struct Case {
    const char* name;
    eng::Vec2 size;
    bool cameraCanvas;
    eng::Vec2 screen, design;
    std::vector<eng::Vec2> expected;
    eng::Vec2 designAfter;
  };
  // Each axis is scaled by page size over design size. The half-size page gives 540 / 1080 = 0.5,
  // so x 540 becomes 270. The wide page doubles x and leaves y alone. On the camera canvas the
  // result is multiplied again by 960 / 10 = 96.
  const Case cases[] = {
      {"half-size page draws the path at half size", {540, 960}, false, {1080, 1920}, {1080, 1920},
       {{0, 0}, {270, 480}, {540, 960}}, {1080, 1920}},
      {"camera-rendered canvas multiplies by the height over 10", {540, 960}, true, {1080, 1920}, {1080, 1920},
       {{0, 0}, {270 * 96, 480 * 96}, {540 * 96, 960 * 96}}, {1080, 1920}},
      {"wide page stretches the path sideways", {2160, 1920}, false, {1080, 1920}, {1080, 1920},
       {{0, 0}, {1080, 960}, {2160, 1920}}, {1080, 1920}},
      {"unset design resolution on a landscape screen is 1920 x 1080", {1920, 1080}, false, {1920, 1080}, {0, 0},
       {{0, 0}, {540, 960}, {1080, 1920}}, {1920, 1080}},
      {"unset design resolution on a portrait screen is 1080 x 1920", {540, 960}, false, {1080, 1920}, {0, 0},
       {{0, 0}, {270, 480}, {540, 960}}, {1080, 1920}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Page page(c.size, c.cameraCanvas, c.screen);
    // Set while the path is still inactive, because enabling it draws at once with whatever
    // resolution it finds.
    page.line->OriginalResolution = c.design;
    page.path->SetActive(true);  // enabling draws the line
    ExpectPoints(page.renderer->points(), c.expected);
    // An unset resolution is filled in from the screen's orientation, while one that was given
    // stays as it is.
    EXPECT_EQ(page.line->OriginalResolution, c.designAfter);
    EXPECT_TRUE(page.line->resSet);
  }
}

TEST(MapLine, RedrawsOnResolutionChangesAndPageStretchesWhileEnabled) {
  Page page({540, 960});
  eng::Signal<> stretched;
  // Set before the path is enabled, which is when the line subscribes. The static source refers to
  // a local signal that is destroyed before page, so it is replaced further down, before the path
  // is enabled again.
  MapLine::StretchFinishedSource = [&stretched] { return &stretched; };
  page.path->SetActive(true);
  ExpectPoints(page.renderer->points(), {{0, 0}, {270, 480}, {540, 960}});

  page.rect->SetSizeDelta({1080, 1920});
  stretched.Invoke();
  ExpectPoints(page.renderer->points(), {{0, 0}, {540, 960}, {1080, 1920}});

  // The scale is now 216 / 1080 = 0.2, so (540, 960) becomes (108, 192). The numbers differ from
  // the last drawing, so an old result cannot pass.
  page.rect->SetSizeDelta({216, 384});
  ResolutionChecker::OnScreenResolutionChanged.Invoke();
  ExpectPoints(page.renderer->points(), {{0, 0}, {108, 192}, {216, 384}});

  page.path->SetActive(false);  // a hidden page no longer listens
  EXPECT_TRUE(stretched.empty());
  EXPECT_TRUE(ResolutionChecker::OnScreenResolutionChanged.empty());

  // Without a scroll manager the line still draws on enable.
  MapLine::StretchFinishedSource = [] { return static_cast<eng::Signal<>*>(nullptr); };
  page.path->SetActive(true);
  ExpectPoints(page.renderer->points(), {{0, 0}, {108, 192}, {216, 384}});
  EXPECT_EQ(CatmullRomSpline::GetDistance({{3, 4}}), 0);
  // Straight lengths are added up: the 3-4-5 triangle gives 5 and the vertical step gives 6. A
  // single point has no length.
  EXPECT_EQ(CatmullRomSpline::GetDistance({{0, 0}, {3, 4}, {3, 10}}), 11);
}

TEST(MapLine, MarksMoveInRealTimeAndTheOffsetWrapsWithinOnePeriod) {
  struct Case {
    const char* name;
    AnimateLine2DDirection direction;
    bool separateSegments;
    float startOffset;
    float expectedAfterOneFrame;
  };
  // Spacing 10 and speed 6 per second; one frame is 0.5 s of real time: 3 units (6 with dashes).
  const Case cases[] = {
      {"forward wraps from above the spacing to just above 0", AnimateLine2DDirection::Forward, false, 8, 1},
      {"backwards wraps from below 0 to just below the spacing", AnimateLine2DDirection::Backwards, false, 1, 8},
      {"dashes run twice as fast over a period of two spacings", AnimateLine2DDirection::Forward, true, 16, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Page page({540, 960});
    // The renderer's spacing, mode and starting offset are set before the path is enabled, so the
    // first frame already moves from startOffset.
    page.renderer->SetClampOverDistance(true);
    page.renderer->SetDistanceCounter(10);
    page.renderer->SetLineList(c.separateSegments);
    page.renderer->SetDistanceCounterOffset(c.startOffset);
    auto* marks = page.path->AddComponent<MapLineAnimated>();
    marks->speed = 6;
    marks->direction = c.direction;
    marks->Animate = true;
    eng::Time::SetTimeScale(0);  // a paused game does not stop the marks
    page.path->SetActive(true);
    page.engine.Step(0.5);
    EXPECT_NEAR(marks->offset(), c.expectedAfterOneFrame, 1e-4);
    marks->Animate = false;
    // Two more moving frames would shift the offset by 6, or 12 with dashes. Neither is a full
    // period, so wrapping cannot hide a movement.
    page.engine.Step(0.5);
    page.engine.Step(0.5);
    EXPECT_NEAR(marks->offset(), c.expectedAfterOneFrame, 1e-4) << "clearing Animate stops the marks";
  }
}

}  // namespace
