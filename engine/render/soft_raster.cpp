/*
 * Fills triangles and rectangles into a picture in memory, row by row. Triangles drops bad indices
 * and needless textures, Triangle turns three vertices into edges and per-pixel gradients, and
 * FillSpan walks one stretch of a row, fetching texels through RowSampler and writing through
 * Blend or BlendPremul. The clip rectangle, which SetClip and ResetClip hold inside the picture,
 * is what keeps the drawing calls within its memory. Spans read only a texture's premultiplied
 * copy, so Analyse or Refresh must follow a change to its pixels.
 */
#include "engine/render/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

// x / 255, rounded, for x in [0, 255 * 255].
inline uint32_t Div255(uint32_t x) {
  // Adding 128 rounds to nearest, and the x >> 8 term makes up for dividing by 256 instead of 255:
  // 65025 becomes 65153, plus 254 is 65407, and 65407 >> 8 is 255.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// First pixel whose centre is at or after `edge`.
inline int FirstCentre(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// One pixel of source colour (straight alpha) blended over `d`.
inline void Blend(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 0) return;
  if (a == 255) {
    d[0] = static_cast<uint8_t>(r), d[1] = static_cast<uint8_t>(g), d[2] = static_cast<uint8_t>(b), d[3] = 255;
    return;
  }
  uint32_t k = 255 - a;
  d[0] = static_cast<uint8_t>(Div255(r * a + d[0] * k));
  d[1] = static_cast<uint8_t>(Div255(g * a + d[1] * k));
  d[2] = static_cast<uint8_t>(Div255(b * a + d[2] * k));
  d[3] = static_cast<uint8_t>(a + Div255(d[3] * k));
}

// Attributes of a span's first pixel and their change per pixel to the right.
struct SpanSetup {
  float r, g, b, a, u, v;     // colour 0..255, texture coordinate in texels (centre-relative)
  float dr, dg, db, da, du, dv;
};

// Bilinear sampling of the premultiplied picture, edges clamped. A row sampler serves spans along
// which v does not change (axis-aligned quads, most of the UI): its two rows and their weights are
// found once per span.
struct RowSampler {
  const uint8_t* r0 = nullptr;
  const uint8_t* r1 = nullptr;
  uint32_t fy = 0;
  int w = 0;  // last column
  RowSampler() = default;
  RowSampler(const SoftTexture& t, int32_t vfx) {
    const int h = t.pixels.height - 1;
    // vfx is 16.16 fixed point: the shift gives the row, rounding down below zero too, and the
    // next 8 bits weigh the row after it. y1 is worked out before y0 is clamped, so v = -0.25 (y0
    // = -1, fy = 192) reads row 0 twice and not rows 0 and 1.
    int y0 = vfx >> 16;
    fy = (static_cast<uint32_t>(vfx) >> 8) & 0xff;
    int y1 = std::clamp(y0 + 1, 0, h);
    y0 = std::clamp(y0, 0, h);
    const size_t stride = static_cast<size_t>(t.pixels.width) * 4;
    r0 = t.premul.data() + y0 * stride;
    r1 = t.premul.data() + y1 * stride;
    w = t.pixels.width - 1;
  }
  [[gnu::always_inline]] inline void operator()(int32_t ufx, uint32_t out[4]) const {
    int x0 = ufx >> 16;
    uint32_t fx = (static_cast<uint32_t>(ufx) >> 8) & 0xff;
    int x1 = std::clamp(x0 + 1, 0, w);
    x0 = std::clamp(x0, 0, w);
    const uint8_t *p00 = r0 + x0 * 4, *p01 = r0 + x1 * 4, *p10 = r1 + x0 * 4, *p11 = r1 + x1 * 4;
    uint32_t q00, q01, q10, q11;
    std::memcpy(&q00, p00, 4), std::memcpy(&q01, p01, 4), std::memcpy(&q10, p10, 4), std::memcpy(&q11, p11, 4);
    if ((q00 == q01) & (q00 == q10) & (q00 == q11)) {  // inside a flat area: no weighing needed
      out[0] = p00[0], out[1] = p00[1], out[2] = p00[2], out[3] = p00[3];
      return;
    }
    // The weights add up to 256 * 256 = 65536, hence the shift by 16, with 32768 for rounding.
    // With fx = 64 and fy = 0, texels 100 and 200 weigh 49152 and 16384 and give 125.
    uint32_t w00 = (256 - fx) * (256 - fy), w01 = fx * (256 - fy), w10 = (256 - fx) * fy, w11 = fx * fy;
    for (int k = 0; k < 4; ++k) out[k] = (p00[k] * w00 + p01[k] * w01 + p10[k] * w10 + p11[k] * w11 + 32768) >> 16;
  }
};

inline void Sample(const SoftTexture& t, int32_t ufx, int32_t vfx, uint32_t out[4]) { RowSampler(t, vfx)(ufx, out); }

// A premultiplied source pixel (already tinted) blended over `d`.
inline void BlendPremul(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 0) return;
  if (a == 255) {
    d[0] = static_cast<uint8_t>(r), d[1] = static_cast<uint8_t>(g), d[2] = static_cast<uint8_t>(b), d[3] = 255;
    return;
  }
  uint32_t k = 255 - a;
  // The source already carries its alpha, so only the pixel below is weighted. Colour and alpha
  // were rounded separately, so the sum is capped before the cast to a byte could wrap it; alpha
  // needs no cap, as a + k is 255.
  d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, r + Div255(d[0] * k)));
  d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, g + Div255(d[1] * k)));
  d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, b + Div255(d[2] * k)));
  d[3] = static_cast<uint8_t>(a + Div255(d[3] * k));
}

