/*
 * Draws sprites, meshes, glyphs, lines and rectangles either through an SDL renderer or into a
 * software raster. Textured and plain shapes become triangles whose points pass through the
 * current view into target pixels, and Submit hands them to whichever backend is set. Sprite
 * pictures and glyph pictures are made on first use and cached for the painter's life, the glyphs
 * packed into shared atlas pages. The clip stack is kept in target pixels. Most drawing methods
 * build their triangles in the same two scratch vectors, so one must submit before it calls
 * another that uses them.
 */
#include "engine/render/painter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/render/font.h"
#include "engine/render/sprites.h"

namespace eng {
namespace {

// Adding a half rounds to the nearest step: 0.5 gives 128. Values outside 0 to 1 are clamped
// first.
uint8_t Byte(float v) { return static_cast<uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }

// Unit-square point along the quad: c0 + (c3 - c0) u + (c1 - c0) v.
Vec2 OnQuad(const Vec2 c[4], float u, float v) { return c[0] + (c[3] - c[0]) * u + (c[1] - c[0]) * v; }

// Where a ray from `o` (inside or on the unit square) at `angle` degrees leaves the square.
Vec2 RayExit(Vec2 o, float angleDeg) {
  // The nearest side in the direction of travel decides the exit. From (0.5, 0.5) at 0 degrees the
  // right side is 0.5 away, which gives (1, 0.5).
  float a = angleDeg * mathf::Deg2Rad;
  Vec2 d{std::cos(a), std::sin(a)};
  float best = 1e9f;
  // The cosine of 90 degrees comes out as a tiny number, not 0. From corner (0, 0) such a
  // direction would seem to leave through the left side at distance 0 and flatten the fan, so an
  // axis with almost no movement is ignored.
  const float eps = 1e-6f;
  if (d.x > eps) best = std::min(best, (1 - o.x) / d.x);
  if (d.x < -eps) best = std::min(best, (0 - o.x) / d.x);
  if (d.y > eps) best = std::min(best, (1 - o.y) / d.y);
  if (d.y < -eps) best = std::min(best, (0 - o.y) / d.y);
  if (best > 1e8f) best = 0;
  Vec2 p = o + d * best;
  return {mathf::Clamp01(p.x), mathf::Clamp01(p.y)};
}

// The part of the unit square swept from `center` starting at `start` degrees through `sweep`
// degrees (negative: clockwise), as a fan: center first, then the rim in sweep order.
std::vector<Vec2> Sector(Vec2 center, float start, float sweep) {
  // The angles are offsets from `start` in sweep order. A corner inside the sweep needs a rim
  // point of its own, or the fan would cut it off. With center (0, 0), start 90 and sweep -67.5,
  // corner (1, 1) lies at offset 45, so the rim runs (0, 1), (1, 1), (1, 0.41).
  std::vector<float> angles{0.0f};
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  float span = std::fabs(sweep);
  for (const Vec2& c : corners) {
    Vec2 d = c - center;
    // A center that sits on this corner has no direction towards it.
    if (d.sqrMagnitude() < 1e-9f) continue;
    float a = std::atan2(d.y, d.x) * mathf::Rad2Deg;
    // Offset of this corner from the start in the sweep's direction, in [0, 360).
    float off = sweep >= 0 ? a - start : start - a;
    // fmod keeps the sign of its input, so a negative offset still needs a full turn added.
    off = std::fmod(off, 360.0f);
    if (off < 0) off += 360.0f;
    // Corners at either end of the sweep are left out, since 0 and `span` are in the list anyway.
    if (off > 1e-4f && off < span - 1e-4f) angles.push_back(off);
  }
  angles.push_back(span);
  std::sort(angles.begin(), angles.end());
  std::vector<Vec2> fan{center};
  for (float off : angles) fan.push_back(RayExit(center, sweep >= 0 ? start + off : start - off));
  return fan;
}

// Where a radial fill turns, in unit-square coordinates with y up, and which angles in degrees a
// full fill covers.
struct RadialSetup {
  Vec2 center;
  float low, high;  // the swept range, counter-clockwise from low to high
};

// An origin outside 0 to 3 is clamped to the nearest valid one. A quarter fill turns about a
// corner, a half fill about the middle of an edge, and other methods about the centre.
RadialSetup Radial(FillMethod m, int origin) {
  origin = std::clamp(origin, 0, 3);
  if (m == FillMethod::Radial90) {
    static const RadialSetup s[4] = {{{0, 0}, 0, 90}, {{0, 1}, -90, 0}, {{1, 1}, 180, 270}, {{1, 0}, 90, 180}};
    return s[origin];
  }
  if (m == FillMethod::Radial180) {
    static const RadialSetup s[4] = {{{0.5f, 0}, 0, 180}, {{0, 0.5f}, -90, 90}, {{0.5f, 1}, 180, 360}, {{1, 0.5f}, 90, 270}};
    return s[origin];
  }
  static const float starts[4] = {270, 180, 90, 0};
  return {{0.5f, 0.5f}, starts[origin], starts[origin] + 360};
}

// Half the size, each pixel the average of four (weighted by alpha, so edges keep their colour).
Texture2D HalfSize(const Texture2D& src) {
  // An odd last column or row is dropped: 5 x 5 becomes 2 x 2.
  Texture2D out(src.width / 2, src.height / 2);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const uint8_t* p = src.Row(y * 2 + dy) + (x * 2 + dx) * 4;
          float a = p[3] / 255.0f;
          // The tiny weight for clear pixels keeps the division below off zero when all four are
          // clear, and hardly tints the rest. One opaque red pixel among three clear black ones
          // stays red at 254, with alpha (255 + 2) / 4 = 64.
          for (int k = 0; k < 3; ++k) acc[k] += p[k] * (a > 0 ? a : 1e-4f);
          acc[3] += a > 0 ? a : 1e-4f;
        }
      uint8_t* o = out.Row(y) + x * 4;
      for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::clamp(acc[k] / acc[3], 0.0f, 255.0f));
      int alpha = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) alpha += src.Row(y * 2 + dy)[(x * 2 + dx) * 4 + 3];
      o[3] = static_cast<uint8_t>((alpha + 2) / 4);
    }
  return out;
}

