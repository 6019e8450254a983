#include "engine/ui/ui_renderer.h"

#include "engine/screen/camera.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class UIRendererTest : public UiTest {
 protected:
  DrawList Draw() {
    DrawList list;
    UIRenderer::Build(list);
    return list;
  }
  // The meshes of the list, named by their first vertex's position (to tell elements apart).
  static std::vector<const DrawCommand*> Meshes(const DrawList& l) {
    std::vector<const DrawCommand*> out;
    for (auto& c : l.commands)
      if (c.kind != DrawCommand::Kind::Clear) out.push_back(&c);
    return out;
  }
  static Vec2 Min(const DrawCommand& c) {
    Vec2 m{1e9f, 1e9f};
    for (auto& v : c.vertices) m = {std::min(m.x, v.position.x), std::min(m.y, v.position.y)};
    return m;
  }
};

TEST_F(UIRendererTest, CanvasesDrawBySortingOrderAndElementsInHierarchyOrder) {
  Canvas* top = MakeCanvas("Top", 10);
  Canvas* bottom = MakeCanvas("Bottom", -5);
  MakeImage("T", top->transform(), {-500, 0}, {10, 10});
  Image* parent = MakeImage("P", bottom->transform(), {0, 0}, {10, 10});
  MakeImage("C", parent->transform(), {100, 0}, {10, 10});
  MakeImage("S", bottom->transform(), {200, 0}, {10, 10});
  DrawList l = Draw();
  ASSERT_EQ(l.commands.front().kind, DrawCommand::Kind::Clear);
  auto m = Meshes(l);
  ASSERT_EQ(m.size(), 4u);
  // Bottom canvas first (parent, its child, the next sibling), then the top canvas.
  EXPECT_FLOAT_EQ(Min(*m[0]).x, 540 - 5);
  EXPECT_FLOAT_EQ(Min(*m[1]).x, 540 + 100 - 5);
  EXPECT_FLOAT_EQ(Min(*m[2]).x, 540 + 200 - 5);
  EXPECT_FLOAT_EQ(Min(*m[3]).x, 540 - 500 - 5);
  EXPECT_LT(parent->depth(), top->GetComponentInChildren<Image>()->depth());
}

TEST_F(UIRendererTest, CanvasGroupAlphaMultipliesAndZeroAlphaDrawsNothing) {
  Canvas* c = MakeCanvas();
  auto* group = c->gameObject()->AddComponent<CanvasGroup>();
  group->SetAlpha(0.5f);
  Image* img = MakeImage("I", c->transform(), {0, 0}, {10, 10});
  img->SetColor({1, 1, 1, 0.5f});
  DrawList l = Draw();
  auto m = Meshes(l);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0]->vertices[0].color.a, 64);
  group->SetAlpha(0);
  l = Draw();
  EXPECT_TRUE(Meshes(l).empty());
}

TEST_F(UIRendererTest, MasksClipTheirChildrenToTheirScreenRectangle) {
  Canvas* c = MakeCanvas();
  Image* window = MakeImage("Window", c->transform(), {0, 0}, {200, 100});
  auto* mask = window->gameObject()->AddComponent<Mask>();
  mask->SetShowMaskGraphic(false);
  MakeImage("Inside", window->transform(), {0, 0}, {400, 400});
  DrawList l = Draw();
  auto m = Meshes(l);
  ASSERT_EQ(m.size(), 1u);  // the mask's own graphic is hidden
  EXPECT_TRUE(m[0]->clipped);
  EXPECT_EQ(m[0]->clip, (ClipRect{540 - 100, 960 - 50, 200, 100}));

  window->gameObject()->AddComponent<RectMask2D>()->SetPadding({10, 0, 10, 0});
  mask->SetEnabled(false);
  l = Draw();
  m = Meshes(l);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_FALSE(m[0]->clipped);
  EXPECT_EQ(m[1]->clip, (ClipRect{540 - 90, 960 - 50, 180, 100}));
}

