// Free scrolling of the map over a viewport: dragging keeps the pressed point under the finger,
// flings decay (and an inertia setting that would never decay is held below 1), pinch and wheel
// zoom within the limits, walls turn a fling, the bounds follow the pages, and the zoom codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/LevelsMenu/FreeScroll/LevelsMenuFreeScroll.h"
#include "TolvanPlugins/LevelsMenu/FreeScroll/MapViewport.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "platform/firebase/crash_reporting.h"
#include "tests/TolvanPlugins/BasicTools/crash_log_texts.h"

namespace {

constexpr float kDt = 1.0f / 60;

eng::RectTransform* Rect(const char* name, eng::Transform* parent, eng::Vec2 size, eng::Vec2 at = {}) {
  auto* r = eng::GameObject::Create(name, parent)->AddComponent<eng::RectTransform>();
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(at);
  return r;
}

// A full-screen viewport over a content holding pages of the screen's size. With 192 content units
// per world unit, a portrait page (1080 x 1920) is 5.625 x 10 world units and camera size 5 shows it
// exactly.
struct Map {
  // Declared first, so it exists before the constructor body creates objects and is destroyed
  // after the other members. The raw pointers below do not own what they point to.
  eng::Engine engine;
  MapViewport* view = nullptr;
  LevelsMenuFreeScroll* scroll = nullptr;
  std::vector<eng::RectTransform*> pages;
  std::shared_ptr<platform::firebase::FakeCrashReporter> crash =
      std::make_shared<platform::firebase::FakeCrashReporter>();

  // Pages stacked downwards (portrait) or side by side to the right (landscape).
  explicit Map(int pageCount, bool landscape = false) {
    eng::Log::SetConsole(false);
    platform::firebase::SetCrashReporter(crash);
    Firebase_Template::DependenciesValid = true;
    const eng::Vec2 screen = landscape ? eng::Vec2{1920, 1080} : eng::Vec2{1080, 1920};
    eng::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    ResolutionChecker::ScreenOrientation = landscape ? Orientation::Landscape : Orientation::Portrait;
    // Lives to the end of the constructor, so the content, the scroll axis and the page lists are
    // all set within this scope.
    eng::ConstructionScope build;
    auto* root = eng::GameObject::Create("Canvas");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>();
    auto* viewport = eng::GameObject::Create("Viewport", root->transform())->AddComponent<eng::RectTransform>();
    viewport->SetAnchors({0, 0}, {1, 1});
    viewport->SetSizeDelta({0, 0});
    auto* content = Rect("Content", viewport, {10, 10});
    for (int i = 0; i < pageCount; ++i) {
      // Page centres lie one screen apart. In portrait the third page is at -3840 content units,
      // which is world y -20, the lowest place the camera can reach at size 5.
      const eng::Vec2 at = landscape ? eng::Vec2{1920.0f * i, 0} : eng::Vec2{0, -1920.0f * i};
      pages.push_back(Rect("Page", content, screen, at));
    }
    view = viewport->gameObject()->AddComponent<MapViewport>();
    view->content.Reset(content);
    scroll = viewport->gameObject()->AddComponent<LevelsMenuFreeScroll>();
    scroll->ScrollOrientation =
        landscape ? LevelsMenuFreeScroll::ScrollAxis::Horizontal : LevelsMenuFreeScroll::ScrollAxis::Vertical;
    for (auto* p : pages) (landscape ? scroll->Pages_Landscape : scroll->Pages_Portrait).emplace_back(p);
  }

  std::vector<std::string> Warnings() const { return crash_log::Warnings(*crash); }

  // The bounds come first, then the starting position, then one frame. Settings that shape the
  // bounds or the zoom limits are given before this call.
  void Start() {
    scroll->ReBound();
    scroll->SetDefaultPosition();
    engine.Step(kDt);
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) engine.Step(kDt);
  }
  // A fling: pressed at `from`, last frame's pointer at `last`, released at `to` (world points).
  void Fling(eng::Vec2 from, eng::Vec2 last, eng::Vec2 to) {
    scroll->BeginDrag(from);
    scroll->Drag(last);
    scroll->EndDrag(to);
  }
};

