/*
 * Checks how a camera converts between world, viewport and screen points, how screen points reach
 * rectangles on a canvas, and how the screen picks its orientation and its area within a window.
 * The expected values are worked out by hand for a 1080 x 1920 screen and the fixture's camera.
 * Screen points have y up from the bottom and carry the distance from the camera as z. The Screen
 * settings are static, so within a test each step builds on the switches and sizes set before it.
 */
#include "engine/screen/camera.h"

#include "engine/ui/rect_transform_utility.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class CameraTest : public UiTest {
 protected:
  CameraTest() {
    GameObject* g = GameObject::Create("Camera");
    cam = g->AddComponent<Camera>();
    cam->SetOrthographicSize(10);  // 20 units tall on a 1920 pixel screen: 96 pixels per unit
    // At z = -10 the camera is 10 units from the plane z = 0, which is the depth of 10 in the
    // expected screen points.
    g->transform()->SetPosition({5, -3, -10});
  }
  Camera* cam;
};

TEST_F(CameraTest, WorldAndScreenPointsRoundTripThroughTheView) {
  // The camera's own x and y land on the centre of the screen, (540, 960).
  ExpectNear(cam->WorldToScreenPoint({5, -3, 0}), {540, 960, 10});
  ExpectNear(cam->WorldToScreenPoint({6, -1, 0}), {540 + 96, 960 + 192, 10});
  ExpectNear(cam->ScreenToWorldPoint({540 + 96, 960 + 192, 10}), {6, -1, 0});
  // Viewport (0, 0) is the lower-left corner: half the height is 10 and half the width 10 x 1080 /
  // 1920 = 5.625, giving (-0.625, -13). Depth 0 is the camera's own plane, hence z = -10.
  ExpectNear(cam->ViewportToWorldPoint({0, 0, 0}), {5 - 10 * 1080.0f / 1920, -13, -10});
  EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920);

  // A turned camera turns the view; a smaller viewport uses its own pixels.
  cam->transform()->SetEulerAngles({0, 0, 90});
  Vec3 s = cam->WorldToScreenPoint({5, -2, 0});  // one unit "up" in the world is to the camera's right
  ExpectNear(s, {540 + 96, 960, 10});
  ExpectNear(cam->ScreenToWorldPoint(s), {5, -2, 0});
  // The right half of the screen spans x from 540 to 1080, so its centre is at 810.
  cam->SetRect({0.5f, 0, 0.5f, 1});
  ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 0}), {810, 960, 0});
  // No pixel is worked out here; with the turn and the half viewport both in force, the two
  // conversions must still undo each other.
  ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({7, 1, 2})), {7, 1, 2});
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
  EXPECT_EQ(Camera::main(), cam);
  GameObject* g = GameObject::Create("Tagged");
  g->SetTag("MainCamera");
  auto* tagged = g->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), tagged);
  // The tag counts only while the camera is enabled, so the choice falls back to the untagged one.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), cam);
}

TEST_F(CameraTest, ScreenPointsMapIntoRectanglesOfAnyCanvas) {
  Canvas* canvas = MakeCanvas();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(cam);
  canvas->SetScaleFactor(2);
  // Brings the layout up to date with the render mode, camera and scale just set, before the
  // rectangles are queried.
  Canvas::ForceUpdateCanvases();
  GameObject* box = MakeRect("Box", canvas->transform(), {100, 0}, {50, 50});
  Vec2 local;
  // 100 canvas units right of the centre at scale factor 2 is 200 pixels right.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(Rt(box), {740, 960}, cam, local));
  ExpectNear(local, {0, 0});
  // The box is 50 units wide, 100 pixels at this scale, so it covers x from 690 to 790 and y from
  // 910 to 1010. The first point is inside; the second misses the right edge by 10 pixels.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(Rt(box), {780, 1000}, cam));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(Rt(box), {800, 960}, cam));
  ExpectNear(RectTransformUtility::WorldToScreenPoint(cam, box->transform()->position()), {740, 960});
}

TEST_F(CameraTest, ScreenOrientationFollowsTheShapeWithinTheAllowedSwitches) {
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  Screen::SetSize(1920, 1080);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
  Screen::SetAutorotateToLandscapeLeft(false);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
  Screen::SetAutorotateToLandscapeRight(false);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);  // no landscape allowed
  // A fixed orientation is reported as set, whatever the shape of the screen, and the size stays
  // 1920 x 1080.
  Screen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));
  Screen::SetSafeArea({0, 80, 1920, 900});
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 80, 1920, 900}));
}