TEST_F(UIRendererTest, ScalerFitsTheReferenceResolutionToTheScreen) {
  Screen::SetSize(540, 960);
  Canvas* c = MakeCanvas();
  auto* scaler = c->gameObject()->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  GameObject* full = ui::CreateUIObject("Full", c->transform());
  Rt(full)->SetAnchors({0, 0}, {1, 1});
  Rt(full)->SetSizeDelta({0, 0});
  full->AddComponent<Image>();
  DrawList l = Draw();
  auto m = Meshes(l);
  EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
  EXPECT_EQ(Rt(c)->rect().size(), (Vec2{1080, 1920}));  // the canvas keeps reference units
  ExpectNear(Min(*m[0]), {0, 0});
  ExpectNear(m[0]->vertices[2].position, {540, 960});

  // A wider screen matched on width (0) keeps the width: factor 2160 / 1080.
  Screen::SetSize(2160, 1920);
  Draw();
  EXPECT_FLOAT_EQ(c->scaleFactor(), 2.0f);
  scaler->SetMatchWidthOrHeight(1);
  Draw();
  EXPECT_FLOAT_EQ(c->scaleFactor(), 1.0f);
}

TEST_F(UIRendererTest, TextBecomesGlyphTrianglesAtTheDrawnSize) {
  Canvas* c = MakeCanvas();
  c->SetScaleFactor(2);
  auto* t = MakeRect("Label", c->transform(), {0, 0}, {300, 100})->AddComponent<Text>();
  t->SetText("Hi <size=20>x</size>");
  t->SetFontSize(30);
  t->SetColor({0, 0, 1, 1});
  DrawList l = Draw();
  auto m = Meshes(l);
  ASSERT_EQ(m.size(), 2u);  // one run per size
  EXPECT_EQ(m[0]->kind, DrawCommand::Kind::Glyphs);
  EXPECT_EQ(m[0]->font, "DejaVuSans");
  EXPECT_FLOAT_EQ(m[0]->fontSize, 60);
  EXPECT_FLOAT_EQ(m[1]->fontSize, 40);
  ASSERT_EQ(m[0]->glyphs.size(), 8u);  // H, i: four vertices each
  EXPECT_EQ(m[0]->glyphs[0], U'H');
  EXPECT_EQ(m[0]->glyphs[4], U'i');
  EXPECT_EQ(m[0]->indices.size(), 12u);
  EXPECT_EQ(m[0]->vertices[0].color, (Color32{0, 0, 255, 255}));
}

TEST_F(UIRendererTest, CamerasDrawTheirCanvasesAndWorldObjectsBeforeOverlays) {
  GameObject* camGo = GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->SetBackgroundColor({0.1f, 0.2f, 0.3f, 1});
  camGo->transform()->SetPosition({0, 0, -10});
  Canvas* overlay = MakeCanvas("Overlay", -100);
  MakeImage("O", overlay->transform(), {0, 0}, {10, 10});
  Canvas* camCanvas = MakeCanvas("CamCanvas", 5);
  camCanvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  camCanvas->SetWorldCamera(cam);
  MakeImage("K", camCanvas->transform(), {300, 0}, {10, 10});
  // A world line in front of the camera canvas (higher sorting order).
  GameObject* lineGo = GameObject::Create("Line");
  auto* line = lineGo->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
  line->SetSortingOrder(6);
  line->SetColorGradient(Gradient::TwoColors({1, 0, 0, 1}, {0, 0, 1, 1}));

  DrawList l = Draw();
  ASSERT_EQ(l.commands.size(), 4u);
  EXPECT_EQ(l.commands[0].kind, DrawCommand::Kind::Clear);
  EXPECT_EQ(l.commands[0].clearColor, (Color{0.1f, 0.2f, 0.3f, 1}));
  auto m = Meshes(l);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_NEAR(Min(*m[0]).x, 540 + 300 - 5, 1e-2f);  // the camera canvas
  // The line: 2 world units wide at 1920 / 10 = 192 pixels per unit, red to blue.
  EXPECT_NEAR(Min(*m[1]).x, 540 - 192, 1e-2f);
  EXPECT_EQ(m[1]->vertices.front().color, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(m[1]->vertices.back().color, (Color32{0, 0, 255, 255}));
  EXPECT_NEAR(Min(*m[2]).x, 540 - 5, 1e-2f);  // the overlay last, whatever its sorting order
}

}  // namespace
}  // namespace eng::test
