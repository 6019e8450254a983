/*
 * Turns interface elements into triangle meshes and decides when those meshes must be built again.
 * Setters mark a graphic dirty, and the canvas update later calls Rebuild, which does nothing
 * unless the dirty flag, the rectangle or the scale has changed. UpdateGeometry then lets
 * OnPopulateMesh, overridden by Image and RawImage, fill the shared mesh_, and passes it through
 * the mesh modifiers, such as Shadow and Outline. Raycast is separate and only asks whether groups
 * and filters let a point through.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/screen/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite_lookup.h"
#include "engine/ui/ui_components.h"

namespace eng {

// ---- material ----

bool Material::HasProperty(std::string_view property) const {
  for (auto& [k, v] : floats_)
    if (k == property) return true;
  return false;
}

void Material::SetFloat(std::string_view property, float value) {
  // Overwriting in place keeps each name in the list once, which the first-match lookups rely on.
  for (auto& [k, v] : floats_)
    if (k == property) {
      v = value;
      return;
    }
  floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  for (auto& [k, v] : floats_)
    if (k == property) return v;
  // An absent property reads as 0, the same as a stored 0; HasProperty tells them apart.
  return 0;
}

// A colour is kept as four floats, so "_Tint" becomes "_Tint.r" to "_Tint.a". HasProperty with the
// bare name does not find it.
void Material::SetColor(std::string_view property, Color value) {
  std::string p(property);
  SetFloat(p + ".r", value.r);
  SetFloat(p + ".g", value.g);
  SetFloat(p + ".b", value.b);
  SetFloat(p + ".a", value.a);
}

Color Material::GetColor(std::string_view property) const {
  std::string p(property);
  // Only the red entry decides whether the colour exists; any other channel that is absent reads
  // as 0.
  if (!HasProperty(p + ".r")) return Color::white();
  return {GetFloat(p + ".r"), GetFloat(p + ".g"), GetFloat(p + ".b"), GetFloat(p + ".a")};
}

// ---- graphic ----

void Graphic::SetColor(Color c) {
  // Setting the same colour again must not cost a rebuild.
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

Material* Graphic::material() {
  // Created on first request, so the result is never null, even after SetMaterial was given null.
  // A material passed to SetMaterial may be shared, and changes made through this pointer then
  // reach every holder.
  if (!material_) material_ = std::make_shared<Material>();
  return material_.get();
}

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  SetMaterialDirty();
}

Canvas* Graphic::canvas() const { return ui::NearestCanvas(gameObject()); }

Rect Graphic::GetPixelAdjustedRect() const {
  auto* rt = rectTransform();
  return rt ? rt->rect() : Rect{};
}

void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
  // Without useAlpha the current alpha stays: red applied to a graphic at alpha 0.5 gives red at
  // 0.5.
  if (!useAlpha) target.a = color_.a;
  SetColor(target);
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) {
  Color c = color_;
  c.a = alpha;
  SetColor(c);
}

// Walks from the graphic to its parents and stops at the first refusal. The graphic's rectangle is
// not tested here.
bool Graphic::Raycast(Vec2 screenPoint, Camera* eventCamera) const {
  bool groupsDecided = false;
  for (const GameObject* g = gameObject(); g; g = g->parentObject()) {
    const ui::ComponentSet& set = ui::Components(g);
    if (CanvasGroup* group = set.canvasGroup; group && !groupsDecided && !group->destroyPending() &&
                                               group->isActiveAndEnabled()) {
      if (!group->blocksRaycasts()) return false;
      // A flag instead of a break, because filters further up still apply after the groups have
      // been settled.
      if (group->ignoreParentGroups()) groupsDecided = true;
    }
    for (auto& f : set.raycastFilters)
      if (f.on() && !f.item->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    // A canvas that sorts on its own ends the search.
    if (Canvas* c = set.canvas; c && c->isActiveAndEnabled() && c->overrideSorting()) break;
  }
  return true;
}

void Graphic::Rebuild(float pixelsPerUnit) {
  auto* rt = rectTransform();
  // The pointer is compared as well as the version, since a different RectTransform could carry
  // the same version number.
  bool rectChanged = rt != built_rect_ || (rt && rt->rectVersion() != built_rect_version_);
  if (!vertices_dirty_ && !rectChanged && pixelsPerUnit == ppu_) return;
  ppu_ = pixelsPerUnit;
  built_rect_ = rt;
  built_rect_version_ = rt ? rt->rectVersion() : 0;
  // Cleared before the geometry is built, so a flag raised during the build survives until the
  // next Rebuild.
  vertices_dirty_ = false;
  ++rebuild_count_;
  UpdateGeometry();
}

void Graphic::UpdateGeometry() {
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  // Each modifier receives the output of the one before it, so their order shows: an Outline after
  // a Shadow outlines the shadow too.
  for (auto& m : ui::Components(gameObject()).meshModifiers)
    if (m.on()) m.item->ModifyMesh(mesh_);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = GetPixelAdjustedRect();
  Color32 c = Color32::From(color_);
  // Corners go bottom-left, top-left, top-right, bottom-right, with texture coordinates growing
  // upwards like positions.
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

// ---- image ----

namespace {

// The sprite table entry of a key; none for the plain white "" key.
std::optional<ui::SpriteDims> InfoOf(const std::string& key) {
  if (key.empty()) return std::nullopt;
  return ui::LookupSprite(key);
}

void Quad(VertexHelper& vh, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color32 c) {
  // Indices start at the current vertex count, so several quads can be added to one mesh.
  int s = vh.currentVertCount();
  vh.AddVert({p0.x, p0.y, 0}, c, {uv0.x, uv0.y});
  vh.AddVert({p0.x, p1.y, 0}, c, {uv0.x, uv1.y});
  vh.AddVert({p1.x, p1.y, 0}, c, {uv1.x, uv1.y});
  vh.AddVert({p1.x, p0.y, 0}, c, {uv1.x, uv0.y});
  vh.AddTriangle(s, s + 1, s + 2);
  vh.AddTriangle(s + 2, s + 3, s);
}

// Where a ray from c (inside or on the unit square) in direction `deg` leaves the square.
Vec2 SquareExit(Vec2 c, float deg) {
  float r = deg * mathf::Deg2Rad;
  float dx = std::cos(r), dy = std::sin(r);
  // A cosine of 90 degrees comes out as a tiny non-zero number. Left alone, a ray going straight
  // up from the corner (0, 0) could seem to hit the left side at distance 0 and end where it
  // began.
  if (std::fabs(dx) < 1e-6f) dx = 0;
  if (std::fabs(dy) < 1e-6f) dy = 0;
  // Takes the nearest of the sides the ray is heading for. From (0.5, 0.5) at 0 degrees only the
  // right side counts, at distance 0.5, giving (1, 0.5).
  float t = 1e9f;
  if (dx > 0) t = std::min(t, (1 - c.x) / dx);
  if (dx < 0) t = std::min(t, -c.x / dx);
  if (dy > 0) t = std::min(t, (1 - c.y) / dy);
  if (dy < 0) t = std::min(t, -c.y / dy);
  if (t > 1e8f) t = 0;
  return {c.x + dx * t, c.y + dy * t};
}

// The filled part of the unit square for a radial fill: a fan around c from `start` degrees, turning
// `total` degrees clockwise or counter-clockwise.
std::vector<Vec2> RadialFan(Vec2 c, float start, float total, bool clockwise) {
  // The outline is the centre, the exit of the starting ray, the corners swept over in turning
  // order, and the exit of the final ray. From (0, 0), clockwise from 90 degrees by 60, that is
  // (0, 0), (0, 1), (1, 1) and about (1, 0.58).
  std::vector<Vec2> poly{c, SquareExit(c, start)};
  float sign = clockwise ? -1.0f : 1.0f;
  struct Corner {
    float offset;
    Vec2 p;
  };
  std::vector<Corner> corners;
  for (Vec2 p : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    Vec2 d = p - c;
    // A corner that is itself the centre has no direction and is already in the outline.
    if (d.sqrMagnitude() < 1e-10f) continue;
    float a = std::atan2(d.y, d.x) * mathf::Rad2Deg;
    // Angle from the start in the direction of turning, brought into 0 to 360. Clockwise from 90
    // degrees, a corner at 45 gets -(45 - 90) = 45.
    float off = std::fmod(sign * (a - start), 360.0f);
    if (off < 0) off += 360;
    // A value just under 360 is a rounded 0, meaning the corner lies on the starting ray.
    if (off > 360 - 1e-3f) off = 0;
    // Corners on the first or last ray are left out, because SquareExit already supplies those
    // points and a repeat would make an empty triangle.
    if (off > 1e-3f && off < total - 1e-3f) corners.push_back({off, p});
  }
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.offset < b.offset; });
  for (auto& k : corners) poly.push_back(k.p);
  poly.push_back(SquareExit(c, start + sign * total));
  return poly;
}

}  // namespace

void Image::SetSprite(std::string key) {
  if (key == sprite_) return;
  sprite_ = std::move(key);
  // More than the vertices is marked, because the preferred size also comes from the sprite.
  SetAllDirty();
}

void Image::SetOverrideSprite(std::string key) {
  if (key == override_sprite_) return;
  override_sprite_ = std::move(key);
  SetAllDirty();
}

void Image::SetType(Type t) {
  if (t == type_) return;
  type_ = t;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
  if (m == fill_method_) return;
  fill_method_ = m;
  // An origin number names a different side or corner for each method, so it goes back to 0.
  // Callers must therefore set the method before the origin.
  fill_origin_ = 0;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  // Clamping before the comparison means that 1.5 on an already full image changes nothing.
  amount = mathf::Clamp01(amount);
  if (amount == fill_amount_) return;
  fill_amount_ = amount;
  SetVerticesDirty();
}

void Image::SetFillClockwise(bool on) {
  if (on == fill_clockwise_) return;
  fill_clockwise_ = on;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
  if (origin == fill_origin_) return;
  fill_origin_ = origin;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool on) {
  if (on == fill_center_) return;
  fill_center_ = on;
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool on) {
  if (on == preserve_aspect_) return;
  preserve_aspect_ = on;
  SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float m) {
  // The multiplier ends up as a divisor of border and preferred sizes, so it is held above zero.
  m = std::max(0.01f, m);
  if (m == ppu_multiplier_) return;
  ppu_multiplier_ = m;
  SetVerticesDirty();
}

// Scales the sprite so that its bottom and top borders together are exactly `height`, leaving no
// middle row. Borders of 30 and 30 at one pixel per unit and height 30 give a multiplier of 2, so
// each border becomes 15. Without such borders, or with no height, the image is left unchanged.
void Image::SetRoundEnds(float height) {
  auto info = InfoOf(overrideSprite());
  const float borders = info ? info->border[1] + info->border[3] : 0;
  if (borders <= 0 || height <= 0) return;
  SetType(Type::Sliced);
  SetPixelsPerUnitMultiplier(borders / info->pixelsPerUnit / height);
}

bool Image::hasBorder() const {
  auto info = InfoOf(overrideSprite());
  return info && info->sliced();
}

float Image::preferredWidth() const {
  auto info = InfoOf(overrideSprite());
  if (!info) return 0;
  float ppu = info->pixelsPerUnit * ppu_multiplier_;
  // A sliced or tiled image asks only for room for its borders, the least width at which
  // SlicedMesh need not shrink them.
  if (type_ == Type::Sliced || type_ == Type::Tiled) return (info->border[0] + info->border[2]) / ppu;
  return info->width / ppu;
}

float Image::preferredHeight() const {
  auto info = InfoOf(overrideSprite());
  if (!info) return 0;
  float ppu = info->pixelsPerUnit * ppu_multiplier_;
  if (type_ == Type::Sliced || type_ == Type::Tiled) return (info->border[1] + info->border[3]) / ppu;
  return info->height / ppu;
}

void Image::SetNativeSize() {
  auto info = InfoOf(overrideSprite());
  auto* rt = rectTransform();
  if (!info || !rt) return;
  // With both anchors at one point, the size delta is the size itself and no longer depends on the
  // parent.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(info->nativeSize());
  SetAllDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = GetPixelAdjustedRect();
  switch (type_) {
    case Type::Sliced:
      SlicedMesh(vh, r);
      break;
    case Type::Filled:
      FilledMesh(vh, r);
      break;
    default:
      SimpleMesh(vh, r);
      break;
  }
}

void Image::SimpleMesh(VertexHelper& vh, Rect r) const {
  if (preserve_aspect_) {
    if (auto info = InfoOf(overrideSprite()); info && info->width > 0 && info->height > 0) {
      float spriteRatio = static_cast<float>(info->width) / info->height;
      float rectRatio = r.height > 0 ? r.width / r.height : 0;
      Vec2 pivot = rectTransform() ? rectTransform()->pivot() : Vec2{0.5f, 0.5f};
      // The sprite is relatively wider than the rectangle, so the width is kept and the height
      // reduced. A 200x100 sprite in a 100x100 rectangle becomes 100x50, and the pivot shares out
      // the spare 50: a pivot of 0.5 lifts it by 25, a pivot of 0 leaves it at the bottom.
      if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
      } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
      }
    }
  }
  Quad(vh, r.min(), r.max(), {0, 0}, {1, 1}, Color32::From(color_));
}

void Image::SlicedMesh(VertexHelper& vh, Rect r) const {
  auto info = InfoOf(overrideSprite());
  // Without usable borders the image is drawn as a simple one. Only on that path does
  // preserve_aspect_ matter for a sliced image.
  if (!info || !info->sliced() || info->width <= 0 || info->height <= 0) {
    SimpleMesh(vh, r);
    return;
  }
  float ppu = info->pixelsPerUnit * ppu_multiplier_;
  // Borders are stored as left, bottom, right, top in sprite pixels, and are converted here to
  // canvas units.
  float bl = info->border[0] / ppu, bb = info->border[1] / ppu, br = info->border[2] / ppu, bt = info->border[3] / ppu;
  // Borders larger than the rectangle shrink together.
  if (bl + br > r.width && bl + br > 0) {
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5. The middle column is then
    // empty and is skipped below.
    float k = r.width / (bl + br);
    bl *= k;
    br *= k;
  }
  if (bb + bt > r.height && bb + bt > 0) {
    float k = r.height / (bb + bt);
    bb *= k;
    bt *= k;
  }
  float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
  // Texture cuts use the borders before any scaling or shrinking, so a squeezed corner still shows
  // its whole picture.
  float us[4] = {0, info->border[0] / info->width, 1 - info->border[2] / info->width, 1};
  float vs[4] = {0, info->border[1] / info->height, 1 - info->border[3] / info->height, 1};
  Color32 c = Color32::From(color_);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (!fill_center_ && x == 1 && y == 1) continue;
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      Quad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
    }
}

void Image::FilledMesh(VertexHelper& vh, Rect r) const {
  // Too little to see: the mesh stays empty.
  if (fill_amount_ <= 0.001f) return;
  Color32 c = Color32::From(color_);
  float a = fill_amount_;
  if (fill_method_ == FillMethod::Horizontal) {
    bool fromRight = fill_origin_ == static_cast<int>(OriginHorizontal::Right);
    // The same fractions cut both the rectangle and the texture, so the picture is cropped and not
    // squeezed. An amount of 0.25 from the right shows 0.75 to 1.
    float u0 = fromRight ? 1 - a : 0, u1 = fromRight ? 1 : a;
    Quad(vh, {r.x + u0 * r.width, r.yMin()}, {r.x + u1 * r.width, r.yMax()}, {u0, 0}, {u1, 1}, c);
    return;
  }
  if (fill_method_ == FillMethod::Vertical) {
    bool fromTop = fill_origin_ == static_cast<int>(OriginVertical::Top);
    float v0 = fromTop ? 1 - a : 0, v1 = fromTop ? 1 : a;
    Quad(vh, {r.xMin(), r.y + v0 * r.height}, {r.xMax(), r.y + v1 * r.height}, {0, v0}, {1, v1}, c);
    return;
  }
  // At a full turn the first and last rays would coincide, so a full fill is drawn as a plain
  // quad.
  if (a >= 0.999f) {
    Quad(vh, r.min(), r.max(), {0, 0}, {1, 1}, c);
    return;
  }
  Vec2 center;
  float into = 0, sweep = 0;
  if (fill_method_ == FillMethod::Radial90) {
    static const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Directions from each corner through the middle of its quarter turn; the start lies half a
    // sweep to one side. For corner (0, 0), 45 gives a start of 90 when clockwise and 0 when
    // counter-clockwise.
    static const float intos[4] = {45, -45, -135, 135};
    int o = mathf::Clamp(fill_origin_, 0, 3);
    center = corners[o];
    into = intos[o];
    sweep = 90;
  } else if (fill_method_ == FillMethod::Radial180) {
    // Middles of the bottom, left, top and right edges, with the directions below pointing
    // straight inwards.
    static const Vec2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float intos[4] = {90, 0, -90, 180};
    int o = mathf::Clamp(fill_origin_, 0, 3);
    center = edges[o];
    into = intos[o];
    sweep = 180;
  } else {
    static const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    int o = mathf::Clamp(fill_origin_, 0, 3);
    center = {0.5f, 0.5f};
    sweep = 360;
    into = starts[o];
  }
  // Radial 90 and 180 start at one side of their sweep; radial 360 starts at its origin.
  float start = sweep >= 360 ? into : (fill_clockwise_ ? into + sweep / 2 : into - sweep / 2);
  // The amount shortens the sweep. A clockwise Radial360 from the bottom at 0.25 turns 90 degrees
  // from -90 and fills the bottom-left quarter.
  auto poly = RadialFan(center, start, sweep * a, fill_clockwise_);
  int base = vh.currentVertCount();
  // Points of the unit square serve both as positions within the rectangle and as texture
  // coordinates, which keeps the picture in place while the fill moves.
  for (Vec2 p : poly) vh.AddVert({r.x + p.x * r.width, r.y + p.y * r.height, 0}, c, {p.x, p.y});
  // Every triangle shares the centre, the first point of the fan. Their winding follows the
  // direction of the fill.
  for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) vh.AddTriangle(base, base + i, base + i + 1);
}

// ---- raw image ----

void RawImage::SetTexture(std::string key) {
  if (key == texture_) return;
  texture_ = std::move(key);
  SetVerticesDirty();
}

void RawImage::SetUVRect(Rect r) {
  if (r == uv_rect_) return;
  uv_rect_ = r;
  SetVerticesDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = GetPixelAdjustedRect();
  // The texture rectangle is passed on unclamped, so it may reach outside 0 to 1.
  Quad(vh, r.min(), r.max(), uv_rect_.min(), uv_rect_.max(), Color32::From(color_));
}

// ---- shadow and outline ----

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, std::vector<uint32_t>& indices, Vec2 offset) const {
  // The shadow goes first (drawn behind): copies of the current vertices, then the current ones.
  const size_t n = verts.size(), ni = indices.size();
  verts.resize(n * 2);
  for (size_t i = n; i-- > 0;) verts[i + n] = verts[i];
  Color32 ec = Color32::From(effect_color_);
  for (size_t i = 0; i < n; ++i) {
    UIVertex& v = verts[i];
    v.position.x += offset.x;
    v.position.y += offset.y;
    Color32 c = ec;
    // The upper half still holds the original colours, so its alpha can be read here. A shadow
    // alpha of 128 on a vertex of alpha 128 gives 128 * 128 / 255 = 64.
    if (use_graphic_alpha_) c.a = static_cast<uint8_t>((ec.a * verts[i + n].color.a) / 255);
    v.color = c;
  }
  indices.resize(ni * 2);
  // The first half of the indices now draws the shadow, the second the moved originals: in a quad,
  // index 2 gains a partner 6.
  for (size_t i = 0; i < ni; ++i) indices[i + ni] = indices[i] + static_cast<uint32_t>(n);
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!IsActive()) return;
  ApplyShadow(vh.vertices(), vh.indices(), effect_distance_);
}

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!IsActive()) return;
  // Four shadows (each copies the original mesh), then the original on top.
  std::vector<UIVertex> original = vh.vertices();
  std::vector<uint32_t> originalIdx = vh.indices();
  std::vector<UIVertex> out;
  std::vector<uint32_t> outIdx;
  const Vec2 d = effect_distance_;
  for (Vec2 off : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}}) {
    // Every pass starts from a fresh copy; reusing the result would cast shadows of the earlier
    // shadows.
    std::vector<UIVertex> v = original;
    std::vector<uint32_t> idx = originalIdx;
    ApplyShadow(v, idx, off);
    // Keep only the shadow half of each pass.
    uint32_t base = static_cast<uint32_t>(out.size());
    out.insert(out.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(original.size()));
    // The first half of the indices refers only to shadow vertices, so adding the base is enough
    // once the other half is dropped.
    for (size_t i = 0; i < originalIdx.size(); ++i) outIdx.push_back(idx[i] + base);
  }
  uint32_t base = static_cast<uint32_t>(out.size());
  // The original comes last and so covers the four shadows. A quad of 4 vertices and 6 indices
  // ends as 20 and 30.
  out.insert(out.end(), original.begin(), original.end());
  for (uint32_t i : originalIdx) outIdx.push_back(i + base);
  vh.vertices() = std::move(out);
  vh.indices() = std::move(outIdx);
}

}  // namespace eng