// Writes `count` pixels from `d` on. The flags are compile-time so that the loop does not test
// them: without kTextured `tex` is not read and may be null, kFlat takes the colour once for the
// span, and kRow promises that v stays put, so one RowSampler serves the whole span.
template <bool kTextured, bool kFlat, bool kRow>
void FillSpan(uint8_t* d, int count, const SpanSetup& s, const SoftTexture* tex) {
  float r = s.r, g = s.g, b = s.b, a = s.a;
  uint32_t cr = static_cast<uint32_t>(r + 0.5f), cg = static_cast<uint32_t>(g + 0.5f),
           cb = static_cast<uint32_t>(b + 0.5f), ca = static_cast<uint32_t>(a + 0.5f);
  // Tint of a premultiplied texel: colour times the vertex colour and alpha, over 255 * 255.
  uint32_t kr = cr * ca, kg = cg * ca, kb = cb * ca;
  int32_t ufx = 0, vfx = 0, dufx = 0, dvfx = 0;
  if constexpr (kTextured) {
    // As 16.16 integers the coordinates add up along the span without float drift.
    ufx = static_cast<int32_t>(std::floor(s.u * 65536.0)), vfx = static_cast<int32_t>(std::floor(s.v * 65536.0));
    dufx = static_cast<int32_t>(std::lround(s.du * 65536.0)), dvfx = static_cast<int32_t>(std::lround(s.dv * 65536.0));
  }
  [[maybe_unused]] const RowSampler row = kRow ? RowSampler(*tex, vfx) : RowSampler{};
  for (int i = 0; i < count; ++i, d += 4) {
    if constexpr (!kFlat) {
      cr = static_cast<uint32_t>(std::clamp(r, 0.0f, 255.0f) + 0.5f);
      cg = static_cast<uint32_t>(std::clamp(g, 0.0f, 255.0f) + 0.5f);
      cb = static_cast<uint32_t>(std::clamp(b, 0.0f, 255.0f) + 0.5f);
      ca = static_cast<uint32_t>(std::clamp(a, 0.0f, 255.0f) + 0.5f);
      kr = cr * ca, kg = cg * ca, kb = cb * ca;
      r += s.dr, g += s.dg, b += s.db, a += s.da;
    }
    if constexpr (kTextured) {
      uint32_t t[4];
      if constexpr (kRow) row(ufx, t);
      else Sample(*tex, ufx, vfx, t);
      // Advanced before the skip below, so that clear texels still move the coordinate on.
      ufx += dufx, vfx += dvfx;
      uint32_t sa = Div255(t[3] * ca);
      if (sa == 0) continue;
      // 65025 is 255 * 255, and 32512 is half of it, for rounding. A texel value of 128 under
      // colour 255 and alpha 128 gives 128 * 32640 / 65025 = 64.
      BlendPremul(d, (t[0] * kr + 32512) / 65025, (t[1] * kg + 32512) / 65025, (t[2] * kb + 32512) / 65025, sa);
    } else {
      Blend(d, cr, cg, cb, ca);
    }
  }
}

}  // namespace