// Which halving of a picture suits drawing it at `pixelsPerTexel` (SDL samples without mipmaps).
int LevelFor(float pixelsPerTexel) {
  // Each halving doubles the pixels per texel. At 0.2 the steps are 0.4 and 0.8, so level 2 is
  // used; level 4 is the last however small the picture is drawn.
  int level = 0;
  while (level < 4 && pixelsPerTexel < 0.75f) {
    pixelsPerTexel *= 2;
    ++level;
  }
  return level;
}

}  // namespace

// One font file opened at one pixel size, with the glyphs already rasterised from it. It is
// separate from the metrics' font, which stays at the reference size. A null font means the file
// could not be used, and its glyphs then have no picture.
struct Painter::FontAtSize {
  TTF_Font* font = nullptr;
  std::unordered_map<char32_t, Glyph> glyphs;
  ~FontAtSize() {
    if (font) TTF_CloseFont(font);
  }
};

namespace {
constexpr int kAtlasSize = 1024;
// Textures are sampled with linear filtering, so without this gap the edge of one glyph would pick
// up its neighbour in the atlas.
constexpr int kGlyphMargin = 2;  // clear pixels around each glyph's ink
}  // namespace

// The renderer is borrowed, not owned. Blending is its normal state here, and FillRect puts it
// back after switching it off.
Painter::Painter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {
  SetScreenView();
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::Painter(SoftRaster* raster, int width, int height) : soft_(raster), width_(width), height_(height) {
  SetScreenView();
}

// Must run while the SDL renderer still exists, because SDL frees a renderer's textures along with
// it. Software textures go with their shared pointers.
Painter::~Painter() {
  for (auto& [k, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

// Clips are stored in pixels of the old target, so they are dropped. The view is not touched: a
// screen view keeps the old height until SetScreenView is called again.
void Painter::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  clips_.clear();
  ApplyClip();
}

// Affects what is drawn or clipped from now on; clips already pushed are in pixels and stay where
// they are.
void Painter::SetView(const Affine2D& toPixels) { view_ = toPixels; }

// Pixels with y up from the bottom edge. With height 600, y 0 maps to 600 and y 600 to 0 in the
// target's y-down space.
void Painter::SetScreenView() {
  Affine2D m;
  m.d = -1;
  m.ty = static_cast<float>(height_);
  view_ = m;
}

SDL_Vertex Painter::ToSdl(Vec2 p, Color c, Vec2 uv) const {
  Vec3 q = view_.Apply(Vec3(p));
  SDL_Vertex v;
  v.position = {q.x, q.y};
  v.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
  // Picture fractions run upwards here while SDL's run downwards. Glyphs overwrite this value with
  // atlas coordinates.
  v.tex_coord = {uv.x, 1.0f - uv.y};
  return v;
}

// The single way out for triangles on both backends. Empty input is not sent and not counted; a
// null texture means plain vertex colours.
void Painter::Submit(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx, const Texture* texture) {
  if (!live() || v.empty() || idx.empty()) return;
  if (soft_) {
    soft_->Triangles(v, idx, texture ? texture->soft.get() : nullptr);
  } else {
    SDL_RenderGeometry(renderer_, texture ? texture->texture : nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
  }
  ++submissions_;
}

void Painter::Submit(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx, const AtlasPage& page) {
  // A page is wrapped in a short-lived Texture so that both kinds share one path; the page keeps
  // its ownership.
  Texture t{page.texture, kAtlasSize, kAtlasSize, page.soft};
  Submit(v, idx, &t);
}

void Painter::Clear(Color color) {
  // The count of submissions starts again at each Clear, so it covers what was drawn since.
  submissions_ = 0;
  if (soft_) {
    soft_->Clear({Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)});
    return;
  }
  if (!renderer_) return;
  // The clip is lifted for the clearing and then put back from the stack, which is not changed.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
  SDL_RenderClear(renderer_);
  ApplyClip();
}

void Painter::Quad(const Vec2 corners[4], Color color) {
  const Color colors[4] = {color, color, color, color};
  Quad(corners, colors);
}

void Painter::Quad(const Vec2 corners[4], const Color colors[4]) {
  auto& v = scratch_vertices_;
  auto& idx = scratch_indices_;
  v.clear();
  // Corners go round the quad, and both triangles share the diagonal from corner 0 to corner 2.
  idx.assign({0, 1, 2, 0, 2, 3});
  for (int i = 0; i < 4; ++i) v.push_back(ToSdl(corners[i], colors[i], {}));
  Submit(v, idx, static_cast<const Texture*>(nullptr));
}

namespace {

// Piecewise-linear map from a fraction across the quad to a fraction across the picture, along one
// axis: the nine-slice lines (or just the ends for a stretched sprite).
struct SliceAxis {
  float at[4] = {0, 0, 1, 1};  // quad fractions
  float uv[4] = {0, 0, 1, 1};  // picture fractions
  int count = 2;               // 2: stretched, 4: sliced
  // A stretched axis uses only the middle two entries, which are 0 and 1. For a sliced axis with
  // at = {0, 0.1, 0.9, 1} and uv = {0, 0.33, 0.67, 1}, x = 0.05 is halfway through the first
  // border and gives 0.165. A border of no width gives its starting fraction, without a division
  // by zero.
  float Map(float x) const {
    const float* a = count == 4 ? at : at + 1;
    const float* u = count == 4 ? uv : uv + 1;
    int n = count == 4 ? 4 : 2;
    for (int i = 0; i + 1 < n; ++i)
      if (x <= a[i + 1] || i + 2 == n) {
        float span = a[i + 1] - a[i];
        float t = span > 1e-9f ? (x - a[i]) / span : 0;
        return u[i] + (u[i + 1] - u[i]) * t;
      }
    return x;
  }
};

float ShineGlow(float u, float v, float location, float width) {
  float s = (u + v) * 0.5f;
  return mathf::Clamp01(1 - std::fabs(s - location) / std::max(width, 1e-3f)) * 0.7f;
}

}  // namespace

void Painter::Sprite(const SpriteDraw& d) {
  if (d.color.a <= 0) return;
  const SpriteInfo& info = SpriteTable::Info(d.sprite);
  // Corner 0 is the origin of the quad's own axes: corner 3 lies along u and corner 1 along v. The
  // quad may be turned or slanted, as points are found along these axes.
  Vec2 axisX = d.corners[3] - d.corners[0], axisY = d.corners[1] - d.corners[0];
  float w = axisX.magnitude(), h = axisY.magnitude();
  if (w <= 0 || h <= 0) return;
  float pixelsW = view_.ApplyVector(axisX).magnitude(), pixelsH = view_.ApplyVector(axisY).magnitude();
  // Target pixels per picture pixel, to pick a picture size near the drawn one.
  float density = std::min(pixelsW / info.width, pixelsH / info.height);
  auto& v = scratch_vertices_;
  auto& idx = scratch_indices_;
  v.clear();
  idx.clear();
  // The same fractions give both the place and the picture point, so a partial fill cuts the
  // picture and does not squeeze it.
  auto add = [&](float u, float w) { v.push_back(ToSdl(OnQuad(d.corners, u, w), d.color, {u, w})); };

  // Filled sprites take this branch to its return, so slicing and the shine band do not apply to
  // them.
  if (d.fill != FillMethod::None) {
    float amount = mathf::Clamp01(d.fillAmount);
    if (amount <= 0) return;
    const Texture* tex = SpriteTexture(info.key, false, LevelFor(density));
    if (!tex) return;
    if (d.fill == FillMethod::Horizontal || d.fill == FillMethod::Vertical) {
      // Origin 0 fills from the left (bottom) edge, origin 1 from the right (top) one.
      float lo = d.fillOrigin == 1 ? 1 - amount : 0;
      // With origin 1 and amount 0.3 the strip runs from 0.7 to 1.
      float hi = d.fillOrigin == 1 ? 1 : amount;
      if (d.fill == FillMethod::Horizontal) {
        add(lo, 0), add(lo, 1), add(hi, 1), add(hi, 0);
      } else {
        add(0, lo), add(0, hi), add(1, hi), add(1, lo);
      }
      idx.assign({0, 1, 2, 0, 2, 3});
    } else {
      RadialSetup r = Radial(d.fill, d.fillOrigin);
      float range = r.high - r.low;
      float start = d.fillClockwise ? r.high : r.low;
      // A clockwise fill starts at the high end and turns back: a quarter fill from 0 to 90 at
      // amount 0.5 starts at 90 with sweep -45.
      float sweep = (d.fillClockwise ? -range : range) * amount;
      if (d.fill == FillMethod::Radial360) start = r.low;  // full turns start at the origin either way
      std::vector<Vec2> fan = Sector(r.center, start, sweep);
      for (Vec2 p : fan) add(p.x, p.y);
      // Every triangle shares the fan's first point, the center; n rim points give n - 1
      // triangles.
      for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    }
    Submit(v, idx, tex);
    return;
  }

  SliceAxis ax, ay;
  if (d.sliced && info.sliced()) {
    // Turns border sizes from picture pixels into the quad's units. Borders are stored in the
    // order left, bottom, right, top.
    float k = d.borderScale / info.pixelsPerUnit;
    float l = info.border[0] * k, b = info.border[1] * k, r = info.border[2] * k, t = info.border[3] * k;
    // Borders that do not fit shrink together, so round corners stay round.
    float fit = 1;
    if (l + r > w) fit = std::min(fit, w / (l + r));
    if (b + t > h) fit = std::min(fit, h / (b + t));
    // One factor for all four sides: borders of 20 left and right on a quad 30 wide get 30 / 40 =
    // 0.75, so each becomes 15 and the two slice lines meet in the middle.
    l *= fit, r *= fit, b *= fit, t *= fit;
    density = k * fit * pixelsW / w;  // the corners are what must look sharp
    ax = {{0, l / w, 1 - r / w, 1}, {0, info.border[0] / info.width, 1 - info.border[2] / info.width, 1}, 4};
    ay = {{0, b / h, 1 - t / h, 1}, {0, info.border[1] / info.height, 1 - info.border[3] / info.height, 1}, 4};
  }
  // Grid lines across the quad: the slice lines, plus a fine grid when a shine band is drawn (its
  // strength is carried by the vertices, so it needs them close together).
  bool shine = d.shineLocation >= -1;
  // Each grid line carries its own picture fraction: where two slice lines meet (borders filling
  // the whole quad) they share a place but not a picture fraction.
  auto lines = [&](const SliceAxis& a) {
    // A stretched axis yields only its two ends, a sliced one all four lines.
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < 4; ++i)
      if (a.count == 4 || i == 0 || i == 3) out.emplace_back(a.at[i], a.uv[i]);
    if (shine)
      for (int i = 1; i < 24; ++i) out.emplace_back(i / 24.0f, a.Map(i / 24.0f));
    // Stable, so two slice lines at the same place keep the order in which they were added.
    std::stable_sort(out.begin(), out.end(), [](auto& p, auto& q) { return p.first < q.first; });
    return out;
  };
  auto xs = lines(ax), ys = lines(ay);
  // Picked only now because slicing may have replaced the density with that of the corners.
  int level = LevelFor(density);
  const Texture* tex = SpriteTexture(info.key, false, level);
  if (!tex) return;
  int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
  // Vertices are stored row by row, so grid point (i, j) is at j * nx + i; the loops below rely on
  // it.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      v.push_back(ToSdl(OnQuad(d.corners, xs[i].first, ys[j].first), d.color, {xs[i].second, ys[j].second}));
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      int a = j * nx + i;
      // Lines that share a place enclose no area, so their cell is skipped.
      if (xs[i + 1].first - xs[i].first <= 0 || ys[j + 1].first - ys[j].first <= 0) continue;
      idx.insert(idx.end(), {a, a + nx, a + nx + 1, a, a + nx + 1, a + 1});
    }
  Submit(v, idx, tex);
  if (!shine) return;
  // The band: the sprite's shape in white, its strength per vertex by position across the quad.
  const Texture* mask = SpriteTexture(info.key, true, level);
  if (!mask) return;
  // Only the colours change: the places and picture fractions left from the first submission make
  // the band lie exactly over the sprite.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      v[j * nx + i].color = {255, 255, 255,
                             Byte(d.color.a * ShineGlow(xs[i].first, ys[j].first, d.shineLocation, d.shineWidth))};
  Submit(v, idx, mask);
}

