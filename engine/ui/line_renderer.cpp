/*
 * Turns lists of points into textured strips of triangles, for lines placed in the world and lines
 * inside the interface. Both kinds end in the shared AppendPolyline, which joins segments with
 * mitred corners and appends to whatever the vertex helper already holds. The world line converts
 * its positions to screen space, evaluates colour and width along the way and pushes a finished
 * mesh command. The interface line keeps its settings, marks its vertices dirty when a setter
 * changes one, and resamples the path or cuts it into dashes when its mesh is populated.
 */
#include "engine/ui/line_renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

// ---- shared tessellation ----

void ui::AppendPolyline(VertexHelper& vh, const std::vector<Vec2>& inPoints, const std::vector<Color32>& inColors,
                        const std::vector<float>& inHalf, bool loop) {
  // Drop repeated points (they have no direction).
  std::vector<Vec2> p;
  std::vector<Color32> col;
  std::vector<float> hw;
  for (size_t i = 0; i < inPoints.size(); ++i) {
    if (!p.empty() && (inPoints[i] - p.back()).sqrMagnitude() < 1e-12f) continue;
    p.push_back(inPoints[i]);
    // Colours and half widths are filtered along with the points so the three lists stay
    // index-aligned; missing entries get a default colour and a half width of 1.
    col.push_back(i < inColors.size() ? inColors[i] : Color32{});
    hw.push_back(i < inHalf.size() ? inHalf[i] : 1.0f);
  }
  // A loop whose last point repeats the first would get a closing segment without direction, so
  // the repeat goes.
  if (loop && p.size() > 2 && (p.front() - p.back()).sqrMagnitude() < 1e-12f) {
    p.pop_back();
    col.pop_back();
    hw.pop_back();
  }
  const size_t n = p.size();
  if (n < 2) return;
  const bool closed = loop && n > 2;
  auto dir = [&](size_t a, size_t b) { return (p[b] - p[a]).normalized(); };
  auto perp = [](Vec2 d) { return Vec2{-d.y, d.x}; };
  std::vector<float> len(n + 1, 0);
  for (size_t i = 1; i < n; ++i) len[i] = len[i - 1] + Vec2::Distance(p[i - 1], p[i]);
  float total = closed ? len[n - 1] + Vec2::Distance(p[n - 1], p[0]) : len[n - 1];
  len[n] = total;
  const int base = vh.currentVertCount();
  // A closed line emits its first point twice: the second pair carries u = 1, so the texture does
  // not run backwards across the closing segment.
  const size_t count = closed ? n + 1 : n;
  for (size_t k = 0; k < count; ++k) {
    size_t i = k % n;
    Vec2 normal;
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    Vec2 dIn = hasPrev ? dir((i + n - 1) % n, i) : Vec2{};
    Vec2 dOut = hasNext ? dir(i, (i + 1) % n) : Vec2{};
    float miter = 1;
    if (hasPrev && hasNext) {
      Vec2 avg = (dIn + dOut).normalized();
      // When the line doubles straight back, the two directions cancel out and the outgoing one
      // stands in.
      if (avg.sqrMagnitude() < 1e-12f) avg = dOut;
      normal = perp(avg);
      float d = Vec2::Dot(normal, perp(dOut));
      // Lengthening the offset keeps the strip's width constant through a corner: a 90 degree turn
      // gives d = 0.707 and a factor of 1.41. The floor of 0.35 limits spikes at sharp turns to
      // about 2.86 times the half width.
      miter = 1.0f / std::max(d, 0.35f);
    } else {
      normal = perp(hasNext ? dOut : dIn);
    }
    float h = hw[i] * miter;
    float u = total > 0 ? len[k] / total : 0;
    vh.AddVert({p[i].x - normal.x * h, p[i].y - normal.y * h, 0}, col[i], {u, 0});
    vh.AddVert({p[i].x + normal.x * h, p[i].y + normal.y * h, 0}, col[i], {u, 1});
  }
  for (size_t k = 0; k + 1 < count; ++k) {
    // Point k owns vertices 2k and 2k + 1 after base, so each quad joins two neighbouring pairs
    // and earlier content in the helper is left alone.
    int a = base + static_cast<int>(k) * 2;
    vh.AddTriangle(a, a + 1, a + 3);
    vh.AddTriangle(a + 3, a + 2, a);
  }
}

