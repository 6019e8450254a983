#pragma once
// Graphics: the drawn interface elements (images, raw images, texts, lines) and their common base.
//
// A graphic has a colour, a material (optional, with float parameters by name) and a mesh built in
// its rectangle's space. The mesh is rebuilt before drawing when its vertices were marked dirty
// (every setter that changes the look does that), when its rectangle changed size, or when its canvas
// scale changed; mesh effects on the same object then rewrite it. A graphic with raycastTarget set
// catches pointer events inside its rectangle (also when it draws nothing).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertex.h"

namespace eng {

class Camera;
class Canvas;

// A component that can refuse raycasts that would hit graphics on its object or below it (masks).
class ICanvasRaycastFilter : private ui::CountedComponent {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screenPoint, Camera* eventCamera) const = 0;
};

// Base of the interface's behaviours.
class UIBehaviour : public Behaviour, private ui::CountedComponent {
 public:
  bool IsActive() const { return isActiveAndEnabled(); }
  // The object's RectTransform (null when the object has a plain transform).
  RectTransform* rectTransform() const {
    Transform* t = transform();
    if (t != cached_transform_) {
      cached_transform_ = t;
      cached_rect_ = dynamic_cast<RectTransform*>(t);
    }
    return cached_rect_;
  }

 private:
  mutable Transform* cached_transform_ = nullptr;
  mutable RectTransform* cached_rect_ = nullptr;
};

// Float (and colour) parameters of a drawing material, by name.
class Material {
 public:
  explicit Material(std::string name = "") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool HasProperty(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;  // 0 when not set
  void SetColor(std::string_view property, Color value);  // stored as four floats: .r .g .b .a
  Color GetColor(std::string_view property) const;
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

 private:
  std::string name_;
  std::vector<std::pair<std::string, float>> floats_;
};

class Graphic : public UIBehaviour {
 public:
  Color color() const { return color_; }
  virtual void SetColor(Color c);
  bool raycastTarget() const { return raycast_target_; }
  void SetRaycastTarget(bool on) { raycast_target_ = on; }

  // The graphic's own material, made on first use (so parameters set on it affect this graphic only).
  Material* material();
  bool hasMaterial() const { return material_ != nullptr; }
  void SetMaterial(std::shared_ptr<Material> m);
  std::shared_ptr<Material> sharedMaterial() const { return material_; }

  // The nearest enabled canvas among the object and its parents.
  Canvas* canvas() const;
  // Drawing order among all graphics in the last frame drawn (-1 when not drawn).
  int depth() const { return depth_; }

  virtual void SetVerticesDirty() { vertices_dirty_ = true; }
  virtual void SetMaterialDirty() {}
  // Layouts are recomputed every frame; kept for callers written for other toolkits.
  virtual void SetLayoutDirty() {}
  void SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
  }
  bool verticesDirty() const { return vertices_dirty_; }

  // Whether a screen point is a valid hit for this graphic apart from its rectangle: canvas groups
  // that do not block raycasts and masks around it exclude it.
  virtual bool Raycast(Vec2 screenPoint, Camera* eventCamera) const;

  // The sprite the mesh is textured with ("" = white).
  virtual std::string_view textureKey() const { return {}; }
  // Texts draw glyph quads rather than textured triangles.
  virtual bool drawsGlyphs() const { return false; }

  // The mesh as last built, in the rectangle's space.
  const VertexHelper& mesh() const { return mesh_; }
  // Rebuilds the mesh now when it needs it (the canvas update does this before drawing).
  void Rebuild(float pixelsPerUnit);
  // Number of mesh builds so far (diagnostics, tests).
  int rebuildCount() const { return rebuild_count_; }

  Rect GetPixelAdjustedRect() const;

  // Instant colour and alpha changes with the signature animated fades use elsewhere.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

 protected:
  void OnEnable() override { SetAllDirty(); }
  void OnDisable() override {}
  // Fills the mesh (default: one quad over the rectangle in the graphic's colour).
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Builds the mesh: OnPopulateMesh, then every enabled mesh effect of the object. A subclass that
  // must act after each rebuild overrides this and calls the base first.
  virtual void UpdateGeometry();
  float currentPixelsPerUnit() const { return ppu_; }

  Color color_ = Color::white();
  bool raycast_target_ = true;

 private:
  friend class UIRendererImpl;
  std::shared_ptr<Material> material_;
  VertexHelper mesh_;
  bool vertices_dirty_ = true;
  uint64_t built_rect_version_ = ~0ull;
  const RectTransform* built_rect_ = nullptr;
  float ppu_ = 1;
  int depth_ = -1;
  int rebuild_count_ = 0;
};