void Painter::Mesh(std::span<const MeshVertex> vertices, std::span<const int> indices, std::string_view sprite,
                   const Shine* shine) {
  const Texture* tex = nullptr;
  // A mesh without a sprite takes the plain white picture, so its vertex colours show unchanged
  // and it goes the same way as a textured one.
  std::string key = sprite.empty() ? std::string("white") : SpriteTable::Info(sprite).key;
  tex = SpriteTexture(key, false);
  auto& v = scratch_vertices_;
  auto& idx = scratch_indices_;
  v.clear();
  idx.clear();
  for (const MeshVertex& mv : vertices) v.push_back(ToSdl(mv.position, mv.color, mv.uv));
  for (int i : indices)
    if (i >= 0 && i < static_cast<int>(vertices.size())) idx.push_back(i);
  // Cuts off an incomplete last triangle: 7 indices become 6.
  idx.resize(idx.size() / 3 * 3);
  Submit(v, idx, tex);
  if (!shine || idx.empty()) return;
  // The band's strength is carried by vertices: split every triangle finely, then weigh each new
  // vertex by its place along the diagonal of the mesh's bounding box.
  const Texture* mask = SpriteTexture(key, true);
  if (!mask) return;
  // The box covers the whole mesh, so a band runs across all its triangles as one and does not
  // start anew in each.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const MeshVertex& mv : vertices) {
    lo = {std::min(lo.x, mv.position.x), std::min(lo.y, mv.position.y)};
    hi = {std::max(hi.x, mv.position.x), std::max(hi.y, mv.position.y)};
  }
  // A lower limit on the size keeps a flat or single-point mesh from dividing by zero.
  Vec2 size{std::max(hi.x - lo.x, 1e-3f), std::max(hi.y - lo.y, 1e-3f)};
  // Each triangle becomes 91 grid points and 144 small triangles.
  constexpr int kSplit = 12;
  std::vector<SDL_Vertex> fine;
  std::vector<int> fineIdx;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const MeshVertex* tri[3] = {&vertices[idx[t]], &vertices[idx[t + 1]], &vertices[idx[t + 2]]};
    int base = static_cast<int>(fine.size());
    auto at = [&](int i, int j) {  // barycentric grid point: i steps towards vertex 1, j towards 2
      float b1 = static_cast<float>(i) / kSplit, b2 = static_cast<float>(j) / kSplit, b0 = 1 - b1 - b2;
      Vec2 p = tri[0]->position * b0 + tri[1]->position * b1 + tri[2]->position * b2;
      Vec2 uv = tri[0]->uv * b0 + tri[1]->uv * b1 + tri[2]->uv * b2;
      // The mesh's own alpha scales the glow, so a faded mesh has a faded band.
      float a = tri[0]->color.a * b0 + tri[1]->color.a * b1 + tri[2]->color.a * b2;
      float u = (p.x - lo.x) / size.x, w = (p.y - lo.y) / size.y;
      float s = (u + w) * 0.5f;
      float glow = mathf::Clamp01(1 - std::fabs(s - shine->location) / std::max(shine->width, 1e-3f)) * 0.7f;
      return ToSdl(p, Color(1, 1, 1, a * glow), uv);
    };
    for (int j = 0; j <= kSplit; ++j)
      for (int i = 0; i + j <= kSplit; ++i) fine.push_back(at(i, j));
    // Row jj holds 13 - jj points, since the rows shorten towards vertex 2. Point (2, 1) is
    // therefore base + 13 + 2. The order must match the loop that fills `fine`.
    auto id = [&](int i, int j) {  // index of grid point (i, j) in this triangle's block
      int k = 0;
      for (int jj = 0; jj < j; ++jj) k += kSplit + 1 - jj;
      return base + k + i;
    };
    for (int j = 0; j < kSplit; ++j)
      for (int i = 0; i + j < kSplit; ++i) {
        fineIdx.insert(fineIdx.end(), {id(i, j), id(i + 1, j), id(i, j + 1)});
        // The second triangle of a cell points the other way; the cell at the slanted edge has no
        // room for one.
        if (i + j + 1 < kSplit) fineIdx.insert(fineIdx.end(), {id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
      }
  }
  Submit(fine, fineIdx, mask);
}