// ---- world line ----

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

// An index out of range is ignored; the list grows only through SetPositionCount or SetPositions.
void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vec3{};
}

void LineRenderer::SetPositions(const std::vector<Vec3>& positions) { positions_ = positions; }

void LineRenderer::SetStartWidth(float w) {
  // The other end is read before the multiplier and curve are replaced. The result is a straight
  // ramp, so any shape the curve had in between is lost.
  float end = endWidth();
  width_multiplier_ = 1;
  width_curve_ = AnimationCurve::Linear(0, w, 1, end);
}

void LineRenderer::SetEndWidth(float w) {
  float start = startWidth();
  width_multiplier_ = 1;
  width_curve_ = AnimationCurve::Linear(0, start, 1, w);
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (use_world_space_) return positions_;
  std::vector<Vec3> out;
  out.reserve(positions_.size());
  Affine2D m = transform()->localToWorldMatrix();
  for (auto& p : positions_) out.push_back(m.Apply(p));
  return out;
}

void LineRenderer::Emit(DrawEmitter& out) {
  std::vector<Vec3> world = WorldPositions();
  if (world.size() < 2) return;
  const Affine2D& m = out.worldToScreen();
  float ppu = out.pixelsPerUnit();
  std::vector<Vec2> pts;
  pts.reserve(world.size());
  for (auto& w : world) pts.push_back(m.Apply(w).xy());
  // Colour and width by the fraction of the length covered.
  std::vector<float> len(pts.size(), 0);
  // Lengths are measured on screen and leave out a loop's closing segment, so the last point gets
  // t = 1 and the closing segment blends back to the first point's values.
  for (size_t i = 1; i < pts.size(); ++i) len[i] = len[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
  float total = len.back();
  std::vector<Color32> colors;
  std::vector<float> half;
  for (size_t i = 0; i < pts.size(); ++i) {
    float t = total > 0 ? len[i] / total : 0;
    colors.push_back(Color32::From(gradient_.Evaluate(t)));
    // Converts a full width in world units to half a width in pixels: 0.2 at 100 pixels per unit
    // gives 10. Negative curve values become 0.
    half.push_back(std::max(0.0f, width_curve_.Evaluate(t) * width_multiplier_) * ppu * 0.5f);
  }
  VertexHelper vh;
  ui::AppendPolyline(vh, pts, colors, half, loop_);
  // Points that all coincide produce no vertices, and then no command is issued.
  if (vh.currentVertCount() == 0) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Mesh;
  cmd.sprite = sprite_;
  for (auto& v : vh.vertices()) cmd.vertices.push_back({v.position.xy(), v.color, v.uv0.xy()});
  cmd.indices = vh.indices();
  out.list().commands.push_back(std::move(cmd));
}

// ---- interface line ----

void UILineRenderer::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  SetVerticesDirty();
}
void UILineRenderer::SetLineThickness(float t) {
  thickness_ = t;
  SetVerticesDirty();
}
void UILineRenderer::SetLineList(bool on) {
  line_list_ = on;
  SetVerticesDirty();
}
void UILineRenderer::SetRelativeSize(bool on) {
  relative_ = on;
  SetVerticesDirty();
}
void UILineRenderer::SetSprite(std::string key) {
  sprite_ = std::move(key);
  SetVerticesDirty();
}
void UILineRenderer::SetClampOverDistance(bool on) {
  clamp_ = on;
  SetVerticesDirty();
}
void UILineRenderer::SetDistanceCounter(float spacing) {
  spacing_ = spacing;
  SetVerticesDirty();
}
void UILineRenderer::SetDistanceCounterOffset(float offset) {
  offset_ = offset;
  SetVerticesDirty();
}
void UILineRenderer::SetSkipAtStart(float f) {
  skip_start_ = mathf::Clamp01(f);
  SetVerticesDirty();
}
void UILineRenderer::SetSkipAtEnd(float f) {
  skip_end_ = mathf::Clamp01(f);
  SetVerticesDirty();
}

