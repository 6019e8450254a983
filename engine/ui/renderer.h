#pragma once
// World-space drawables (line renderers, sprite renderers, particle systems): components the UI
// renderer draws for every camera whose culling mask includes their object's layer, sorted with
// the camera's canvases by sorting layer, then sorting order, then distance (farther first).
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/vertex.h"

namespace eng {

class Camera;
class Material;

// Where a drawable adds its geometry: world positions in, target pixels out.
class DrawEmitter {
 public:
  DrawEmitter(DrawList& list, const Camera* camera, const Affine2D& worldToScreen)
      : list_(list), camera_(camera), world_to_screen_(worldToScreen) {}

  const Camera* camera() const { return camera_; }
  const Affine2D& worldToScreen() const { return world_to_screen_; }
  // Pixels per world unit (for line widths and the like).
  float pixelsPerUnit() const;
  // Triangles in world space, textured with a sprite key ("" = white).
  void AddMesh(const std::vector<UIVertex>& vertices, const std::vector<uint32_t>& indices, const std::string& sprite,
               const Material* material = nullptr);
  DrawList& list() { return list_; }

 private:
  DrawList& list_;
  const Camera* camera_;
  Affine2D world_to_screen_;
};

class Renderer : public Behaviour {
 public:
  int sortingOrder() const { return sorting_order_; }
  void SetSortingOrder(int order) { sorting_order_ = order; }
  int sortingLayerID() const { return sorting_layer_; }
  void SetSortingLayerID(int id) { sorting_layer_ = id; }
  const std::string& sortingLayerName() const { return sorting_layer_name_; }
  void SetSortingLayerName(std::string n) { sorting_layer_name_ = std::move(n); }
  bool isVisible() const { return isActiveAndEnabled(); }

  // Adds this frame's geometry.
  virtual void Emit(DrawEmitter& out) = 0;

  static std::vector<Renderer*> AllRenderers();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int sorting_order_ = 0;
  int sorting_layer_ = 0;
  std::string sorting_layer_name_ = "Default";
};

// A sprite drawn in the world: `size` world units around the object's position.
class SpriteRenderer : public Renderer {
 public:
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string key) { sprite_ = std::move(key); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s) { size_ = s; }
  bool flipX() const { return flip_x_; }
  void SetFlipX(bool on) { flip_x_ = on; }
  bool flipY() const { return flip_y_; }
  void SetFlipY(bool on) { flip_y_ = on; }
  void Emit(DrawEmitter& out) override;

 private:
  std::string sprite_;
  Color color_ = Color::white();
  Vec2 size_{1, 1};
  bool flip_x_ = false, flip_y_ = false;
};

}  // namespace eng
