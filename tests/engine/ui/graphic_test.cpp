#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/ui/sprite_lookup.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class GraphicTest : public UiTest {
 protected:
  GraphicTest() { canvas = MakeCanvas(); }
  Image* Img(Vec2 size = {100, 100}) { return MakeImage("Img", canvas->transform(), {0, 0}, size); }
  static const VertexHelper& Built(Graphic* g) {
    Canvas::ForceUpdateCanvases();
    return g->mesh();
  }
  // Area of the mesh's triangles in uv space (the fraction of the picture drawn).
  static float UvArea(const VertexHelper& vh) {
    float area = 0;
    const auto& v = vh.vertices();
    const auto& idx = vh.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      Vec2 a = v[idx[i]].uv0.xy(), b = v[idx[i + 1]].uv0.xy(), c = v[idx[i + 2]].uv0.xy();
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
  }
  Canvas* canvas;
};

TEST_F(GraphicTest, SimpleImageIsOneQuadOverItsRectangleInItsColour) {
  Image* img = Img({120, 80});
  img->SetColor({1, 0, 0, 0.5f});
  const VertexHelper& m = Built(img);
  ASSERT_EQ(m.currentVertCount(), 4);
  EXPECT_EQ(m.currentIndexCount(), 6);
  ExpectNear(m.vertices()[0].position.xy(), {-60, -40});
  ExpectNear(m.vertices()[2].position.xy(), {60, 40});
  EXPECT_EQ(m.vertices()[0].color, (Color32{255, 0, 0, 128}));
}

TEST_F(GraphicTest, FilledImagesDrawTheirFractionFromTheOrigin) {
  Image* img = Img();
  img->SetType(Image::Type::Filled);
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, true, 0.3f},   {Image::FillMethod::Vertical, 1, true, 0.6f},
      {Image::FillMethod::Radial360, 0, true, 0.125f},  {Image::FillMethod::Radial360, 2, false, 0.375f},
      {Image::FillMethod::Radial360, 1, true, 0.75f},   {Image::FillMethod::Radial180, 0, true, 0.5f},
      {Image::FillMethod::Radial90, 0, false, 0.5f},
  };
  for (const auto& c : cases) {
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.amount);
    EXPECT_NEAR(UvArea(Built(img)), c.amount, 1e-4f) << static_cast<int>(c.method) << " " << c.amount;
  }
  img->SetFillAmount(0);
  EXPECT_EQ(Built(img).currentVertCount(), 0);
}

TEST_F(GraphicTest, RadialFillTurnsTheWayAsked) {
  Image* img = Img();
  img->SetType(Image::Type::Filled);
  img->SetFillMethod(Image::FillMethod::Radial360);
  img->SetFillOrigin(static_cast<int>(Image::Origin360::Bottom));
  img->SetFillAmount(0.25f);
  img->SetFillClockwise(true);
  for (auto& v : Built(img).vertices()) EXPECT_LE(v.uv0.x, 0.5f + 1e-5f);  // clockwise from the bottom: the left
  img->SetFillClockwise(false);
  for (auto& v : Built(img).vertices()) EXPECT_GE(v.uv0.x, 0.5f - 1e-5f);
}

TEST_F(GraphicTest, SlicedImageKeepsItsCornersAtTheBorderSize) {
  ui::SpriteDims dims = ui::LookupSprite("rounded");
  if (!dims.sliced()) GTEST_SKIP() << "the sprite table has no nine-sliced \"rounded\"";
  Image* img = Img({400, 300});
  img->SetSprite("rounded");
  img->SetType(Image::Type::Sliced);
  const VertexHelper& m = Built(img);
  EXPECT_EQ(m.currentVertCount(), 9 * 4);
  // The first quad is the bottom-left corner: as large as the border in units.
  ExpectNear(m.vertices()[2].position.xy(),
             {-200 + dims.border[0] / dims.pixelsPerUnit, -150 + dims.border[1] / dims.pixelsPerUnit});
  ExpectNear(m.vertices()[2].uv0.xy(), {dims.border[0] / dims.width, dims.border[1] / dims.height});
  img->SetFillCenter(false);
  EXPECT_EQ(Built(img).currentVertCount(), 8 * 4);
}

