// The whole road of a frame: a small interface scene, laid out by the UI, drawn offscreen, checked at
// a few pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using eng::Color;
using eng::Vec2;

bool Near(Color a, Color b, float tol = 0.08f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// Screen pixel (y up).
Color At(const eng::Texture2D& img, int x, int yUp) { return img.Pixel(x, img.height - 1 - yUp); }

eng::RectTransform* Element(const char* name, eng::Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size) {
  auto* rt = eng::GameObject::Create(name, parent)->AddComponent<eng::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition({0, 0});
  return rt;
}

TEST(UiFrameTest, ASmallSceneIsDrawnWhereTheLayoutPutsIt) {
  eng::Engine engine;
  eng::Screen::SetSize(270, 480);  // a quarter of the 1080 x 1920 reference
  auto* root = eng::GameObject::Create("Canvas");
  root->AddComponent<eng::RectTransform>();
  root->AddComponent<eng::Canvas>();
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});

  auto* bg = Element("Background", root->transform(), {0, 0}, {1, 1}, {0, 0})->gameObject()->AddComponent<eng::Image>();
  bg->SetColor(Color(0.2f, 0.4f, 0.8f));
  // A 400 x 400 reference-unit green card in the middle: 100 x 100 pixels on this screen.
  auto* card = Element("Card", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400})->gameObject()->AddComponent<eng::Image>();
  card->SetSprite("rounded");
  card->SetColor(Color(0.1f, 0.8f, 0.2f));
  // White text along the top.
  auto* label = Element("Title", root->transform(), {0, 1}, {1, 1}, {0, 200})->gameObject()->AddComponent<eng::Text>();
  label->rectTransform()->SetAnchoredPosition({0, -100});
  label->SetText("ЖЖЖЖ");
  label->SetFontSize(160);
  label->SetColor(Color(1, 1, 1));
  label->SetAlignment(eng::TextAnchor::MiddleCenter);

  engine.Step(1.0 / 60);
  eng::Texture2D img = eng::DrawListRenderer::RenderFrame();
  ASSERT_EQ(img.width, 270);
  ASSERT_EQ(img.height, 480);
  EXPECT_TRUE(Near(At(img, 10, 10), Color(0.2f, 0.4f, 0.8f)));
  EXPECT_TRUE(Near(At(img, 135, 240), Color(0.1f, 0.8f, 0.2f)));   // the card's centre
  EXPECT_TRUE(Near(At(img, 135, 180), Color(0.2f, 0.4f, 0.8f)));   // below the card (it ends at y 190)
  EXPECT_TRUE(Near(At(img, 86, 191), Color(0.2f, 0.4f, 0.8f)));    // its rounded corner
  int white = 0;
  for (int x = 0; x < 270; ++x)
    for (int y = 430; y < 470; ++y) white += At(img, x, y).r > 0.9f && At(img, x, y).b > 0.9f;
  EXPECT_GT(white, 50);  // the title's glyphs

  // A capture of a rectangle: the card's lower-left quarter, cut where it leaves the screen.
  eng::Texture2D part = eng::ScreenCapture::ReadPixels(eng::Rect(135, 240, 500, 10));
  EXPECT_EQ(part.width, 135);
  EXPECT_EQ(part.height, 10);
  EXPECT_TRUE(Near(part.Pixel(5, 5), Color(0.1f, 0.8f, 0.2f)));
  EXPECT_TRUE(Near(part.Pixel(130, 5), Color(0.2f, 0.4f, 0.8f)));
  EXPECT_EQ(part.Pixel(130, 5).a, 1);
  EXPECT_TRUE(eng::ScreenCapture::ReadPixels(eng::Rect(300, 0, 10, 10)).empty());
}

TEST(UiFrameTest, AWindowWiderThanTheScreenShowsItCentredWithTheBackdropAround) {
  eng::Engine engine;
  // A portrait game in a 480 x 270 window: the screen is 152 x 270 from x = 164.
  eng::Screen::SetAutorotateToLandscapeLeft(false);
  eng::Screen::SetAutorotateToLandscapeRight(false);
  eng::Screen::SetWindowSize(480, 270);
  auto* root = eng::GameObject::Create("Canvas");
  root->AddComponent<eng::RectTransform>();
  root->AddComponent<eng::Canvas>();
  auto* bg = Element("Background", root->transform(), {0, 0}, {1, 1}, {0, 0})->gameObject()->AddComponent<eng::Image>();
  bg->SetColor(Color(0.2f, 0.4f, 0.8f));
  // A bar far wider than the screen: nothing of it may reach the bands.
  auto* bar = Element("Bar", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {2000, 20})->gameObject()->AddComponent<eng::Image>();
  bar->SetColor(Color(1, 0, 0));
  engine.Step(1.0 / 60);

  const eng::Texture2D plain = eng::DrawListRenderer::RenderWindowFrame();
  ASSERT_EQ(plain.width, 480);
  ASSERT_EQ(plain.height, 270);
  EXPECT_TRUE(Near(At(plain, 240, 40), Color(0.2f, 0.4f, 0.8f)));  // the screen, in the middle
  EXPECT_TRUE(Near(At(plain, 240, 135), Color(1, 0, 0)));
  for (int x : {10, 163, 316, 470}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(Near(At(plain, x, 135), eng::DrawListRenderer::kBackdropColor, 0.02f));  // dark, bar cut off
    EXPECT_TRUE(Near(At(plain, x, 40), eng::DrawListRenderer::kBackdropColor, 0.02f));
  }
  EXPECT_TRUE(Near(At(plain, 164, 135), Color(1, 0, 0)));
  EXPECT_TRUE(Near(At(plain, 315, 135), Color(1, 0, 0)));
  // The screen's own frame is the area alone.
  EXPECT_EQ(eng::DrawListRenderer::RenderFrame().width, 152);

  // With a theme picture the bands show it (dimmed), still without the bar.
  eng::DrawListRenderer::SetBackdropSource([] { return std::string("background"); });
  const eng::Texture2D themed = eng::DrawListRenderer::RenderWindowFrame();
  EXPECT_FALSE(Near(At(themed, 10, 135), eng::DrawListRenderer::kBackdropColor, 0.02f));
  EXPECT_FALSE(Near(At(themed, 10, 135), Color(1, 0, 0), 0.3f));
  EXPECT_TRUE(Near(At(themed, 240, 40), Color(0.2f, 0.4f, 0.8f)));
}

}  // namespace