void SoftTexture::Analyse() {
  // `white` can turn true only here; Refresh starts from its value and can only clear it. An empty
  // picture does not count as white.
  white = !pixels.empty();
  for (size_t i = 0; i < pixels.rgba.size() && white; ++i) white = pixels.rgba[i] == 255;
  premul.assign(pixels.rgba.size(), 0);
  Refresh(0, 0, pixels.width, pixels.height);
}

void SoftTexture::Refresh(int x, int y, int w, int h) {
  if (premul.size() != pixels.rgba.size()) premul.assign(pixels.rgba.size(), 0);
  // The rectangle is cut to the picture: on a width of 10, x = -3 and w = 5 leave columns 0 and 1.
  // A negative size leaves nothing.
  int x0 = std::clamp(x, 0, pixels.width), x1 = std::clamp(x + w, x0, pixels.width);
  int y0 = std::clamp(y, 0, pixels.height), y1 = std::clamp(y + h, y0, pixels.height);
  bool stillWhite = white;
  for (int row = y0; row < y1; ++row) {
    const uint8_t* src = pixels.Row(row) + x0 * 4;
    uint8_t* dst = premul.data() + (static_cast<size_t>(row) * pixels.width + x0) * 4;
    for (int i = 0; i < (x1 - x0) * 4; i += 4) {
      uint32_t a = src[i + 3];
      for (int k = 0; k < 3; ++k) dst[i + k] = static_cast<uint8_t>(Div255(src[i + k] * a));
      dst[i + 3] = static_cast<uint8_t>(a);
      stillWhite = stillWhite && (src[i] & src[i + 1] & src[i + 2] & src[i + 3]) == 255;
    }
  }
  white = stillWhite;
}

// The picture is at least 1 x 1, so the row 0 that Clear copies from exists. The clip members
// start out empty, and without ResetClip no triangle or rectangle would be drawn.
SoftRaster::SoftRaster(int width, int height) : image_(std::max(1, width), std::max(1, height)) { ResetClip(); }

void SoftRaster::SetClip(int x, int y, int w, int h) {
  clipX0_ = std::clamp(x, 0, image_.width);
  clipY0_ = std::clamp(y, 0, image_.height);
  // The far edge is measured from x as given, not as clamped: x = -10 and w = 30 end at 20. The
  // lower bound clipX0_ keeps the end from falling before the start.
  clipX1_ = std::clamp(x + std::max(0, w), clipX0_, image_.width);
  clipY1_ = std::clamp(y + std::max(0, h), clipY0_, image_.height);
}

void SoftRaster::ResetClip() {
  clipX0_ = clipY0_ = 0;
  clipX1_ = image_.width;
  clipY1_ = image_.height;
}

void SoftRaster::Clear(Color32 c) {
  uint8_t px[4] = {c.r, c.g, c.b, c.a};
  uint8_t* row = image_.Row(0);
  for (int x = 0; x < image_.width; ++x) std::memcpy(row + x * 4, px, 4);
  for (int y = 1; y < image_.height; ++y) std::memcpy(image_.Row(y), row, static_cast<size_t>(image_.width) * 4);
}