TEST_F(GraphicTest, ShadowAddsAnOffsetTintedCopyBehindTheMesh) {
  Image* img = Img({100, 100});
  auto* shadow = img->gameObject()->AddComponent<Shadow>();
  shadow->SetEffectDistance({3, -4});
  shadow->SetEffectColor({0, 0, 0, 0.5f});
  const VertexHelper& m = Built(img);
  ASSERT_EQ(m.currentVertCount(), 8);
  ExpectNear(m.vertices()[0].position.xy(), {-50 + 3, -50 - 4});  // shadow first: drawn behind
  EXPECT_EQ(m.vertices()[0].color, (Color32{0, 0, 0, 128}));
  ExpectNear(m.vertices()[4].position.xy(), {-50, -50});
  shadow->SetEnabled(false);
  EXPECT_EQ(Built(img).currentVertCount(), 4);
}

// A mesh effect that paints the mesh's left vertices red (as gradients do).
class LeftRed : public BaseMeshEffect {
 public:
  int calls = 0;
  void ModifyMesh(VertexHelper& vh) override {
    ++calls;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      if (v.position.x < 0) v.color = {255, 0, 0, 255};
      vh.SetUIVertex(v, i);
    }
  }
};

TEST_F(GraphicTest, MeshEffectsRunOnEveryRebuildAndOnlyThen) {
  Image* img = Img({100, 100});
  auto* fx = img->gameObject()->AddComponent<LeftRed>();
  const VertexHelper& m = Built(img);
  EXPECT_EQ(m.vertices()[0].color, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(m.vertices()[2].color, (Color32{255, 255, 255, 255}));
  int calls = fx->calls;
  Built(img);
  EXPECT_EQ(fx->calls, calls);
  img->SetVerticesDirty();  // what a per-frame gradient animation does
  Built(img);
  EXPECT_EQ(fx->calls, calls + 1);
}

TEST_F(GraphicTest, RaycastGraphicDrawsNothingButIsATarget) {
  auto* g = MakeRect("Blocker", canvas->transform(), {0, 0}, {100, 100})->AddComponent<RaycastGraphic>();
  EXPECT_EQ(Built(g).currentVertCount(), 0);
  EXPECT_TRUE(g->raycastTarget());
}

TEST_F(GraphicTest, MaterialFloatsAreKeptPerGraphic) {
  Image* a = Img();
  Image* b = Img();
  a->material()->SetFloat("_ShineLocation", 0.25f);
  a->material()->SetFloat("_ShineLocation", 0.75f);
  EXPECT_FLOAT_EQ(a->material()->GetFloat("_ShineLocation"), 0.75f);
  EXPECT_EQ(a->material()->floats().size(), 1u);
  EXPECT_FALSE(b->hasMaterial());
}

}  // namespace
}  // namespace eng::test

#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"

namespace eng::test {
namespace {

TEST_F(GraphicTest, ComponentListsFollowRemovedAndAddedComponents) {
  Image* img = Img();
  GameObject* g = img->gameObject();
  ASSERT_EQ(ui::Components(g).graphics.size(), 1u);
  DestroyImmediate(img);
  EXPECT_TRUE(ui::Components(g).graphics.empty());
  // The same number of components again, possibly at the freed address: still seen for what it is.
  auto* t = g->AddComponent<Text>();
  ASSERT_EQ(ui::Components(g).graphics.size(), 1u);
  EXPECT_EQ(ui::Components(g).graphics[0], t);
  EXPECT_EQ(ui::Components(g).layoutElements.size(), 1u);
  t->SetText("x");
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(t->mesh().currentVertCount(), 4);
}

}  // namespace
}  // namespace eng::test
