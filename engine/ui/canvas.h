#pragma once
// Canvases: the roots of the interface, and what goes with them.
//
// A root canvas (no enabled canvas among its parents) drives its own RectTransform:
//  - ScreenSpaceOverlay: the rectangle covers the screen; one unit is 1/scaleFactor pixels, world
//    positions inside it are screen pixels. Drawn above everything, by sortingOrder.
//  - ScreenSpaceCamera: the same rectangle placed planeDistance in front of worldCamera, scaled so
//    that it fills the camera's view. Drawn by that camera, sorted with its world objects. Without a
//    camera it behaves as an overlay.
//  - WorldSpace: the rectangle is left as authored; drawn by every camera whose culling mask
//    includes the object's layer.
// A nested canvas draws inline with its parent, unless it overrides sorting: then it is sorted by
// its own sortingOrder among the root canvases of its kind.
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/graphic.h"

namespace eng {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour, private ui::CountedComponent {
 public:
  RenderMode renderMode() const { return render_mode_; }
  void SetRenderMode(RenderMode m) { render_mode_ = m; }
  Camera* worldCamera() const;
  void SetWorldCamera(Camera* camera);
  float planeDistance() const { return plane_distance_; }
  void SetPlaneDistance(float d) { plane_distance_ = d; }
  int sortingOrder() const { return sorting_order_; }
  void SetSortingOrder(int order) { sorting_order_ = order; }
  bool overrideSorting() const { return override_sorting_; }
  void SetOverrideSorting(bool on) { override_sorting_ = on; }
  int sortingLayerID() const { return sorting_layer_; }
  void SetSortingLayerID(int id) { sorting_layer_ = id; }
  const std::string& sortingLayerName() const { return sorting_layer_name_; }
  void SetSortingLayerName(std::string name) { sorting_layer_name_ = std::move(name); }
  // Units to pixels of a screen-space canvas; set by its CanvasScaler when it has one.
  float scaleFactor() const;
  void SetScaleFactor(float f) { scale_factor_ = f > 0 ? f : 1; }
  float referencePixelsPerUnit() const { return reference_ppu_; }
  void SetReferencePixelsPerUnit(float v) { reference_ppu_ = v; }
  bool pixelPerfect() const { return pixel_perfect_; }
  void SetPixelPerfect(bool on) { pixel_perfect_ = on; }

  bool isRootCanvas() const;
  // The topmost enabled canvas of this one's parents (itself when root).
  Canvas* rootCanvas() const;
  // Pixels of the screen the canvas covers (screen-space canvases).
  Rect pixelRect() const;
  // The camera whose view holds the canvas (null for overlays and camera canvases without one).
  Camera* eventCamera() const;
  // Drawing order of the canvas among all canvases in the last frame drawn.
  int renderOrder() const { return render_order_; }

  // Places root canvases, runs their scalers, lays every canvas out and rebuilds dirty meshes now.
  static void ForceUpdateCanvases();
  // Every enabled canvas, in the order they were enabled.
  static std::vector<Canvas*> AllCanvases();
  // Called after every canvas update, before drawing.
  static Signal<>& willRenderCanvases();

  // Puts a root canvas's rectangle where its mode says (the canvas update does this every frame).
  void UpdatePlacement();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UIRendererImpl;
  RenderMode render_mode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> world_camera_;
  float plane_distance_ = 100;
  int sorting_order_ = 0;
  bool override_sorting_ = false;
  int sorting_layer_ = 0;
  std::string sorting_layer_name_ = "Default";
  float scale_factor_ = 1;
  float reference_ppu_ = 100;
  bool pixel_perfect_ = false;
  int render_order_ = -1;
};

class CanvasScaler : public UIBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  ScaleMode uiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode m) { mode_ = m; }
  float scaleFactor() const { return scale_factor_; }
  void SetScaleFactor(float f) { scale_factor_ = f > 0 ? f : 1; }
  Vec2 referenceResolution() const { return reference_; }
  void SetReferenceResolution(Vec2 r) { reference_ = r; }
  ScreenMatchMode screenMatchMode() const { return match_mode_; }
  void SetScreenMatchMode(ScreenMatchMode m) { match_mode_ = m; }
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = mathf::Clamp01(m); }
  float referencePixelsPerUnit() const { return reference_ppu_; }
  void SetReferencePixelsPerUnit(float v) { reference_ppu_ = v; }
  Unit physicalUnit() const { return unit_; }
  void SetPhysicalUnit(Unit u) { unit_ = u; }
  float fallbackScreenDPI() const { return fallback_dpi_; }
  void SetFallbackScreenDPI(float v) { fallback_dpi_ = v; }
  float defaultSpriteDPI() const { return sprite_dpi_; }
  void SetDefaultSpriteDPI(float v) { sprite_dpi_ = v; }

  // The scale factor this scaler gives its canvas for the current screen.
  float ComputeScaleFactor() const;
  // Applies it to the canvas on the same object (the canvas update does this every frame).
  void Handle();

 protected:
  void OnEnable() override { Handle(); }

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  float scale_factor_ = 1;
  Vec2 reference_{1080, 1920};
  ScreenMatchMode match_mode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0;
  float reference_ppu_ = 100;
  Unit unit_ = Unit::Points;
  float fallback_dpi_ = 96;
  float sprite_dpi_ = 96;
};

// Marks a canvas as taking pointer events. Canvases take them without one too; disabling a
// raycaster turns raycasting off for its canvas.
class GraphicRaycaster : public UIBehaviour {
 public:
  bool ignoreReversedGraphics() const { return ignore_reversed_; }
  void SetIgnoreReversedGraphics(bool on) { ignore_reversed_ = on; }

 private:
  bool ignore_reversed_ = true;
};

// Alpha, interactability and raycast blocking of a subtree.
class CanvasGroup : public Behaviour, private ui::CountedComponent {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = mathf::Clamp01(a); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocks_raycasts_; }
  void SetBlocksRaycasts(bool on) { blocks_raycasts_ = on; }
  bool ignoreParentGroups() const { return ignore_parent_groups_; }
  void SetIgnoreParentGroups(bool on) { ignore_parent_groups_ = on; }

  // The alpha an object is drawn with: the product of the enabled groups on it and its parents (up
  // to a group that ignores its parents).
  static float GroupAlpha(const GameObject* g);
  // Whether the groups on an object and its parents let it be interacted with / hit.
  static bool GroupsAllowInteraction(const GameObject* g);
  static bool GroupsAllowRaycasts(const GameObject* g);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocks_raycasts_ = true;
  bool ignore_parent_groups_ = false;
};

}  // namespace eng