void Painter::FillRect(const Rect& rect, Color color) {
  if (!live()) return;
  // Only two opposite corners are transformed, so the result is always a rectangle along the
  // target's axes.
  Vec3 a = view_.Apply(Vec3(rect.xMin(), rect.yMin())), b = view_.Apply(Vec3(rect.xMax(), rect.yMax()));
  if (soft_) {
    soft_->FillRect(a.x, a.y, b.x, b.y, {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)});
    ++submissions_;
    return;
  }
  // The y flip of the view can swap the corners, so the smaller coordinate is taken as the origin.
  SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  // The colour replaces what is there, alpha included, instead of being blended over it. Blending
  // goes back on at once, as other drawing expects it.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
  SDL_RenderFillRectF(renderer_, &r);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  ++submissions_;
}

// A single glyph as two triangles. The corners run bottom-left, top-left, top-right, bottom-right
// of the ink box, each with a colour of its own.
void Painter::GlyphBox(std::string_view font, float fontSize, char32_t cp, const Vec2 quad[4], const Color colors[4]) {
  const MeshVertex v[4] = {{quad[0], colors[0], {0, 0}}, {quad[1], colors[1], {0, 1}},
                           {quad[2], colors[2], {1, 1}}, {quad[3], colors[3], {1, 0}}};
  const char32_t cps[4] = {cp, cp, cp, cp};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  GlyphTriangles(font, fontSize, v, cps, idx);
}

