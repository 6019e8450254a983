/*
 * Turns canvases and world renderers into a flat list of draw commands, and finds the graphics
 * under a screen point. Build and RaycastAll both start from Order(), which groups the items by
 * camera and sorts them back to front, and both go through a canvas with Walk, which passes
 * transform, alpha and clip down the hierarchy and calls back for each active graphic. Sharing
 * these two steps keeps hits in step with drawing. Build updates the canvases first; RaycastAll
 * works on the state it finds.
 */
#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/screen/camera.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/raycast.h"
#include "engine/ui/renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"

namespace eng {

// Everything the renderer and the raycaster share lives in this class (a friend of Canvas and Graphic).
class UIRendererImpl;

namespace {

// Either canvas or renderer is set, not both; Build and RaycastAll tell the two kinds apart by
// that. Overlay items keep a null camera and the default matrix.
struct Item {
  Canvas* canvas = nullptr;      // drawn subtree (a root canvas or a nested one sorting on its own)
  Renderer* renderer = nullptr;  // or a world drawable
  Camera* camera = nullptr;
  Affine2D worldToScreen;
  int layer = 0, order = 0;
  float distance = 0;
  int seq = 0;
};

struct Group {
  Camera* camera = nullptr;  // null: the overlay group
  std::vector<Item> items;
};

// Groups follow the order of allCameras, with the overlay group appended last so that it draws
// over every camera's picture.
std::vector<Group> Order() {
  std::vector<Camera*> cams = Camera::allCameras();
  std::vector<Group> groups;
  for (Camera* c : cams) groups.push_back({c, {}});
  Group overlay;
  auto groupOf = [&](Camera* cam) -> Group* {
    for (auto& g : groups)
      if (g.camera == cam) return &g;
    return nullptr;
  };
  int seq = 0;
  for (Canvas* c : Canvas::AllCanvases()) {
    // A nested canvas that does not override sorting is no item of its own: Walk reaches it
    // through its parent canvas. One that does takes its mode and camera from the root, but its
    // layer and order from itself.
    Canvas* root = c->isRootCanvas() ? c : (c->overrideSorting() ? c->rootCanvas() : nullptr);
    if (!root) continue;
    Item it;
    it.canvas = c;
    it.layer = c->sortingLayerID();
    it.order = c->sortingOrder();
    it.seq = seq++;
    RenderMode mode = root->renderMode();
    // A camera canvas with no camera set falls back to the overlay.
    if (mode == RenderMode::ScreenSpaceOverlay || (mode == RenderMode::ScreenSpaceCamera && !root->worldCamera())) {
      overlay.items.push_back(it);
    } else if (mode == RenderMode::ScreenSpaceCamera) {
      Camera* cam = root->worldCamera();
      // When the canvas's camera is not among allCameras there is no group for it, and the canvas
      // is neither drawn nor hit.
      if (Group* g = groupOf(cam)) {
        it.camera = cam;
        it.worldToScreen = cam->WorldToScreenMatrix();
        it.distance = root->planeDistance();
        g->items.push_back(it);
      }
    } else {
      // A world canvas is copied into the group of each camera that sees its layer, because matrix
      // and distance differ per camera.
      for (auto& g : groups) {
        if (!g.camera->Sees(c->gameObject()->layer())) continue;
        Item w = it;
        w.camera = g.camera;
        w.worldToScreen = g.camera->WorldToScreenMatrix();
        w.distance = c->transform()->position().z - g.camera->transform()->position().z;
        g.items.push_back(w);
      }
    }
  }
  for (Renderer* r : Renderer::AllRenderers()) {
    for (auto& g : groups) {
      if (!g.camera->Sees(r->gameObject()->layer())) continue;
      Item it;
      it.renderer = r;
      it.camera = g.camera;
      it.worldToScreen = g.camera->WorldToScreenMatrix();
      it.layer = r->sortingLayerID();
      it.order = r->sortingOrder();
      it.distance = r->transform()->position().z - g.camera->transform()->position().z;
      // Renderers are numbered after all canvases, so on a full tie a renderer draws over a
      // canvas.
      it.seq = seq++;
      g.items.push_back(it);
    }
  }
  // Layer decides first, then order, then distance with the farther item drawn first. With equal
  // layers, order 0 at distance 10 draws before order 1 at distance 12; with equal orders too, 12
  // draws before 10.
  for (auto& g : groups)
    std::stable_sort(g.items.begin(), g.items.end(), [](const Item& a, const Item& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.distance != b.distance) return a.distance > b.distance;
      return a.seq < b.seq;
    });
  std::stable_sort(overlay.items.begin(), overlay.items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  groups.push_back(std::move(overlay));
  return groups;
}

// What Walk hands to its callback for one graphic. The clip rectangle has a meaning only when
// clipped is true.
struct Visit {
  Graphic* graphic;
  Affine2D toScreen;  // graphic space to target pixels
  float alpha;
  bool clipped;
  ClipRect clip;
};

// {0, 0, 100, 50} and {80, 20, 60, 60} give {80, 20, 20, 30}. Rectangles that do not meet give a
// zero size, never a negative one, and EmitGraphic draws nothing for that.
ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Takes the box around all four transformed corners, since rotation or mirroring can make any of
// them the outermost. A rotated mask therefore clips to its upright bounding box.
ClipRect ScreenBounds(const Affine2D& toScreen, Rect r) {
  Vec3 c[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto& p : c) {
    Vec3 s = toScreen.Apply(p);
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  // Rounds outwards to whole pixels, with a small tolerance so that float noise does not add a
  // pixel: edges at 9.9995 and 20.0004 give 10 and 20, not 9 and 21.
  int ix0 = static_cast<int>(std::floor(x0 + 0.001f)), iy0 = static_cast<int>(std::floor(y0 + 0.001f));
  int ix1 = static_cast<int>(std::ceil(x1 - 0.001f)), iy1 = static_cast<int>(std::ceil(y1 - 0.001f));
  return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

// Visits an object's own graphics before its children, in order, so children draw over their
// parent and later siblings over earlier ones. Alpha and clip are passed by value, so what one
// branch changes does not reach its siblings.
template <class Fn>
void Walk(GameObject* g, bool itemRoot, const Affine2D& worldToScreen, const Affine2D& parentWorld, float alpha,
          bool clipped, ClipRect clip, Fn& fn) {
  if (!g->activeInHierarchy()) return;
  Transform* t = g->transform();
  // An item's root may sit below other objects that this walk never visited, so it needs its full
  // matrix; below it the parent's matrix is at hand.
  Affine2D world = itemRoot ? t->localToWorldMatrix() : parentWorld * t->localMatrix();
  Affine2D toScreen = worldToScreen * world;
  const Graphic* hidden = nullptr;
  bool masks = false;
  Rect maskRect;
  const ui::ComponentSet& set = ui::Components(g);
  // Order() lists such a canvas separately, so going on here would draw it twice. The item root is
  // exempt, or the canvas would skip itself.
  if (Canvas* canvas = set.canvas; !itemRoot && canvas && !canvas->destroyPending() && canvas->isActiveAndEnabled() &&
                                   canvas->overrideSorting())
    return;  // drawn as a canvas of its own
  // Groups multiply: alpha 0.5 from above and 0.4 here give 0.2, or 0.4 when this group ignores
  // its parents.
  if (CanvasGroup* group = set.canvasGroup; group && !group->destroyPending() && group->isActiveAndEnabled())
    alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
  if (Mask* m = set.mask; m && !m->destroyPending() && m->isActiveAndEnabled()) {
    // The mask's graphic is left out of drawing, but its rectangle still clips the children.
    if (!m->showMaskGraphic()) hidden = m->graphic();
    if (auto* rt = m->rectTransform()) {
      masks = true;
      maskRect = rt->rect();
    }
  }
  if (RectMask2D* m = set.rectMask; m && !m->destroyPending() && m->isActiveAndEnabled()) {
    masks = true;
    maskRect = m->canvasRect();
  }
  for (Graphic* graphic : set.graphics) {
    if (graphic->destroyPending() || !graphic->isActiveAndEnabled() || graphic == hidden) continue;
    fn(Visit{graphic, toScreen, alpha, clipped, clip});
  }
  // Narrowed only after the object's own graphics were visited, so a mask clips its children and
  // not itself.
  if (masks) {
    ClipRect own = ScreenBounds(toScreen, maskRect);
    clip = clipped ? Intersect(clip, own) : own;
    clipped = true;
  }
  for (auto& child : g->children()) Walk(child.get(), false, worldToScreen, world, alpha, clipped, clip, fn);
}

// Each item starts at full alpha and unclipped, whatever lies above its canvas.
template <class Fn>
void WalkCanvas(Canvas* c, const Affine2D& worldToScreen, Fn& fn) {
  Walk(c->gameObject(), true, worldToScreen, Affine2D{}, 1.0f, false, ClipRect{}, fn);
}

void Finish(DrawCommand& cmd, const Visit& v) {
  cmd.source = v.graphic;
  cmd.clipped = v.clipped;
  cmd.clip = v.clip;
  if (auto m = v.graphic->sharedMaterial()) {
    cmd.material = m->name();
    cmd.materialFloats = m->floats();
  }
}

DrawVertex Project(const UIVertex& u, const Affine2D& m, float alpha) {
  DrawVertex d;
  d.position = m.Apply(u.position).xy();
  d.color = u.color;
  // Only the alpha channel is scaled, so 255 at 0.5 becomes 128; red, green and blue stay as they
  // are.
  if (alpha < 1) d.color.a = static_cast<uint8_t>(std::lround(d.color.a * alpha));
  d.uv = u.uv0.xy();
  return d;
}

// Plain graphics become one mesh command; glyph meshes are split into runs, because a glyph
// command holds a single font and size.
void EmitGraphic(DrawList& out, const Visit& v) {
  const VertexHelper& mesh = v.graphic->mesh();
  const auto& verts = mesh.vertices();
  const auto& idx = mesh.indices();
  if (verts.empty() || idx.size() < 3 || v.alpha <= 0) return;
  if (v.clipped && (v.clip.width <= 0 || v.clip.height <= 0)) return;
  if (!v.graphic->drawsGlyphs()) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Mesh;
    cmd.sprite = std::string(v.graphic->textureKey());
    cmd.vertices.reserve(verts.size());
    for (const UIVertex& u : verts) cmd.vertices.push_back(Project(u, v.toScreen, v.alpha));
    cmd.indices.reserve(idx.size());
    for (uint32_t i : idx)
      if (i < verts.size()) cmd.indices.push_back(i);
    Finish(cmd, v);
    out.commands.push_back(std::move(cmd));
    return;
  }
  // Text: one command per run of triangles of one glyph size and style.
  auto* text = dynamic_cast<Text*>(v.graphic);
  const std::string font = text ? text->font() : std::string("DejaVuSans");
  // The root of the determinant is the mean scale of the matrix and is not changed by rotation:
  // scales of 2 and 8 give 4.
  const float scale = std::sqrt(std::fabs(v.toScreen.a * v.toScreen.d - v.toScreen.b * v.toScreen.c));
  // Maps a mesh vertex to its index in the current command, -1 while not copied. The touched list
  // lets a new run reset just the entries the last one used.
  std::vector<int> remap(verts.size(), -1);
  DrawCommand* cmd = nullptr;
  float runSize = -1;
  int runStyle = -1;
  std::vector<uint32_t> touched;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    if (idx[t] >= verts.size() || idx[t + 1] >= verts.size() || idx[t + 2] >= verts.size()) continue;
    const UIVertex& first = verts[idx[t]];
    if (!cmd || first.glyphSize != runSize || first.glyphStyle != runStyle) {
      for (uint32_t i : touched) remap[i] = -1;
      touched.clear();
      // Adding a command may move the others in memory, so the pointer is taken again after each
      // addition.
      out.commands.emplace_back();
      cmd = &out.commands.back();
      cmd->kind = DrawCommand::Kind::Glyphs;
      cmd->font = ui::StyledFontName(font, first.glyphStyle == 1);
      // Glyph sizes are laid out in canvas pixels; the element's own scale changes the drawn size.
      float layoutPpu = text ? text->pixelsPerUnit() : 1.0f;
      // A size 14 label at 2 pixels per unit has glyph size 28. Drawn at scale 2 it stays 28; if
      // the element is also scaled by 1.5, the scale is 3 and the size 42.
      cmd->fontSize = first.glyphSize * scale / std::max(1e-6f, layoutPpu);
      Finish(*cmd, v);
      runSize = first.glyphSize;
      runStyle = first.glyphStyle;
    }
    for (int k = 0; k < 3; ++k) {
      uint32_t i = idx[t + k];
      // A vertex shared by triangles of a run is copied once, so a quad gives four vertices and
      // six indices. The glyphs list grows with the vertices and must stay parallel to them.
      if (remap[i] < 0) {
        remap[i] = static_cast<int>(cmd->vertices.size());
        touched.push_back(i);
        cmd->vertices.push_back(Project(verts[i], v.toScreen, v.alpha));
        cmd->glyphs.push_back(verts[i].glyph);
      }
      cmd->indices.push_back(static_cast<uint32_t>(remap[i]));
    }
  }
}

// A canvas without a raycaster counts as enabled; only a disabled one turns hits off, and a
// disabled one on the root also does so for nested canvases.
bool RaycastEnabled(Canvas* c) {
  Canvas* root = c->rootCanvas();
  if (auto* r = root->GetComponent<GraphicRaycaster>(); r && !r->isActiveAndEnabled()) return false;
  if (c != root)
    if (auto* r = c->GetComponent<GraphicRaycaster>(); r && !r->isActiveAndEnabled()) return false;
  return true;
}

}  // namespace

class UIRendererImpl {
 public:
  static void SetDepth(Graphic* g, int d) { g->depth_ = d; }
  static void SetOrder(Canvas* c, int o) { c->render_order_ = o; }
};

void UIRenderer::Build(DrawList& out) {
  // Must come before Order() and the walks, which read the state of the canvases and their meshes.
  Canvas::ForceUpdateCanvases();
  out.commands.clear();
  out.width = Screen::width();
  out.height = Screen::height();
  auto groups = Order();
  bool cleared = false;
  for (auto& g : groups)
    if (g.camera && g.camera->clearFlags() != CameraClearFlags::Nothing && g.camera->clearFlags() != CameraClearFlags::Depth)
      cleared = true;
  // With no camera, or none that clears colour, the whole screen is cleared to black first.
  if (!cleared) {
    DrawCommand clear;
    clear.kind = DrawCommand::Kind::Clear;
    clear.clearColor = Color::black();
    clear.viewport = {0, 0, out.width, out.height};
    out.commands.push_back(std::move(clear));
  }
  // Both counters run on across groups. A canvas seen by two cameras is walked twice and keeps the
  // numbers of the later one.
  int depth = 0, canvasOrder = 0;
  for (auto& g : groups) {
    // Each camera clears its own rectangle just before its items, so a later camera covers what
    // earlier ones drew there.
    if (g.camera && (g.camera->clearFlags() == CameraClearFlags::SolidColor || g.camera->clearFlags() == CameraClearFlags::Skybox)) {
      Rect pr = g.camera->pixelRect();
      DrawCommand clear;
      clear.kind = DrawCommand::Kind::Clear;
      clear.clearColor = g.camera->backgroundColor();
      clear.viewport = {static_cast<int>(std::lround(pr.x)), static_cast<int>(std::lround(pr.y)),
                        static_cast<int>(std::lround(pr.width)), static_cast<int>(std::lround(pr.height))};
      out.commands.push_back(std::move(clear));
    }
    for (auto& it : g.items) {
      if (it.renderer) {
        DrawEmitter emitter(out, it.camera, it.worldToScreen);
        it.renderer->Emit(emitter);
        continue;
      }
      UIRendererImpl::SetOrder(it.canvas, canvasOrder++);
      auto fn = [&](const Visit& v) {
        UIRendererImpl::SetDepth(v.graphic, depth++);
        EmitGraphic(out, v);
      };
      WalkCanvas(it.canvas, it.worldToScreen, fn);
    }
  }
}

void ui::RaycastAll(Vec2 sp, std::vector<RaycastResult>& results) {
  results.clear();
  auto groups = Order();
  int depth = 0;
  for (auto& g : groups) {
    // The overlay group has no camera and is always tested.
    if (g.camera && !g.camera->pixelRect().Contains(sp)) continue;
    for (auto& it : g.items) {
      if (!it.canvas || !RaycastEnabled(it.canvas)) continue;
      Canvas* root = it.canvas->rootCanvas();
      auto fn = [&](const Visit& v) {
        // Counted before any test, so graphics that are not hit use up a number too. Depths
        // compare only within one call.
        int d = depth++;
        Graphic* gr = v.graphic;
        if (!gr->raycastTarget()) return;
        auto* rt = gr->rectTransform();
        if (!rt) return;
        const Affine2D& m = v.toScreen;
        // A graphic scaled to nothing has no inverse matrix and cannot be hit.
        if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return;
        // Testing in the graphic's own space keeps the check exact for rotated and scaled
        // rectangles; points on the edge count as inside.
        Vec2 local = m.Inverse().Apply({sp.x, sp.y, 0}).xy();
        Rect r = rt->rect();
        if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) return;
        if (!gr->Raycast(sp, it.camera)) return;
        RaycastResult hit;
        hit.gameObject.Reset(gr->gameObject());
        hit.graphic = gr;
        hit.canvas = root;
        hit.eventCamera = it.camera;
        hit.depth = d;
        Affine2D screenToWorld = it.worldToScreen.Inverse();
        hit.worldPosition = {screenToWorld.Apply({sp.x, sp.y, 0}).x, screenToWorld.Apply({sp.x, sp.y, 0}).y,
                             gr->transform()->position().z};
        hit.screenPosition = sp;
        results.push_back(hit);
      };
      WalkCanvas(it.canvas, it.worldToScreen, fn);
    }
  }
  // Hits were gathered in drawing order, so reversing puts the topmost graphic first.
  std::reverse(results.begin(), results.end());
}

}  // namespace eng