TEST_F(CameraTest, AWindowOfAShapeNotAllowedGivesTheScreenTheLargestAllowedAreaCentred) {
  enum class Allowed { PortraitOnly, LandscapeOnly, Both, FixedPortrait };
  struct Case {
    const char* name;
    int w, h;
    Allowed allowed;
    // In window pixels with y counted down from the top, unlike screen points.
    WindowRect area;
  };
  // The area keeps a shape between 9:16 and 9:21. Sizes are rounded and offsets cut down: 1000 x 9
  // / 16 = 562.5 becomes 563, and (1000 - 563) / 2 = 218.5 becomes 218. The 405 x 1080 window is
  // too tall, so its height is limited to 405 x 21 / 9 = 945, with an offset of 67.5 cut to 67.
  const Case cases[] = {
      {"landscape desktop, portrait game: 9:16 in the middle", 1920, 1080, Allowed::PortraitOnly, {656, 0, 608, 1080}},
      {"square window, portrait game", 1000, 1000, Allowed::PortraitOnly, {218, 0, 563, 1000}},
      {"a portrait window between 9:16 and 9:21: all of it", 600, 1200, Allowed::PortraitOnly, {0, 0, 600, 1200}},
      {"a portrait window wider than 9:16: narrowed", 600, 1000, Allowed::PortraitOnly, {18, 0, 563, 1000}},
      {"exactly the reference shape: all of it", 540, 960, Allowed::PortraitOnly, {0, 0, 540, 960}},
      {"taller than a 9:21 phone: bands above and below", 405, 1080, Allowed::PortraitOnly, {0, 67, 405, 945}},
      {"portrait window, landscape game", 1080, 1920, Allowed::LandscapeOnly, {0, 656, 1080, 608}},
      {"auto-rotation: the whole window", 1920, 1080, Allowed::Both, {0, 0, 1920, 1080}},
      {"a fixed portrait orientation", 1920, 1080, Allowed::FixedPortrait, {656, 0, 608, 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // FixedPortrait leaves both true, so in that case the fixed orientation alone narrows the
    // area.
    const bool portrait = c.allowed != Allowed::LandscapeOnly, landscape = c.allowed != Allowed::PortraitOnly;
    // Every switch and the orientation are written for each case, since they would otherwise carry
    // over from the one before.
    Screen::SetAutorotateToPortrait(portrait);
    Screen::SetAutorotateToPortraitUpsideDown(portrait);
    Screen::SetAutorotateToLandscapeLeft(landscape);
    Screen::SetAutorotateToLandscapeRight(landscape);
    Screen::SetOrientation(c.allowed == Allowed::FixedPortrait ? ScreenOrientation::Portrait
                                                               : ScreenOrientation::AutoRotation);
    Screen::SetWindowSize(c.w, c.h);
    EXPECT_EQ(Screen::windowArea(), c.area);
    // Asked directly for a window size, the calculation must agree with the area stored by
    // SetWindowSize.
    EXPECT_EQ(Screen::AreaInWindow(c.w, c.h), c.area);
    EXPECT_EQ(Screen::width(), c.area.width);
    EXPECT_EQ(Screen::height(), c.area.height);
    EXPECT_EQ(Screen::windowWidth(), c.w);
    // The safe area is in the screen's own coordinates, so it starts at 0 even where the area is
    // offset in the window.
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, static_cast<float>(c.area.width), static_cast<float>(c.area.height)}));
    // The area's top-left corner is the screen's top-left (y up), its bottom-right the screen's
    // bottom-right.
    ExpectNear(Screen::WindowToScreen({static_cast<float>(c.area.x), static_cast<float>(c.area.y)}),
               {0, static_cast<float>(c.area.height)});
    ExpectNear(Screen::WindowToScreen({static_cast<float>(c.area.x + c.area.width), static_cast<float>(c.area.y + c.area.height)}),
               {static_cast<float>(c.area.width), 0});
  }
  // A device's screen is what it says, whatever may be allowed.
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
  Screen::SetAutorotateToLandscapeLeft(false);
  Screen::SetAutorotateToLandscapeRight(false);
  // The switches now allow portrait only, and a window of this size would be cut to 608 x 1080 as
  // in the first case; SetSize takes the size whole.
  Screen::SetSize(1920, 1080);
  EXPECT_EQ(Screen::windowArea(), (WindowRect{0, 0, 1920, 1080}));
  EXPECT_EQ(Screen::width(), 1920);
}

}  // namespace
}  // namespace eng::test