void Painter::GlyphTriangles(std::string_view font, float fontSize, std::span<const MeshVertex> vertices,
                             std::span<const char32_t> codePoints, std::span<const int> indices) {
  // There has to be a code point for every vertex, or nothing is drawn.
  if (!live() || fontSize <= 0 || codePoints.size() < vertices.size()) return;
  const FontMetrics& metrics = Fonts::Get(font);
  auto& out = scratch_vertices_;
  auto& outIdx = scratch_indices_;
  out.clear();
  outIdx.clear();
  // Triangles are gathered as long as they use the same atlas page. This is an index and not a
  // pointer, since GlyphTexture may add pages while the batch is growing.
  int page = -1;
  auto flush = [&] {
    if (page >= 0 && !out.empty()) Submit(out, outIdx, pages_[page]);
    out.clear();
    outIdx.clear();
  };
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    int n = static_cast<int>(vertices.size());
    // A triangle with an index out of range is dropped whole; the others still draw.
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
    // The first vertex's code point speaks for the whole triangle.
    char32_t cp = codePoints[i0];
    GlyphMetrics at = metrics.Glyph(cp, fontSize);
    float boxW = at.maxX - at.minX, boxH = at.maxY - at.minY;
    // Nothing to draw for a glyph without an ink box.
    if (boxW <= 0 || boxH <= 0) continue;
    // Raster size: how many target pixels the ink box's height covers, from the triangle's uv to
    // position map (its change of position per unit of v).
    const MeshVertex &a = vertices[i0], &b = vertices[i1], &c = vertices[i2];
    Vec2 e1 = b.position - a.position, e2 = c.position - a.position;
    Vec2 t1 = b.uv - a.uv, t2 = c.uv - a.uv;
    float det = t1.x * t2.y - t2.x * t1.y;
    // Texture points on one line or in one place fix no mapping, so no size can be worked out.
    if (std::fabs(det) < 1e-9f) continue;
    // Solves the two edges for the movement per unit of v. With uv (0, 0), (0, 1), (1, 1) on a box
    // 30 high, det is -1 and the result is (0, 30), the box's full height.
    Vec2 dPdv = (e2 * t1.x - e1 * t2.x) / det;
    float pixelsHigh = view_.ApplyVector(dPdv).magnitude();
    // Glyphs are rasterised at the size they appear: font size 40 with an ink box 30 high that
    // covers 60 pixels gives 80. The limits bound the pictures' size; beyond them the picture is
    // stretched.
    int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * pixelsHigh / boxH)), 4, 400);
    const Glyph* g = GlyphTexture(metrics.name(), pixelSize, cp);
    if (!g || g->page < 0) continue;
    // The picture was made at the whole pixel size, so it is compared with the ink box at that
    // same size.
    GlyphMetrics m = metrics.Glyph(cp, static_cast<float>(pixelSize));
    float mw = m.maxX - m.minX, mh = m.maxY - m.minY;
    if (mw <= 0 || mh <= 0) continue;
    // The picture's rectangle in the ink box's fractions.
    float u0 = (g->left - m.minX) / mw, u1 = (g->left + g->width - m.minX) / mw;
    float v1 = (g->top - m.minY) / mh, v0 = (g->top - g->height - m.minY) / mh;
    // One submission can use only one texture, so a new page sends off what has been gathered.
    if (g->page != page) {
      flush();
      page = g->page;
    }
    int base = static_cast<int>(out.size());
    for (int k : {i0, i1, i2}) {
      const MeshVertex& mv = vertices[k];
      // Finds the vertex within the picture. In the example above u = 0 gives 0.1 / 1.2 = 0.083,
      // which is 2 of 24 pixels, just past the margin. The clamp stops sampling at the picture's
      // edge, before a neighbour's pixels.
      float tu = std::clamp((mv.uv.x - u0) / (u1 - u0), 0.0f, 1.0f);
      float tv = std::clamp((mv.uv.y - v0) / (v1 - v0), 0.0f, 1.0f);
      SDL_Vertex sv = ToSdl(mv.position, mv.color, {});
      // Atlas rows run downwards from the picture's top, hence 1 - tv.
      sv.tex_coord = {(g->x + tu * g->width) / kAtlasSize, (g->y + (1 - tv) * g->height) / kAtlasSize};
      out.push_back(sv);
    }
    outIdx.insert(outIdx.end(), {base, base + 1, base + 2});
  }
  flush();
}

