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
    g->transform()->SetPosition({5, -3, -10});
  }
  Camera* cam;
};

TEST_F(CameraTest, WorldAndScreenPointsRoundTripThroughTheView) {
  ExpectNear(cam->WorldToScreenPoint({5, -3, 0}), {540, 960, 10});
  ExpectNear(cam->WorldToScreenPoint({6, -1, 0}), {540 + 96, 960 + 192, 10});
  ExpectNear(cam->ScreenToWorldPoint({540 + 96, 960 + 192, 10}), {6, -1, 0});
  ExpectNear(cam->ViewportToWorldPoint({0, 0, 0}), {5 - 10 * 1080.0f / 1920, -13, -10});
  EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920);

  // A turned camera turns the view; a smaller viewport uses its own pixels.
  cam->transform()->SetEulerAngles({0, 0, 90});
  Vec3 s = cam->WorldToScreenPoint({5, -2, 0});  // one unit "up" in the world is to the camera's right
  ExpectNear(s, {540 + 96, 960, 10});
  ExpectNear(cam->ScreenToWorldPoint(s), {5, -2, 0});
  cam->SetRect({0.5f, 0, 0.5f, 1});
  ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 0}), {810, 960, 0});
  ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({7, 1, 2})), {7, 1, 2});
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
  EXPECT_EQ(Camera::main(), cam);
  GameObject* g = GameObject::Create("Tagged");
  g->SetTag("MainCamera");
  auto* tagged = g->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), cam);
}

TEST_F(CameraTest, ScreenPointsMapIntoRectanglesOfAnyCanvas) {
  Canvas* canvas = MakeCanvas();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(cam);
  canvas->SetScaleFactor(2);
  Canvas::ForceUpdateCanvases();
  GameObject* box = MakeRect("Box", canvas->transform(), {100, 0}, {50, 50});
  Vec2 local;
  // 100 canvas units right of the centre at scale factor 2 is 200 pixels right.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(Rt(box), {740, 960}, cam, local));
  ExpectNear(local, {0, 0});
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
  Screen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));
  Screen::SetSafeArea({0, 80, 1920, 900});
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 80, 1920, 900}));
}

}  // namespace
}  // namespace eng::test