TEST(FreeScroll, DraggingKeepsThePressedPointUnderTheFinger) {
  for (bool twoFingers : {false, true}) {
    SCOPED_TRACE(twoFingers ? "two fingers drag by their average point" : "mouse drag");
    Map m(3);
    m.scroll->UseLerp = false;
    m.scroll->Inertia = false;
    // Set before Start, which keeps the size. The view is then 5 units high and 2.8125 wide, half
    // of a page each way.
    m.scroll->SetCameraSize(2.5f);  // zoomed in, so the map can move sideways as well
    m.Start();
    // The finger travels (100, 192) pixels, the same shift that is expected of the content below.
    // The two touches sit 150 pixels to either side, so their average is the single point and
    // their gap stays at 300, which must not zoom.
    const eng::Vec2 press{540, 960}, finger{640, 1152}, spread{150, 0};
    // Taken before any input, while the map is still at rest; after the drag this world point has
    // to lie under the new finger position.
    const eng::Vec3 pressedWorld = m.view->ScreenToWorldPoint(press);
    if (twoFingers) {
      eng::Input::FeedTouch(0, eng::TouchPhase::Began, press - spread);
      eng::Input::FeedTouch(1, eng::TouchPhase::Began, press + spread);
      // The press gets a frame of its own, so the drag starts from the press point and not from
      // where the finger ends.
      m.Frames(1);
      eng::Input::FeedTouch(0, eng::TouchPhase::Moved, finger - spread);
      eng::Input::FeedTouch(1, eng::TouchPhase::Moved, finger + spread);
    } else {
      eng::Input::FeedMouseButton(0, true, press);
      m.Frames(1);
      eng::Input::FeedMouseMove(finger);
    }
    m.Frames(40);
    const eng::Vec3 underFinger = m.view->ScreenToWorldPoint(finger);
    EXPECT_NEAR(underFinger.x, pressedWorld.x, 1e-2);
    EXPECT_NEAR(underFinger.y, pressedWorld.y, 1e-2);
    EXPECT_NEAR(m.scroll->CameraSize(), 2.5f, 1e-5) << "fingers that keep their distance do not zoom";
    // The content moved on screen with the finger: half a world unit per 96 pixels at size 2.5.
    EXPECT_NEAR(m.view->content->localPosition().x, 100, 0.5);
    EXPECT_NEAR(m.view->content->localPosition().y, 192, 0.5);
  }
}