// Measures the points as given, without scaling relative ones to the rectangle; fewer than two
// points give 0.
float UILineRenderer::PathLength(const std::vector<Vec2>& points) {
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += Vec2::Distance(points[i - 1], points[i]);
  return total;
}

namespace {
// Finds the point at distance d along the path, clamped to its ends. cum holds the running length
// at each point and pts must not be empty. With cum = {0, 3, 7} and d = 5, the search stops at
// index 2 and t = (5 - 3) / 4 = 0.5.
Vec2 PointAt(const std::vector<Vec2>& pts, const std::vector<float>& cum, float d) {
  if (d <= 0) return pts.front();
  auto it = std::lower_bound(cum.begin(), cum.end(), d);
  if (it == cum.end()) return pts.back();
  size_t i = static_cast<size_t>(it - cum.begin());
  if (i == 0) return pts.front();
  float seg = cum[i] - cum[i - 1];
  float t = seg > 0 ? (d - cum[i - 1]) / seg : 0;
  return Vec2::Lerp(pts[i - 1], pts[i], t);
}
}  // namespace

std::vector<Vec2> UILineRenderer::DrawnPoints() const {
  std::vector<Vec2> pts = points_;
  if (relative_) {
    Rect r = GetPixelAdjustedRect();
    for (auto& p : pts) p = {r.x + p.x * r.width, r.y + p.y * r.height};
  }
  // Without resampling the skip fractions have no effect either.
  if (!clamp_ || pts.size() < 4) return pts;
  float spacing = spacing_ > 0 ? spacing_ : 1.0f;
  float offset = std::max(0.0f, offset_);
  std::vector<float> cum(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i) cum[i] = cum[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
  const float total = cum.back();
  std::vector<Vec2> out;
  if (line_list_) {
    // One dash and one gap per two spacings; an offset past one spacing leaves the end of the dash
    // before it showing at the start of the path.
    offset = std::min(offset, 2 * spacing);
    // With spacing 10 and offset 15, this adds a dash from 0 to 5; the loop below then samples 15,
    // 25, 35, giving the next dash from 15 to 25.
    if (offset > spacing) {
      out.push_back(pts.front());
      out.push_back(PointAt(pts, cum, offset - spacing));
    }
  } else {
    offset = std::min(offset, spacing);
  }
  // The small tolerance keeps a sample that rounding pushes just past the end; PointAt clamps it
  // to the last point.
  for (float d = offset; d <= total + 1e-4f; d += spacing) out.push_back(PointAt(pts, cum, d));
  size_t n = out.size();
  // Skips are fractions of the sample count, rounded down: 10 samples with 0.25 and 0.5 lose 2 and
  // 5, leaving 3.
  size_t dropStart = static_cast<size_t>(std::floor(n * skip_start_));
  size_t dropEnd = static_cast<size_t>(std::floor(n * skip_end_));
  // Also covers an offset beyond the path's end, where n is 0.
  if (dropStart + dropEnd >= n) return {};
  return std::vector<Vec2>(out.begin() + static_cast<std::ptrdiff_t>(dropStart),
                           out.end() - static_cast<std::ptrdiff_t>(dropEnd));
}

void UILineRenderer::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  std::vector<Vec2> pts = DrawnPoints();
  Color32 c = Color32::From(color_);
  float half = thickness_ * 0.5f;
  if (line_list_) {
    // Points are taken in pairs, each its own strip with u running from 0 to 1; an unpaired last
    // point is not drawn.
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
      std::vector<Vec2> seg{pts[i], pts[i + 1]};
      ui::AppendPolyline(vh, seg, {c, c}, {half, half}, false);
    }
    return;
  }
  std::vector<Color32> colors(pts.size(), c);
  std::vector<float> widths(pts.size(), half);
  ui::AppendPolyline(vh, pts, colors, widths, false);
}

}  // namespace eng
