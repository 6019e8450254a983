#pragma once
// The orthographic 2D camera.
//
// The camera looks along +z from its transform's position; its rotation about z turns the view.
// orthographicSize is half the view's height in world units; the view's width follows the aspect of
// its pixel rectangle (the viewport rectangle `rect`, in fractions of the screen).
//
// Screen points are pixels (origin bottom-left, y up) with z the distance in front of the camera;
// viewport points are fractions of the camera's pixel rectangle.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
 public:
  bool orthographic() const { return true; }
  void SetOrthographic(bool) {}
  float orthographicSize() const { return ortho_size_; }
  void SetOrthographicSize(float s) { ortho_size_ = s > 1e-6f ? s : 1e-6f; }
  Rect rect() const { return rect_; }
  void SetRect(Rect r) { rect_ = r; }
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  CameraClearFlags clearFlags() const { return clear_flags_; }
  void SetClearFlags(CameraClearFlags f) { clear_flags_ = f; }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float v) { near_ = v; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float v) { far_ = v; }
  // Layers drawn by this camera (bit n: layer n).
  int cullingMask() const { return culling_mask_; }
  void SetCullingMask(int mask) { culling_mask_ = mask; }
  bool Sees(int layer) const { return layer >= 0 && layer < 32 && (culling_mask_ >> layer) & 1; }

  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // The 2D part of WorldToScreenPoint as an affine map (world x, y to screen x, y).
  Affine2D WorldToScreenMatrix() const;

  // The first enabled camera tagged "MainCamera"; when none is tagged, the first enabled camera.
  static Camera* main();
  // Every enabled camera, by depth (lowest first), then the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float ortho_size_ = 5;
  Rect rect_{0, 0, 1, 1};
  float depth_ = 0;
  Color background_{0.19f, 0.30f, 0.47f, 1};
  CameraClearFlags clear_flags_ = CameraClearFlags::SolidColor;
  float near_ = 0.3f, far_ = 1000;
  int culling_mask_ = -1;
};

}  // namespace eng
