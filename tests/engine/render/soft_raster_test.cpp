#include "engine/render/soft_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using eng::Color32;
using eng::SoftRaster;
using eng::SoftTexture;

SDL_Vertex V(float x, float y, Color32 c = {255, 255, 255, 255}, float u = 0, float v = 0) {
  SDL_Vertex out;
  out.position = {x, y};
  out.color = {c.r, c.g, c.b, c.a};
  out.tex_coord = {u, v};
  return out;
}

// A quad as two triangles sharing the diagonal 0-2; corners top-left, top-right, bottom-right,
// bottom-left with uv (0,0) (1,0) (1,1) (0,1).
void Quad(SoftRaster& r, const SDL_Vertex (&q)[4], const SoftTexture* tex = nullptr) {
  const std::vector<SDL_Vertex> v(q, q + 4);
  const std::vector<int> idx{0, 1, 2, 0, 2, 3};
  r.Triangles(v, idx, tex);
}

Color32 Px(const SoftRaster& r, int x, int y) {
  const uint8_t* p = r.image().Row(y) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool Close(Color32 a, Color32 b, int tol = 2) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}

// A half-transparent quad at fractional corners blends every covered pixel exactly once: the
// shared diagonal neither doubles nor skips, and pixels whose centres lie outside stay untouched.
TEST(SoftRasterTest, TrianglesSharingAnEdgeCoverEachPixelOnce) {
  SoftRaster r(40, 30);
  r.Clear({0, 0, 0, 255});
  const Color32 c{255, 255, 255, 128};
  const SDL_Vertex q[4] = {V(3.3f, 2.7f, c), V(31.6f, 2.7f, c), V(31.6f, 24.2f, c), V(3.3f, 24.2f, c)};
  Quad(r, q);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      bool inside = x + 0.5f >= 3.3f && x + 0.5f < 31.6f && y + 0.5f >= 2.7f && y + 0.5f < 24.2f;
      Color32 want = inside ? Color32{128, 128, 128, 255} : Color32{0, 0, 0, 255};
      ASSERT_TRUE(Close(Px(r, x, y), want, 1)) << x << "," << y;
    }
}

TEST(SoftRasterTest, ClipLimitsDrawingAndAnEmptyClipDrawsNothing) {
  SoftRaster r(20, 20);
  r.Clear({0, 0, 0, 255});
  const Color32 red{255, 0, 0, 255};
  const SDL_Vertex q[4] = {V(-5, -5, red), V(25, -5, red), V(25, 25, red), V(-5, 25, red)};
  r.SetClip(4, 6, 5, 3);
  Quad(r, q);
  r.FillRect(0, 0, 20, 20, {0, 255, 0, 255});  // replaced inside the clip only
  r.SetClip(10, 10, 0, 5);
  Quad(r, q);
  int changed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      bool inClip = x >= 4 && x < 9 && y >= 6 && y < 9;
      EXPECT_EQ(Px(r, x, y), inClip ? Color32(0, 255, 0, 255) : Color32(0, 0, 0, 255)) << x << "," << y;
      changed += inClip;
    }
  EXPECT_EQ(changed, 15);
  r.ResetClip();
  r.Clear({1, 2, 3, 4});  // clears ignore the clip
  EXPECT_EQ(Px(r, 19, 19), Color32(1, 2, 3, 4));
}

// Straight alpha: texture alpha times vertex alpha, the texel tinted by the vertex colour, over
// what is there; alpha accumulates as a + d(1 - a).
TEST(SoftRasterTest, BlendingModulatesTheTextureAndMixesStraightAlpha) {
  SoftRaster r(8, 8);
  r.Clear({0, 0, 255, 128});
  eng::Texture2D pic(1, 1, eng::Color(1, 1, 0, 0.5f));  // yellow, half transparent
  SoftTexture tex(pic);
  const Color32 tint{255, 128, 255, 255};  // halves the green
  const SDL_Vertex q[4] = {V(0, 0, tint, 0, 0), V(8, 0, tint, 1, 0), V(8, 8, tint, 1, 1), V(0, 8, tint, 0, 1)};
  Quad(r, q, &tex);
  // source (255, 128, 0) at alpha 0.5 over (0, 0, 255) at alpha 0.5
  EXPECT_TRUE(Close(Px(r, 4, 4), {128, 64, 127, 192})) << int(Px(r, 4, 4).g);
  // An all-white texture draws like no texture at all, with the vertex colour.
  SoftTexture white(eng::Texture2D(4, 4, eng::Color::white()));
  EXPECT_TRUE(white.white);
  const Color32 green{0, 255, 0, 255};
  const SDL_Vertex g[4] = {V(0, 0, green), V(4, 0, green), V(4, 4, green), V(0, 4, green)};
  Quad(r, g, &white);
  EXPECT_EQ(Px(r, 1, 1), green);
}