TEST(FreeScroll, AFlingDecaysEachFrameAndASettingThatWouldNotDecayIsHeldBelowOne) {
  struct Case {
    const char* name;
    float lifetime;
    float expectedDecay;
  };
  const Case cases[] = {
      {"default lifetime decays by 0.7", 0.5f, 0.7f},
      {"lifetime that would keep the speed is held at the cap", 1.25f, LevelsMenuFreeScroll::kMaxInertiaDecay},
      {"lifetime that would speed the fling up is held at the cap", 5, LevelsMenuFreeScroll::kMaxInertiaDecay},
      {"negative lifetime stops the fling at once", -10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Map m(3);
    m.scroll->InertiaLifetime = c.lifetime;
    // Lowered so that a movement of 0.2 in the last frame counts as a fling.
    m.scroll->InertiaThreshold = 0.1f;
    m.Start();
    // The speed is the release point minus the last point, 0.3 - 0.1 = 0.2, with its sign turned
    // because the camera moves against the finger. After one frame at 0.7 it is -0.14.
    m.Fling({0, 0}, {0, 0.1f}, {0, 0.3f});  // last frame moved 0.2 up: the map flings downwards
    EXPECT_NEAR(m.scroll->InertiaCurrentPotency.y, -0.2f, 1e-5);
    m.Frames(1);
    EXPECT_NEAR(m.scroll->InertiaCurrentPotency.y, -0.2f * c.expectedDecay, 1e-5);
    // Five seconds of frames, enough for a speed held at the cap to fade as well.
    m.Frames(300);
    EXPECT_LE(m.scroll->InertiaCurrentPotency.magnitude(), 0.01f);
    // The fling came to rest on its own, far from the bottom wall (camera y -20).
    EXPECT_GT(m.view->position().y, -8);
    // A warning is expected for the three lifetimes whose decay had to be limited, and none for
    // the default. The float comparison is exact because both sides come from the same literal,
    // 0.7f.
    EXPECT_EQ(m.Warnings().empty(), c.expectedDecay == 0.7f);
  }
}

TEST(FreeScroll, SlowReleasesAndFastFlingsAreJudgedOnTheLastFrameMovement) {
  Map m(3);
  m.Start();
  // The whole drag covers 1.5, which is above the threshold of 1, but the last frame covers 1.5 -
  // 0.5 = 1. No fling follows, so the last frame is what counts and the threshold itself must be
  // exceeded.
  m.Fling({0, 0}, {0, 0.5f}, {0, 1.5f});  // exactly the threshold: no fling
  EXPECT_EQ(m.scroll->InertiaCurrentPotency, eng::Vec2{});
  // The last frame covers 4 units; the speed is cut to MaximunInertia and keeps its direction.
  m.Fling({0, 0}, {0, 0.5f}, {0, 4.5f});  // far above it: capped at the maximum per frame
  EXPECT_NEAR(m.scroll->InertiaCurrentPotency.y, -m.scroll->MaximunInertia, 1e-5);
}

TEST(FreeScroll, PinchAndWheelZoomWithinTheLimitsAndHoldOffInertia) {
  // Gaps are in pixels, centred on x 540. Press and move each get their own frame, because a zoom
  // step needs an earlier gap to compare with. The fingers are lifted at the end so that no touch
  // stays down.
  auto pinch = [](Map& m, float fromGap, float toGap) {
    eng::Input::FeedTouch(0, eng::TouchPhase::Began, {540 - fromGap / 2, 960});
    eng::Input::FeedTouch(1, eng::TouchPhase::Began, {540 + fromGap / 2, 960});
    m.Frames(1);
    eng::Input::FeedTouch(0, eng::TouchPhase::Moved, {540 - toGap / 2, 960});
    eng::Input::FeedTouch(1, eng::TouchPhase::Moved, {540 + toGap / 2, 960});
    m.Frames(1);
    eng::Input::FeedTouch(0, eng::TouchPhase::Ended, {540 - toGap / 2, 960});
    eng::Input::FeedTouch(1, eng::TouchPhase::Ended, {540 + toGap / 2, 960});
    m.Frames(2);
  };
  struct Case {
    const char* name;
    float minZoom, maxZoom, fromGap, toGap, expected;
  };
  // Every 40 pixels of change in the gap is worth one unit of camera size. From 5, a spread of 400
  // to 440 gives 4; 200 to 900 would take off 17.5 and stops at 2; 900 to 100 would add 20 and
  // stops at 5.
  const Case cases[] = {
      {"spreading the fingers zooms in", 2, 5, 400, 440, 4},
      {"a wide spread stops at the minimum size", 2, 5, 200, 900, 2},
      {"pinching in stops at the maximum size", 2, 5, 900, 100, 5},
      {"crossed limits: the minimum wins", 4.5f, 3, 400, 440, 4.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Map m(3);
    m.scroll->Min_Portrait_Zoom = c.minZoom;
    m.scroll->Max_Portrait_Zoom = c.maxZoom;
    m.Start();
    pinch(m, c.fromGap, c.toGap);
    EXPECT_NEAR(m.scroll->CameraSize(), c.expected, 1e-4);
  }

  Map m(3);
  m.Start();
  eng::Input::FeedMouseWheel({0, 1});  // one notch up zooms in like a 40-pixel spread
  m.Frames(1);
  EXPECT_NEAR(m.scroll->CameraSize(), 4, 1e-4);
  m.scroll->InertiaThreshold = 0.1f;
  // The last frame moves 0.4, well over the threshold of 0.1, so the recent zoom step is what
  // stops this fling. The same gesture works after 65 frames, about 1.08 seconds.
  m.Fling({0, 0}, {0, 0.1f}, {0, 0.5f});
  EXPECT_EQ(m.scroll->InertiaCurrentPotency, eng::Vec2{}) << "no fling within a second of a zoom step";
  m.Frames(65);
  m.Fling({0, 0}, {0, 0.1f}, {0, 0.5f});
  EXPECT_NE(m.scroll->InertiaCurrentPotency, eng::Vec2{});
}

TEST(FreeScroll, AFlingIntoASideWallTurnsAlongItOrStops) {
  struct Case {
    const char* name;
    eng::Vec2 potency, expected;
  };
  // At the wall the sideways speed becomes 0. A clear vertical part takes it over, 1 + 0.3 = 1.3
  // in its own direction, while 0.1 is too small to turn the fling and gains nothing.
  const Case cases[] = {
      {"clear vertical part continues with the summed speed", {-1, 0.3f}, {0, 1.3f}},
      {"small vertical part is kept as it is", {-1, 0.1f}, {0, 0.1f}},
      {"straight into the wall stops on it", {-1, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Map m(3);
    m.Start();
    m.scroll->SetCameraSize(2.5f);  // view 2.8125 wide inside bounds 5.625 wide
    // Half the view is 1.40625 wide, so at x -2 its left edge is at -3.40625, past the wall at
    // -2.8125. The camera has to come back to -1.40625.
    m.view->SetPosition({-2, -10, 0});
    m.scroll->InertiaCurrentPotency = c.potency;
    // Called directly with no frame in between, so neither decay nor movement changes the speed
    // given above.
    m.scroll->CheckCameraPosition();
    EXPECT_NEAR(m.view->position().x, -2.8125f + 1.40625f, 1e-4) << "view's left edge put on the wall";
    // LerpPosition has to be corrected together with the view, so that the two agree on the
    // clamped place.
    EXPECT_NEAR(m.scroll->LerpPosition.x, m.view->position().x, 1e-6);
    EXPECT_NEAR(m.scroll->InertiaCurrentPotency.x, c.expected.x, 1e-5);
    EXPECT_NEAR(m.scroll->InertiaCurrentPotency.y, c.expected.y, 1e-5);
  }
}

TEST(FreeScroll, BoundsRunFromTheLastPageToTheFirstAlongTheScrollAxis) {
  {
    SCOPED_TRACE("vertical pages on a portrait screen, listed out of order");
    Map m(3);
    auto& list = m.scroll->Pages_Portrait;
    // The list is a reference to the component's own, so this disorders the real one; Start must
    // sort it in place.
    std::swap(list[0], list[2]);
    m.Start();
    EXPECT_EQ(list[0].get(), m.pages[0]);  // highest first
    EXPECT_EQ(list[2].get(), m.pages[2]);
    // x and y are the lower left corner. The first page reaches up to 5 and the last, centred at
    // -20, down to -25, hence a height of 30.
    const eng::Rect b = m.scroll->bounds_Portrait;
    EXPECT_NEAR(b.x, -2.8125f, 1e-4);
    EXPECT_NEAR(b.y, -25, 1e-4);
    EXPECT_NEAR(b.width, 5.625f, 1e-4);
    EXPECT_NEAR(b.height, 30, 1e-4);
  }
  {
    SCOPED_TRACE("zoom fitting widens the cross axis to the view at the largest zoom");
    Map m(3);
    m.scroll->Bounds_To_Portrait_Zoom = true;
    // Size 7 shows 14 units of height and 14 x 1080 / 1920 = 7.875 of width, wider than the page's
    // 5.625, so the bounds grow sideways to that width.
    m.scroll->Max_Portrait_Zoom = 7;
    m.Start();
    const eng::Rect b = m.scroll->bounds_Portrait;
    EXPECT_NEAR(b.x, -3.9375f, 1e-4);
    EXPECT_NEAR(b.width, 7.875f, 1e-4);
    EXPECT_NEAR(m.scroll->CameraSize(), 5, 1e-5) << "the size in use is kept";
  }
  {
    SCOPED_TRACE("horizontal pages on a landscape screen");
    Map m(4, true);
    m.Start();
    // A landscape page is 10 x 5.625 world units. Four of them start at the first page's left
    // edge, -5, and run 40 to the right.
    const eng::Rect b = m.scroll->bounds_Landscape;
    EXPECT_NEAR(b.x, -5, 1e-4);
    EXPECT_NEAR(b.y, -2.8125f, 1e-4);
    EXPECT_NEAR(b.width, 40, 1e-4);
    EXPECT_NEAR(b.height, 5.625f, 1e-4);
  }
}

TEST(FreeScroll, CameraMovesTakeZoomCodesAndOnlyWarnInFixedMode) {
  struct Case {
    const char* name;
    float code, expected;
  };
  // Zoom values are camera sizes, so the largest zoom, 5, shows the most of the map and the
  // smallest, 2, the least. Negative codes cannot be mistaken for a size.
  const Case cases[] = {
      {"-1 is the largest zoom", -1, 5},
      {"-2 is the smallest zoom", -2, 2},
      {"-3 keeps the current size", -3, 3.5f},
      {"a positive value is a size", 4.25f, 4.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Map m(3);
    m.Start();
    // 3.5 is neither limit, so code -3 can be told apart from -1 and -2.
    m.scroll->SetCameraSize(3.5f);
    m.scroll->GoTo_Instant(eng::Vec3{0, -10, 0}, c.code);
    EXPECT_NEAR(m.scroll->CameraSize(), c.expected, 1e-5);
    EXPECT_NEAR(m.view->position().y, -10, 1e-6);
  }

  Map m(3);
  m.Start();
  // Speed 0 would never arrive (and would hold the input for good): it moves at the default speed.
  m.scroll->GoTo_Animated(1, -2, 0, LevelsMenuFreeScroll::PlayerCanSkipEnum::No);
  // The button stays down through all 120 frames, yet no drag may begin and the move must still
  // finish.
  eng::Input::FeedMouseButton(0, true, {540, 960});  // a press does not interrupt a locked move
  m.Frames(120);
  EXPECT_FALSE(m.scroll->Animating);
  EXPECT_NEAR(m.view->position().y, -10, 1e-4);
  EXPECT_NEAR(m.scroll->CameraSize(), 2, 1e-3);
  EXPECT_FALSE(m.scroll->isDragging);
  EXPECT_EQ(m.scroll->currentPageIndex, 1) << "the page nearest the camera is current";

  m.scroll->FixedMode = true;
  // Both calls aim at y 0 while the camera is at -10, so an unchanged position shows that neither
  // moved it.
  m.scroll->GoTo_Instant(eng::Vec3{0, 0, 0}, -1);
  m.scroll->GoTo_Animated(eng::Vec3{0, 0, 0}, -1, -1, LevelsMenuFreeScroll::PlayerCanSkipEnum::Yes);
  EXPECT_NEAR(m.view->position().y, -10, 1e-4);
  const std::vector<std::string> expected = {
      "ScrollManager: Has llamado a la versión de Vector3 de 'GoTo_Instant', Esto no es posible en el Modo 'Fixed'",
      "ScrolManager: Fixed Mode cannot use GoTo_Animated(Vector3 CustomPoint), Use GoTo_Animated(int PageIndex)"};
  // The whole list is compared, so the earlier move at speed 0 must not have warned either.
  EXPECT_EQ(m.Warnings(), expected);
}

}  // namespace
