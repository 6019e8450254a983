// Safe-area fitting of a canvas's content and edge zones on a few screen shapes, fitting again
// without drift, and the two canvas fitters.
#include <gtest/gtest.h>

#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "TolvanPlugins/ResolutionChecker/SafeAreaHelper.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

eng::RectTransform* StretchedChild(const char* name, eng::Transform* parent) {
  auto* r = eng::GameObject::Create(name, parent)->AddComponent<eng::RectTransform>();
  r->SetAnchors({0, 0}, {1, 1});
  r->SetSizeDelta({0, 0});
  return r;
}

struct Fitted {
  eng::Engine engine;
  SafeAreaHelper* helper = nullptr;
  eng::RectTransform* content = nullptr;
  eng::RectTransform* top = nullptr;
  eng::RectTransform* bottom = nullptr;
  eng::RectTransform* left = nullptr;
  eng::RectTransform* right = nullptr;

  Fitted(int w, int h, eng::Rect safe, bool useScale = false) {
    eng::Log::SetConsole(false);
    eng::Screen::SetSize(w, h);
    eng::Screen::SetSafeArea(safe);
    eng::ConstructionScope build;
    auto* root = eng::GameObject::Create("Canvas");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>();
    content = StretchedChild("SafeArea", root->transform());
    top = StretchedChild("Top", root->transform());
    bottom = StretchedChild("Bottom", root->transform());
    left = StretchedChild("Left", root->transform());
    right = StretchedChild("Right", root->transform());
    helper = root->AddComponent<SafeAreaHelper>();
    helper->useScale = useScale;
    helper->TopSafeZoneRT.Reset(top);
    helper->BottomSafeZoneRT.Reset(bottom);
    helper->LeftSafeZoneRT.Reset(left);
    helper->RightSafeZoneRT.Reset(right);
  }
};

void ExpectAnchors(const eng::RectTransform* r, eng::Vec2 min, eng::Vec2 max, const char* what) {
  EXPECT_NEAR(r->anchorMin().x, min.x, 1e-5) << what;
  EXPECT_NEAR(r->anchorMin().y, min.y, 1e-5) << what;
  EXPECT_NEAR(r->anchorMax().x, max.x, 1e-5) << what;
  EXPECT_NEAR(r->anchorMax().y, max.y, 1e-5) << what;
}

struct ShapeCase {
  const char* name;
  int w, h;
  eng::Rect safe;
  eng::Vec2 contentMin, contentMax, topMin, bottomMax, leftMax, rightMin;
};

TEST(SafeArea, ContentAndZonesFollowTheSafeAreaOnEachScreenShape) {
  const ShapeCase cases[] = {
      {"phone without a notch", 1080, 1920, {0, 0, 1080, 1920}, {0, 0}, {1, 1}, {0, 1}, {1, 0}, {0, 1}, {1, 0}},
      {"notch at the top and a bar at the bottom", 1080, 2400, {0, 120, 1080, 2160}, {0, 0.05f}, {1, 0.95f},
       {0, 0.95f}, {1, 0.05f}, {0, 0.95f}, {1, 0.05f}},
      {"landscape with cutouts at both sides", 2400, 1080, {120, 0, 2160, 1080}, {0.05f, 0}, {0.95f, 1},
       {0.05f, 1}, {0.95f, 0}, {0.05f, 1}, {0.95f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fitted f(c.w, c.h, c.safe);
    f.engine.Step(0.02);
    ExpectAnchors(f.content, c.contentMin, c.contentMax, "content");
    EXPECT_NEAR(f.top->anchorMin().y, c.topMin.y, 1e-5);
    EXPECT_NEAR(f.top->anchorMin().x, c.topMin.x, 1e-5);
    EXPECT_NEAR(f.bottom->anchorMax().y, c.bottomMax.y, 1e-5);
    EXPECT_NEAR(f.left->anchorMax().x, c.leftMax.x, 1e-5);
    EXPECT_NEAR(f.right->anchorMin().x, c.rightMin.x, 1e-5);
    EXPECT_NEAR(f.right->anchorMax().x, 1, 1e-5);
  }
}

TEST(SafeArea, RepeatedFitsStartFromTheAuthoredContent) {
  Fitted f(1080, 2400, {0, 120, 1080, 2160}, /*useScale=*/true);
  f.content->SetLocalScale({2, 2, 1});
  f.engine.Step(0.02);
  const eng::Vec3 once = f.content->localScale();
  EXPECT_NEAR(once.x, 2 * 0.9f, 1e-4);
  for (int k = 0; k < 3; ++k) ResolutionChecker::OnScreenResolutionChanged.Invoke();  // size notices
  f.helper->SetEnabled(false);
  f.helper->SetEnabled(true);
  ResolutionChecker::OnScreenResolutionChanged.Invoke();
  EXPECT_NEAR(f.content->localScale().x, once.x, 1e-5);
  EXPECT_NEAR(f.content->localScale().y, once.y, 1e-5);
  EXPECT_EQ(f.content->localScale().z, 1);
  ExpectAnchors(f.content, {0, 0}, {1, 1}, "the authored anchors come back after scaling");
}

TEST(SafeArea, AHelperWithNothingToFitChangesNothing) {
  eng::Log::SetConsole(false);
  eng::Engine engine;
  eng::Screen::SetSafeArea({0, 100, 1080, 1720});
  eng::GameObject* root;
  {
    eng::ConstructionScope build;
    root = eng::GameObject::Create("Canvas");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>();
    root->AddComponent<SafeAreaHelper>();
  }
  engine.Step(0.02);
  EXPECT_EQ(SafeAreaHelper::helpers.size(), 1u);
  eng::Destroy(root);
  engine.Step(0.02);
  EXPECT_TRUE(SafeAreaHelper::helpers.empty());
}

TEST(CanvasFitting, RescalerAndCheckerFollowTheScreen) {
  struct Case {
    const char* name;
    int w, h;
    float factor;
  };
  const Case cases[] = {{"tall portrait phone", 1080, 2400, 1.25f}, {"the same phone turned", 2400, 1080, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::SetConsole(false);
    eng::Engine engine;
    eng::Screen::SetSize(c.w, c.h);
    eng::CanvasScaler* scaler;
    {
      eng::ConstructionScope build;  // the rescaler acts when it is enabled, after its fields are set
      auto* go = eng::GameObject::Create("Canvas");
      go->AddComponent<eng::RectTransform>();
      scaler = go->AddComponent<eng::CanvasScaler>();
      scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ConstantPixelSize);
      go->AddComponent<CanvasRescaler>()->isVertical = true;
    }
    EXPECT_FLOAT_EQ(scaler->scaleFactor(), c.factor);
  }
  eng::Log::SetConsole(false);
  eng::Engine engine;
  eng::Screen::SetSize(1080, 2400);
  auto* panel = eng::GameObject::Create("Panel")->AddComponent<eng::RectTransform>();
  panel->SetSizeDelta({1000, 1000});
  panel->gameObject()->AddComponent<CanvasChecker>();
  EXPECT_NEAR(panel->rect().width, 450, 1e-3);
  EXPECT_NEAR(panel->rect().height, 1000, 1e-3);
}

}  // namespace
