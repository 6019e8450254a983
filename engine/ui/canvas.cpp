/*
 * Keeps the list of enabled canvases, sizes and places the root ones, and refreshes their
 * contents. ForceUpdateCanvases is the main path: scalers set the scale factors, UpdatePlacement
 * turns them into rectangles, then come layout, mesh rebuilds and the willRenderCanvases signal.
 * Each stage reads what the one before it wrote, so their order matters. Nested canvases take
 * scale, camera and pixel area from their root. The CanvasGroup queries stand apart: they walk up
 * from an object and combine the groups they meet.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/screen/camera.h"
#include "engine/screen/screen.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"

namespace eng {
namespace {

std::vector<Ref<Canvas>>& Registry() {
  static std::vector<Ref<Canvas>> canvases;
  // A static initialiser runs once, so the reset callback is handed over on first use and not
  // again on later calls.
  static bool registered = OnReset([] { canvases.clear(); });
  (void)registered;
  return canvases;
}

template <class Fn>
void ForEachActive(GameObject* g, Fn& fn) {
  // An inactive object ends the walk for its whole subtree.
  if (!g->activeInHierarchy()) return;
  fn(g);
  for (auto& c : g->children()) ForEachActive(c.get(), fn);
}

}  // namespace

// ---- canvas ----

Camera* Canvas::worldCamera() const { return world_camera_.get(); }
void Canvas::SetWorldCamera(Camera* camera) { world_camera_.Reset(camera); }

float Canvas::scaleFactor() const {
  // A nested canvas reports its root's factor; the value stored on the nested canvas itself has no
  // effect while it is nested.
  const Canvas* root = isRootCanvas() ? this : rootCanvas();
  return root ? root->scale_factor_ : scale_factor_;
}

bool Canvas::isRootCanvas() const {
  return !ui::NearestCanvas(gameObject() ? gameObject()->parentObject() : nullptr);
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Each step resumes at the parent of the canvas just found, so the last one found is the
  // topmost. With none above, the result is this canvas, never null.
  for (Canvas* c = ui::NearestCanvas(gameObject() ? gameObject()->parentObject() : nullptr); c;
       c = ui::NearestCanvas(c->gameObject()->parentObject()))
    root = c;
  return root;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->render_mode_) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->worldCamera();
    case RenderMode::WorldSpace:
      return root->worldCamera() ? root->worldCamera() : Camera::main();
  }
  return nullptr;
}

Rect Canvas::pixelRect() const {
  const Canvas* root = rootCanvas();
  if (root->render_mode_ == RenderMode::ScreenSpaceCamera && root->worldCamera()) return root->worldCamera()->pixelRect();
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::Awake() { ui::EnsureFrameHooks(); }

void Canvas::OnEnable() {
  auto& reg = Registry();
  // Removing this canvas before appending it prevents duplicates and moves a re-enabled canvas to
  // the end, which keeps the list in enabling order. Dead references are dropped on the way.
  std::erase_if(reg, [this](const Ref<Canvas>& r) { return !r.get() || r.get() == this; });
  reg.emplace_back(this);
  if (isRootCanvas()) {
    // The scaler runs first because UpdatePlacement divides by the scale factor.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
    UpdatePlacement();
  }
}

void Canvas::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<Canvas>& r) { return !r.get() || r.get() == this; });
}

std::vector<Canvas*> Canvas::AllCanvases() {
  std::vector<Canvas*> out;
  for (auto& r : Registry())
    if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

Signal<>& Canvas::willRenderCanvases() {
  static Signal<> signal;
  static bool registered = OnReset([] { signal.Clear(); });
  (void)registered;
  return signal;
}

void Canvas::UpdatePlacement() {
  if (render_mode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) {
    static bool warned = false;
    if (!warned) Log::Warning("Canvas '" + gameObject()->name() + "' has no RectTransform; it cannot be placed");
    warned = true;
    return;
  }
  const float sf = scaleFactor();
  Camera* cam = render_mode_ == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
  Vec2 size;
  Vec3 position;
  float scale, rotation;
  if (cam) {
    Rect pr = cam->pixelRect();
    // The size is in canvas units: 1080 pixels at a factor of 1.5 make 720 units.
    size = pr.size() / sf;
    Vec3 cp = cam->transform()->position();
    position = {cp.x, cp.y, cp.z + plane_distance_};
    // Makes the rectangle fill the camera's height. With orthographicSize 5, 1000 pixels and a
    // factor of 2, the canvas is 500 units high and the scale is 10 / 1000 * 2 = 0.02, so it spans
    // 10 world units.
    scale = pr.height > 0 ? 2 * cam->orthographicSize() / pr.height * sf : 1;
    rotation = cam->transform()->eulerAngles().z;
  } else {
    size = Screen::size() / sf;
    position = {Screen::width() * 0.5f, Screen::height() * 0.5f, 0};
    scale = sf;
    rotation = 0;
  }
  // From here on, values are written only when they differ, so a canvas that is already in place
  // is left untouched. The centred pivot matches the positions above, which are centres of the
  // view.
  if (!(rt->anchorMin() == Vec2{0, 0}) || !(rt->anchorMax() == Vec2{0, 0})) rt->SetAnchors({0, 0}, {0, 0});
  if (!(rt->pivot() == Vec2{0.5f, 0.5f})) rt->SetPivot({0.5f, 0.5f});
  if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);
  // Dividing by the parent's scale cancels it: a wanted 1.5 under a parent scaled by 2 gives a
  // local 0.75. A parent axis of zero cannot be divided by, so the wanted scale is used as it is.
  Vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vec3::one();
  Vec3 local{parentScale.x != 0 ? scale / parentScale.x : scale, parentScale.y != 0 ? scale / parentScale.y : scale, 1};
  if (!(rt->localScale() == local)) rt->SetLocalScale(local);
  if (rt->eulerAngles().z != rotation) rt->SetEulerAngles({0, 0, rotation});
  if (!(rt->position() == position)) rt->SetPosition(position);
}

void Canvas::ForceUpdateCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* c : AllCanvases())
    if (c->isRootCanvas()) roots.push_back(c);
  // Each stage finishes for all roots before the next begins, so layout sees final canvas sizes
  // and meshes see final rectangles.
  for (Canvas* c : roots) {
    if (c->render_mode_ != RenderMode::WorldSpace)
      if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
    c->UpdatePlacement();
  }
  for (Canvas* c : roots) {
    Ref<Canvas> ref(c);
    Guarded("canvas layout", [&] { ui::LayoutSubtree(c->gameObject()); });
  }
  for (Canvas* c : roots) {
    // Graphics in nested canvases are reached by this same walk and get the root's factor. Rebuild
    // skips those whose state, rectangle and factor are unchanged.
    float ppu = c->scaleFactor();
    auto rebuild = [ppu](GameObject* g) {
      for (Graphic* graphic : ui::Components(g).graphics) {
        if (graphic->destroyPending() || !graphic->isActiveAndEnabled()) continue;
        Guarded("graphic rebuild", [&] { graphic->Rebuild(ppu); });
      }
    };
    ForEachActive(c->gameObject(), rebuild);
  }
  Guarded("willRenderCanvases", [] { willRenderCanvases().Invoke(); });
}

// ---- scaler ----

float CanvasScaler::ComputeScaleFactor() const {
  switch (mode_) {
    case ScaleMode::ConstantPixelSize:
      return scale_factor_;
    case ScaleMode::ScaleWithScreenSize: {
      float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
      // A reference below 1 is raised to 1, so the ratios never divide by zero.
      float rw = std::max(1.0f, reference_.x), rh = std::max(1.0f, reference_.y);
      switch (match_mode_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blending logarithms treats doubling and halving as equal opposites: ratios 2 and 0.5
          // at match 0.5 give 1, where a plain average would give 1.25.
          float logW = std::log2(sw / rw), logH = std::log2(sh / rh);
          return std::pow(2.0f, logW + (logH - logW) * match_);
        }
        case ScreenMatchMode::Expand:
          // Expand never makes the canvas smaller than the reference on either axis, Shrink never
          // larger. For a 1080x1920 reference on a 1080x2400 screen the ratios are 1 and 1.25:
          // Expand yields 1080x2400 units, Shrink 864x1920.
          return std::min(sw / rw, sh / rh);
        case ScreenMatchMode::Shrink:
          return std::max(sw / rw, sh / rh);
      }
      return 1;
    }
    case ScaleMode::ConstantPhysicalSize: {
      float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallback_dpi_;
      float target = 1;
      switch (unit_) {
        case Unit::Centimeters: target = 2.54f; break;
        case Unit::Millimeters: target = 25.4f; break;
        case Unit::Inches: target = 1; break;
        case Unit::Points: target = 72; break;
        case Unit::Picas: target = 6; break;
      }
      // Pixels per physical unit: 96 dpi in points gives 96 / 72, about 1.33.
      return dpi / target;
    }
  }
  return 1;
}

void CanvasScaler::Handle() {
  auto* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas() || canvas->renderMode() == RenderMode::WorldSpace) return;
  // SetScaleFactor replaces a result that is not above zero with 1.
  canvas->SetScaleFactor(ComputeScaleFactor());
  canvas->SetReferencePixelsPerUnit(reference_ppu_);
}

// ---- canvas group ----

float CanvasGroup::GroupAlpha(const GameObject* g) {
  float alpha = 1;
  for (; g; g = g->parentObject()) {
    // A disabled group is passed over entirely, including its wish to ignore its parents.
    if (auto* group = ui::Components(g).canvasGroup; group && !group->destroyPending() && group->isActiveAndEnabled()) {
      alpha *= group->alpha();
      if (group->ignoreParentGroups()) break;
    }
  }
  return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* g) {
  for (; g; g = g->parentObject()) {
    if (auto* group = ui::Components(g).canvasGroup; group && !group->destroyPending() && group->isActiveAndEnabled()) {
      // The group's own flag is tested before the break, so a group that ignores its parents can
      // still refuse.
      if (!group->interactable()) return false;
      if (group->ignoreParentGroups()) break;
    }
  }
  return true;
}

bool CanvasGroup::GroupsAllowRaycasts(const GameObject* g) {
  for (; g; g = g->parentObject()) {
    if (auto* group = ui::Components(g).canvasGroup; group && !group->destroyPending() && group->isActiveAndEnabled()) {
      // Graphic::Raycast applies this same rule in its own walk; keep the two in step.
      if (!group->blocksRaycasts()) return false;
      if (group->ignoreParentGroups()) break;
    }
  }
  return true;
}

}  // namespace eng