// A square turned 45 degrees: its centre and the middle of its edges are drawn, the corners of its
// bounding box are not, and it covers its area to within the pixels along its edges.
TEST(SoftRasterTest, RotatedQuadCoversItsDiamond) {
  SoftRaster r(64, 64);
  r.Clear({0, 0, 0, 0});
  const Color32 c{255, 255, 255, 255};
  const SDL_Vertex q[4] = {V(32, 4, c), V(60, 32, c), V(32, 60, c), V(4, 32, c)};
  Quad(r, q);
  EXPECT_EQ(Px(r, 32, 32).a, 255);
  EXPECT_EQ(Px(r, 32, 6).a, 255);
  EXPECT_EQ(Px(r, 58, 32).a, 255);
  EXPECT_EQ(Px(r, 8, 8).a, 0);
  EXPECT_EQ(Px(r, 56, 56).a, 0);
  int covered = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) covered += Px(r, x, y).a == 255;
  const float area = 2.0f * 28 * 28;
  EXPECT_NEAR(covered, area, 4 * 28 * std::sqrt(2.0f));
}

// Bilinear sampling with clamped edges: the corners of a stretched 2x2 picture show its texels as
// they are, the middle mixes them, and a transparent texel lends no dark fringe to its neighbour.
TEST(SoftRasterTest, TextureSamplingClampsEdgesAndWeighsByAlpha) {
  eng::Texture2D pic(2, 2);
  pic.SetPixel(0, 0, eng::Color(1, 0, 0));
  pic.SetPixel(1, 0, eng::Color(0, 1, 0));
  pic.SetPixel(0, 1, eng::Color(0, 0, 1));
  pic.SetPixel(1, 1, eng::Color(1, 1, 1));
  SoftTexture tex(pic);
  SoftRaster r(40, 40);
  r.Clear({0, 0, 0, 255});
  const SDL_Vertex q[4] = {V(0, 0, {}, 0, 0), V(40, 0, {}, 1, 0), V(40, 40, {}, 1, 1), V(0, 40, {}, 0, 1)};
  Quad(r, q, &tex);
  EXPECT_EQ(Px(r, 0, 0), Color32(255, 0, 0, 255));
  EXPECT_EQ(Px(r, 39, 0), Color32(0, 255, 0, 255));
  EXPECT_EQ(Px(r, 0, 39), Color32(0, 0, 255, 255));
  EXPECT_EQ(Px(r, 39, 39), Color32(255, 255, 255, 255));
  EXPECT_TRUE(Close(Px(r, 20, 20), {128, 128, 128, 255}, 8));

  eng::Texture2D half(2, 1, eng::Color(0, 0, 0, 0));  // opaque red beside transparent black
  half.SetPixel(0, 0, eng::Color(1, 0, 0));
  SoftTexture edge(half);
  r.Clear({255, 255, 255, 255});
  Quad(r, q, &edge);
  for (int x = 0; x < 40; ++x) {
    Color32 p = Px(r, x, 20);
    // red over white, however much: green and blue fall only as much as red's coverage rises
    EXPECT_EQ(p.r, 255) << x;
    EXPECT_NEAR(p.g, p.b, 1) << x;
  }
  EXPECT_TRUE(Close(Px(r, 39, 20), {255, 255, 255, 255}));
  EXPECT_TRUE(Close(Px(r, 0, 20), {255, 0, 0, 255}));
}

// Triangles naming vertices that do not exist, and degenerate ones, are dropped, not drawn.
TEST(SoftRasterTest, BadIndicesAndDegenerateTrianglesDrawNothing) {
  SoftRaster r(10, 10);
  r.Clear({0, 0, 0, 255});
  const std::vector<SDL_Vertex> v{V(0, 0), V(10, 0), V(10, 10), V(5, 5), V(7, 7)};
  const std::vector<int> idx{0, 1, 9, -1, 1, 2, 0, 3, 4, 0, 1};
  r.Triangles(v, idx, nullptr);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(Px(r, x, y), Color32(0, 0, 0, 255));
}

}  // namespace