void SoftRaster::FillRect(float x0, float y0, float x1, float y1, Color32 c) {
  // Corners may come in either order. FirstCentre at both ends makes the range half-open: x from
  // 1.5 to 4.2 fills pixels 1, 2 and 3, and a neighbour starting at 4.2 goes on at 4.
  int px0 = std::max(clipX0_, FirstCentre(std::min(x0, x1))), px1 = std::min(clipX1_, FirstCentre(std::max(x0, x1)));
  int py0 = std::max(clipY0_, FirstCentre(std::min(y0, y1))), py1 = std::min(clipY1_, FirstCentre(std::max(y0, y1)));
  if (px1 <= px0 || py1 <= py0) return;
  uint8_t px[4] = {c.r, c.g, c.b, c.a};
  for (int y = py0; y < py1; ++y) {
    uint8_t* d = image_.Row(y) + px0 * 4;
    for (int x = px0; x < px1; ++x, d += 4) std::memcpy(d, px, 4);
  }
}

void SoftRaster::Triangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                           const SoftTexture* texture) {
  // Sampling pure white would leave the vertex colour unchanged, so it takes the plain path, as
  // does an empty picture.
  if (texture && (texture->pixels.empty() || texture->white)) texture = nullptr;
  const int n = static_cast<int>(vertices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
    Triangle(vertices[i0], vertices[i1], vertices[i2], texture);
  }
}