// A graphic that masks may clip.
class MaskableGraphic : public Graphic {
 public:
  bool maskable() const { return maskable_; }
  void SetMaskable(bool on) { maskable_ = on; }

 private:
  bool maskable_ = true;
};

// Draws nothing; catches pointer events over its rectangle (input blockers, touch zones).
class RaycastGraphic : public MaskableGraphic {
 protected:
  void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
};

class Image : public MaskableGraphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  // Sprite key of the sprite table ("" draws a plain rectangle in the colour).
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string key);
  const std::string& overrideSprite() const { return override_sprite_.empty() ? sprite_ : override_sprite_; }
  void SetOverrideSprite(std::string key);
  Type type() const { return type_; }
  void SetType(Type t);
  FillMethod fillMethod() const { return fill_method_; }
  void SetFillMethod(FillMethod m);
  float fillAmount() const { return fill_amount_; }
  void SetFillAmount(float amount);  // clamped to [0, 1]
  bool fillClockwise() const { return fill_clockwise_; }
  void SetFillClockwise(bool on);
  int fillOrigin() const { return fill_origin_; }
  void SetFillOrigin(int origin);
  bool fillCenter() const { return fill_center_; }
  void SetFillCenter(bool on);
  bool preserveAspect() const { return preserve_aspect_; }
  void SetPreserveAspect(bool on);
  float pixelsPerUnitMultiplier() const { return ppu_multiplier_; }
  void SetPixelsPerUnitMultiplier(float m);
  // Draws the image nine-sliced with its top and bottom borders each half of `height` (a pill's
  // round ends of that radius, the straight band between them stretched). Nothing for a sprite
  // without borders.
  void SetRoundEnds(float height);
  // Sizes the rectangle to the sprite's native size.
  void SetNativeSize();
  bool hasBorder() const;

  std::string_view textureKey() const override { return overrideSprite(); }

  // ILayoutElement: the preferred size is the sprite's native size (the borders for sliced ones).
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void SimpleMesh(VertexHelper& vh, Rect r) const;
  void SlicedMesh(VertexHelper& vh, Rect r) const;
  void FilledMesh(VertexHelper& vh, Rect r) const;

  std::string sprite_;
  std::string override_sprite_;
  Type type_ = Type::Simple;
  FillMethod fill_method_ = FillMethod::Radial360;
  float fill_amount_ = 1;
  bool fill_clockwise_ = true;
  int fill_origin_ = 0;
  bool fill_center_ = true;
  bool preserve_aspect_ = false;
  float ppu_multiplier_ = 1;
};

// Draws a whole texture (a sprite key, or a picture registered under a key) over its rectangle.
class RawImage : public MaskableGraphic {
 public:
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string key);
  Rect uvRect() const { return uv_rect_; }
  void SetUVRect(Rect r);
  std::string_view textureKey() const override { return texture_; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::string texture_;
  Rect uv_rect_{0, 0, 1, 1};
};

// Base of mesh effects: a component beside a graphic that rewrites the graphic's mesh.
class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
 public:
  Graphic* graphic() const { return GetComponent<Graphic>(); }

 protected:
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }
  void Dirty() const {
    if (auto* g = graphic()) g->SetVerticesDirty();
  }
};

// A copy of the mesh behind it, offset and tinted (text shadows).
class Shadow : public BaseMeshEffect {
 public:
  Color effectColor() const { return effect_color_; }
  void SetEffectColor(Color c) {
    effect_color_ = c;
    Dirty();
  }
  Vec2 effectDistance() const { return effect_distance_; }
  void SetEffectDistance(Vec2 d) {
    effect_distance_ = d;
    Dirty();
  }
  bool useGraphicAlpha() const { return use_graphic_alpha_; }
  void SetUseGraphicAlpha(bool on) {
    use_graphic_alpha_ = on;
    Dirty();
  }
  void ModifyMesh(VertexHelper& vh) override;

 protected:
  // Appends a shifted, tinted copy of vertices [start, end) in front of them (drawn first).
  void ApplyShadow(std::vector<UIVertex>& verts, std::vector<uint32_t>& indices, Vec2 offset) const;
  Color effect_color_{0, 0, 0, 0.5f};
  Vec2 effect_distance_{1, -1};
  bool use_graphic_alpha_ = true;
};

// Four shadows around the mesh.
class Outline : public Shadow {
 public:
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace eng