void Painter::Glyphs(const GlyphRunDraw& run) {
  if (run.glyphs.empty() || run.size <= 0 || run.color.a <= 0) return;
  const FontMetrics& metrics = Fonts::Get(run.font);
  std::vector<MeshVertex> verts;
  std::vector<char32_t> cps;
  std::vector<int> idx;
  // Each glyph with ink becomes a quad the size of its ink box, placed from its pen position.
  for (const GlyphPlacement& g : run.glyphs) {
    GlyphMetrics m = metrics.Glyph(g.codePoint, run.size);
    if (m.maxX <= m.minX || m.maxY <= m.minY) continue;
    int base = static_cast<int>(verts.size());
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
      float x = us[i] > 0 ? m.maxX : m.minX, y = vs[i] > 0 ? m.maxY : m.minY;
      // The box is laid out along the run's own axes, which lets a run be turned or slanted.
      verts.push_back({g.pen + run.xAxis * x + run.yAxis * y, run.color, {us[i], vs[i]}});
      cps.push_back(g.codePoint);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Passes on the name of the font actually found, so the glyphs match the metrics used here even
  // when the asked-for font was replaced.
  GlyphTriangles(metrics.name(), run.size, verts, cps, idx);
}

void Painter::Text(std::string_view text, Vec2 pen, float size, Color color, std::string_view font) {
  const FontMetrics& metrics = Fonts::Get(font);
  std::vector<GlyphPlacement> glyphs;
  char32_t prev = 0;
  for (char32_t cp : utf8::CodePoints(text)) {
    // Kerning moves the pen before the glyph is placed and the advance after it, the same sum as
    // FontMetrics::MeasureWidth, so measured and drawn widths agree.
    pen.x += metrics.Kerning(prev, cp, size);
    glyphs.push_back({cp, pen});
    pen.x += metrics.Glyph(cp, size).advance;
    prev = cp;
  }
  GlyphRunDraw run;
  run.font = metrics.name();
  run.size = size;
  run.color = color;
  run.glyphs = glyphs;
  Glyphs(run);
}

void Painter::Polyline(std::span<const Vec2> points, float width, std::span<const Color> colors, bool roundJoins) {
  if (points.size() < 2 || width <= 0 || colors.empty()) return;
  // One colour per point when the counts match; otherwise the first colour serves the whole line.
  auto colorAt = [&](size_t i) { return colors.size() == points.size() ? colors[i] : colors[0]; };
  auto& v = scratch_vertices_;
  auto& idx = scratch_indices_;
  v.clear();
  idx.clear();
  float half = width * 0.5f;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 a = points[i], b = points[i + 1];
    Vec2 dir = (b - a).normalized();
    // Two equal points in a row have no direction, so that segment is left out.
    if (dir.sqrMagnitude() == 0) continue;
    // Half the width, at right angles to the segment: direction (1, 0) and width 4 give (0, 2).
    Vec2 n{-dir.y * half, dir.x * half};
    int base = static_cast<int>(v.size());
    v.push_back(ToSdl(a - n, colorAt(i), {}));
    v.push_back(ToSdl(a + n, colorAt(i), {}));
    v.push_back(ToSdl(b + n, colorAt(i + 1), {}));
    v.push_back(ToSdl(b - n, colorAt(i + 1), {}));
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  Submit(v, idx, static_cast<const Texture*>(nullptr));
  // The segments must be submitted before this, because Sprite clears the scratch vectors `v` and
  // `idx` refer to. The end points get dots as well, so the line also has round ends.
  if (roundJoins) {
    for (size_t i = 0; i < points.size(); ++i) {
      SpriteDraw dot;
      dot.sprite = "circle";
      dot.color = colorAt(i);
      Vec2 p = points[i];
      dot.corners[0] = p + Vec2{-half, -half};
      dot.corners[1] = p + Vec2{-half, half};
      dot.corners[2] = p + Vec2{half, half};
      dot.corners[3] = p + Vec2{half, -half};
      Sprite(dot);
    }
  }
}

// Under a turned view the clip is the box around the turned rectangle, not its exact shape.
void Painter::PushClip(const Rect& rect) {
  Vec2 pts[4] = {{rect.xMin(), rect.yMin()}, {rect.xMin(), rect.yMax()}, {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.yMin()}};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Vec2 p : pts) {
    Vec3 q = view_.Apply(Vec3(p));
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  // Rounds outwards so that partly covered pixels stay visible: 10.2 to 20.7 becomes 10 to 21, a
  // width of 11.
  SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
  r.w = std::max(0, static_cast<int>(std::ceil(x1)) - r.x);
  r.h = std::max(0, static_cast<int>(std::ceil(y1)) - r.y);
  if (!clips_.empty()) {
    SDL_Rect out;
    // Without an overlap an empty clip is still pushed, so everything inside it stays hidden and
    // PopClip has its entry to remove.
    if (!SDL_IntersectRect(&clips_.back(), &r, &out)) out = {clips_.back().x, clips_.back().y, 0, 0};
    r = out;
  }
  clips_.push_back(r);
  ApplyClip();
}

// Popping an empty stack does no harm; it leaves the target without a clip.
void Painter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

// Each stack entry is already cut by the ones below it, so the top one alone describes the clip.
void Painter::ApplyClip() {
  if (soft_) {
    if (clips_.empty()) soft_->ResetClip();
    else soft_->SetClip(clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h);
    return;
  }
  if (!renderer_) return;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else if (clips_.back().w <= 0 || clips_.back().h <= 0) {
    // SDL reads an empty rectangle as "no clip": clip to a pixel outside the target instead.
    SDL_Rect off{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &off);
  } else {
    SDL_RenderSetClipRect(renderer_, &clips_.back());
  }
}

const Painter::Texture* Painter::SpriteTexture(std::string_view key, bool whiteMask, int level) {
  if (!live()) return nullptr;
  // Each variant is cached apart: the white mask of "circle" at level 2 is "circle#mask@2".
  std::string cacheKey(key);
  if (whiteMask) cacheKey += "#mask";
  if (level > 0) cacheKey += "@" + std::to_string(level);
  auto it = textures_.find(cacheKey);
  if (it != textures_.end()) return &it->second;
  Texture2D pixels = SpriteTable::Pixels(key);
  // Halving stops once a side is below 8 pixels: 20 x 20 asked for at level 4 goes to 10 and then
  // 5. The result is still cached under the level asked for.
  for (int i = 0; i < level && pixels.width >= 8 && pixels.height >= 8; ++i) pixels = HalfSize(pixels);
  if (whiteMask) {
    // The sprite's shape alone, in white (the shine band is drawn with it).
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = pixels.rgba[i + 1] = pixels.rgba[i + 2] = 255;
  }
  if (soft_) {
    int w = pixels.width, h = pixels.height;
    return &(textures_[cacheKey] = Texture{nullptr, w, h, std::make_shared<SoftTexture>(std::move(pixels))});
  }
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
  if (!t) {
    Log::Warning(std::string("Render: cannot make a texture: ") + SDL_GetError());
    // A failure is not cached, so the next draw tries again.
    return nullptr;
  }
  SDL_UpdateTexture(t, nullptr, pixels.rgba.data(), pixels.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return &(textures_[cacheKey] = Texture{t, pixels.width, pixels.height, nullptr});
}

// Fills pages in shelves, left to right and then upwards in y, and looks only at the last page.
// With shelfX at 1000, a glyph 30 wide passes 1024 and starts a new shelf below the tallest glyph
// of the old one. `g` is written only on success.
bool Painter::PlaceInAtlas(int w, int h, Glyph& g) {
  if (w > kAtlasSize || h > kAtlasSize) return false;
  if (pages_.empty() || [&] {
        AtlasPage& p = pages_.back();
        if (p.shelfX + w > kAtlasSize) {  // next shelf
          p.shelfY += p.shelfHeight;
          p.shelfX = 0;
          p.shelfHeight = 0;
        }
        return p.shelfY + h > kAtlasSize;
      }()) {
    AtlasPage p;
    if (soft_) {
      p.soft = std::make_shared<SoftTexture>(Texture2D(kAtlasSize, kAtlasSize));
    } else {
      p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
      if (!p.texture) return false;
      // A new SDL texture has undefined contents, so it is cleared before parts of it are filled.
      std::vector<uint8_t> clear(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 0);
      SDL_UpdateTexture(p.texture, nullptr, clear.data(), kAtlasSize * 4);
      SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    }
    pages_.push_back(p);
  }
  AtlasPage& p = pages_.back();
  g.page = static_cast<int>(pages_.size()) - 1;
  g.x = p.shelfX;
  g.y = p.shelfY;
  p.shelfX += w;
  // The tallest glyph so far decides where the next shelf begins.
  p.shelfHeight = std::max(p.shelfHeight, h);
  return true;
}

// Finds or makes the picture of one glyph at one pixel size. The first cache is by font and size,
// the second by code point.
const Painter::Glyph* Painter::GlyphTexture(std::string_view font, int pixelSize, char32_t cp) {
  if (!live()) return nullptr;
  std::string fontKey = std::string(font) + "@" + std::to_string(pixelSize);
  auto fit = fonts_.find(fontKey);
  if (fit == fonts_.end()) {
    auto f = std::make_unique<FontAtSize>();
    // The fallback metrics have no file to rasterise. The entry is stored even without a font, so
    // the file is not tried again for each glyph.
    if (font != "fallback" && Fonts::Exists(font)) f->font = TTF_OpenFont(Fonts::PathOf(font).c_str(), pixelSize);
    if (f->font) {
      TTF_SetFontHinting(f->font, TTF_HINTING_LIGHT);
      TTF_SetFontKerning(f->font, 1);
    }
    fit = fonts_.emplace(fontKey, std::move(f)).first;
  }
  TTF_Font* ttf = fit->second->font;
  auto& cache = fit->second->glyphs;
  auto git = cache.find(cp);
  if (git != cache.end()) return &git->second;
  Glyph g;
  // Rendered in white, so that the vertex colour alone decides the glyph's colour.
  SDL_Surface* s = ttf ? TTF_RenderGlyph32_Blended(ttf, cp, SDL_Color{255, 255, 255, 255}) : nullptr;
  // This format puts alpha in the fourth byte on every platform, which the scan below depends on.
  SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (s) SDL_FreeSurface(s);
  if (rgba) {
    // The ink's bounding box; the picture's origin is the font's ascent line, shifted left by a
    // negative left bearing.
    int bx0 = rgba->w, by0 = rgba->h, bx1 = -1, by1 = -1;
    for (int y = 0; y < rgba->h; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x)
        if (row[x * 4 + 3]) {
          bx0 = std::min(bx0, x), bx1 = std::max(bx1, x);
          by0 = std::min(by0, y), by1 = std::max(by1, y);
        }
    }
    // bx1 is still -1 when no pixel had any alpha, as for a space; such a glyph takes no room in
    // the atlas.
    if (bx1 >= 0) {
      int minx = 0, maxx, miny, maxy, adv;
      TTF_GlyphMetrics32(ttf, cp, &minx, &maxx, &miny, &maxy, &adv);
      int inkW = bx1 - bx0 + 1, inkH = by1 - by0 + 1;
      int w = inkW + 2 * kGlyphMargin, h = inkH + 2 * kGlyphMargin;
      if (PlaceInAtlas(w, h, g)) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
        for (int y = 0; y < inkH; ++y) {
          const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + (by0 + y) * rgba->pitch + bx0 * 4;
          // Copies just the ink, row by row since the surface's rows may be padded, and leaves the
          // margin clear on all sides.
          std::copy_n(src, inkW * 4, px.data() + ((y + kGlyphMargin) * w + kGlyphMargin) * 4);
        }
        if (SoftTexture* page = pages_[g.page].soft.get()) {
          for (int y = 0; y < h; ++y) std::copy_n(px.data() + y * w * 4, w * 4, page->pixels.Row(g.y + y) + g.x * 4);
          page->Refresh(g.x, g.y, w, h);
        } else {
          SDL_Rect r{g.x, g.y, w, h};
          SDL_UpdateTexture(pages_[g.page].texture, &r, px.data(), w * 4);
        }
        g.width = w;
        g.height = h;
        // From the pen to the picture's left edge: a left bearing of -3, ink from column 0 and the
        // margin of 2 give -5.
        g.left = std::min(0, minx) + bx0 - kGlyphMargin;
        // Height of the picture's top above the baseline: ascent 30 with the first ink in row 8
        // gives 30 - 8 + 2 = 24.
        g.top = TTF_FontAscent(ttf) - by0 + kGlyphMargin;
      }
    }
    SDL_FreeSurface(rgba);
  }
  // Stored even when there is no picture, so a space or a failed glyph is not rasterised again.
  return &(cache[cp] = g);
}

// ---- offscreen ----

OffscreenTarget::OffscreenTarget(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), raster_(std::make_unique<SoftRaster>(width_, height_)) {
  // The painter draws through a plain pointer into the raster, which this target owns; both have
  // the size already raised to at least 1 x 1.
  painter_ = std::make_unique<Painter>(raster_.get(), width_, height_);
}

// The painter goes first, while the raster it points to still exists.
OffscreenTarget::~OffscreenTarget() { painter_.reset(); }

Texture2D OffscreenTarget::ReadImage() const { return raster_->image(); }

}  // namespace eng