// Works out the gradients once, then crosses each row of pixel centres with the edges to find its
// span. Winding does not matter, since `inv` carries the sign of the area into the gradients.
void SoftRaster::Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SoftTexture* texture) {
  if (clipX1_ <= clipX0_ || clipY1_ <= clipY0_) return;
  if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0) return;
  const float ax = a.position.x, ay = a.position.y;
  const float e1x = b.position.x - ax, e1y = b.position.y - ay;
  const float e2x = c.position.x - ax, e2y = c.position.y - ay;
  const float area = e1x * e2y - e2x * e1y;
  if (!(std::fabs(area) > 1e-12f)) return;  // degenerate (or not a number)
  const float inv = 1.0f / area;
  // Plane of one attribute: its change per pixel along x and along y.
  auto plane = [&](float fa, float fb, float fc, float& dx, float& dy) {
    // Solves d1 = dx * e1x + dy * e1y, and the same for d2. With b 10 to the right of a and c 10
    // below it, values 0, 100 and 50 give dx = 10 and dy = 5.
    float d1 = fb - fa, d2 = fc - fa;
    dx = (d1 * e2y - d2 * e1y) * inv;
    dy = (d2 * e1x - d1 * e2x) * inv;
  };
  const SoftTexture* tex = texture;
  const Texture2D* pic = texture ? &texture->pixels : nullptr;
  const float tw = pic ? static_cast<float>(pic->width) : 1, th = pic ? static_cast<float>(pic->height) : 1;
  // Half a texel is taken off so that whole numbers fall on texel centres, as the sampler expects:
  // on a width of 4, coordinate 0.125 becomes 0.
  float ua = a.tex_coord.x * tw - 0.5f, ub = b.tex_coord.x * tw - 0.5f, uc = c.tex_coord.x * tw - 0.5f;
  float va = a.tex_coord.y * th - 0.5f, vb = b.tex_coord.y * th - 0.5f, vc = c.tex_coord.y * th - 0.5f;
  SpanSetup s{};
  float rdy, gdy, bdy, ady, udy, vdy;
  plane(a.color.r, b.color.r, c.color.r, s.dr, rdy);
  plane(a.color.g, b.color.g, c.color.g, s.dg, gdy);
  plane(a.color.b, b.color.b, c.color.b, s.db, bdy);
  plane(a.color.a, b.color.a, c.color.a, s.da, ady);
  plane(ua, ub, uc, s.du, udy);
  plane(va, vb, vc, s.dv, vdy);
  const bool flat = a.color.r == b.color.r && a.color.r == c.color.r && a.color.g == b.color.g && a.color.g == c.color.g &&
                    a.color.b == b.color.b && a.color.b == c.color.b && a.color.a == b.color.a && a.color.a == c.color.a;

  // v constant along a row, to within a 16.16 step over the widest span.
  const bool rowSpans = std::fabs(s.dv) * 65536.0f * static_cast<float>(image_.width) < 0.5f;
  const SDL_FPoint* p[3] = {&a.position, &b.position, &c.position};
  float yMin = std::min({p[0]->y, p[1]->y, p[2]->y}), yMax = std::max({p[0]->y, p[1]->y, p[2]->y});
  int py0 = std::max(clipY0_, FirstCentre(yMin)), py1 = std::min(clipY1_, FirstCentre(yMax));
  // Each edge with its ends ordered by y (then x), so two triangles sharing it cross it at the same x.
  struct Edge {
    float x0, y0, x1, y1, slope;
  } edges[3];
  int edgeCount = 0;
  for (int k = 0; k < 3; ++k) {
    const SDL_FPoint *s0 = p[k], *s1 = p[(k + 1) % 3];
    // A level edge would divide by zero in the slope, and the other two bound the rows without it.
    if (s0->y == s1->y) continue;
    if (s0->y > s1->y || (s0->y == s1->y && s0->x > s1->x)) std::swap(s0, s1);
    edges[edgeCount++] = {s0->x, s0->y, s1->x, s1->y, (s1->x - s0->x) / (s1->y - s0->y)};
  }
  for (int py = py0; py < py1; ++py) {
    const float yc = py + 0.5f;
    float xs[3];
    int hits = 0;
    for (int k = 0; k < edgeCount; ++k) {
      const Edge& e = edges[k];
      // Half-open in y: when a row passes exactly through the middle corner, the edge ending there
      // is left out and the one starting there counts, giving two crossings and not three.
      if (yc >= e.y0 && yc < e.y1) xs[hits++] = e.x0 + (yc - e.y0) * e.slope;
    }
    if (hits < 2) continue;
    float xl = std::min(xs[0], xs[1]), xr = std::max(xs[0], xs[1]);
    int px0 = std::max(clipX0_, FirstCentre(xl)), px1 = std::min(clipX1_, FirstCentre(xr));
    if (px1 <= px0) continue;
    // Attributes are taken at the centre of the first pixel left after clipping, so a span cut on
    // its left side still starts with the right colour and texel.
    const float dx = px0 + 0.5f - ax, dy = yc - ay;
    s.r = a.color.r + s.dr * dx + rdy * dy;
    s.g = a.color.g + s.dg * dx + gdy * dy;
    s.b = a.color.b + s.db * dx + bdy * dy;
    s.a = a.color.a + s.da * dx + ady * dy;
    s.u = ua + s.du * dx + udy * dy;
    s.v = va + s.dv * dx + vdy * dy;
    if (flat) s.r = a.color.r, s.g = a.color.g, s.b = a.color.b, s.a = a.color.a;
    uint8_t* d = image_.Row(py) + px0 * 4;
    int count = px1 - px0;
    if (tex) {
      if (rowSpans) {
        if (flat) FillSpan<true, true, true>(d, count, s, tex);
        else FillSpan<true, false, true>(d, count, s, tex);
      } else {
        if (flat) FillSpan<true, true, false>(d, count, s, tex);
        else FillSpan<true, false, false>(d, count, s, tex);
      }
    } else {
      if (flat) FillSpan<false, true, false>(d, count, s, tex);
      else FillSpan<false, false, false>(d, count, s, tex);
    }
  }
}

}  // namespace eng
