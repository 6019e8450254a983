#pragma once
// Lines: a world-space polyline renderer and an interface line graphic.
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/ui/graphic.h"
#include "engine/ui/renderer.h"

namespace eng {

// A polyline through world positions (or positions local to its object), coloured along its length
// by a gradient and as wide as its width curve says (in world units).
class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count);
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& positions);
  const std::vector<Vec3>& positions() const { return positions_; }

  const Gradient& colorGradient() const { return gradient_; }
  void SetColorGradient(const Gradient& g) { gradient_ = g; }
  Color startColor() const { return gradient_.Evaluate(0); }
  Color endColor() const { return gradient_.Evaluate(1); }
  void SetStartColor(Color c) { gradient_ = Gradient::TwoColors(c, endColor()); }
  void SetEndColor(Color c) { gradient_ = Gradient::TwoColors(startColor(), c); }

  float startWidth() const { return width_curve_.Evaluate(0) * width_multiplier_; }
  float endWidth() const { return width_curve_.Evaluate(1) * width_multiplier_; }
  void SetStartWidth(float w);
  void SetEndWidth(float w);
  float widthMultiplier() const { return width_multiplier_; }
  void SetWidthMultiplier(float m) { width_multiplier_ = m; }
  const AnimationCurve& widthCurve() const { return width_curve_; }
  void SetWidthCurve(AnimationCurve c) { width_curve_ = std::move(c); }

  bool useWorldSpace() const { return use_world_space_; }
  void SetUseWorldSpace(bool on) { use_world_space_ = on; }
  bool loop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string key) { sprite_ = std::move(key); }

  // The world positions the line is drawn through.
  std::vector<Vec3> WorldPositions() const;
  void Emit(DrawEmitter& out) override;

 private:
  std::vector<Vec3> positions_;
  Gradient gradient_;
  AnimationCurve width_curve_ = AnimationCurve::Constant(0, 1, 1);
  float width_multiplier_ = 0.1f;
  bool use_world_space_ = true;
  bool loop_ = false;
  std::string sprite_;
};

// An interface line through 2D points in its rectangle's space.
//
// Separate-segments mode (LineList) draws each pair of points as its own segment. With
// clampOverDistance and at least four points the path is resampled: points every distanceCounter
// units along it (a spacing of 0 or less counts as 1), starting distanceCounterOffset into it (an
// offset above the spacing counts as the spacing; in separate-segments mode, where one dash and one
// gap make a period of two spacings, the offset may run up to two spacings so that dashes move
// smoothly); then the fractions skipAtStart and skipAtEnd of the samples are dropped at either end.
class UILineRenderer : public MaskableGraphic {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  float lineThickness() const { return thickness_; }
  void SetLineThickness(float t);
  bool lineList() const { return line_list_; }
  void SetLineList(bool on);
  // Points are fractions of the rectangle instead of units.
  bool relativeSize() const { return relative_; }
  void SetRelativeSize(bool on);
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string key);

  bool clampOverDistance() const { return clamp_; }
  void SetClampOverDistance(bool on);
  float distanceCounter() const { return spacing_; }
  void SetDistanceCounter(float spacing);
  float distanceCounterOffset() const { return offset_; }
  void SetDistanceCounterOffset(float offset);
  float skipAtStart() const { return skip_start_; }
  void SetSkipAtStart(float fraction);
  float skipAtEnd() const { return skip_end_; }
  void SetSkipAtEnd(float fraction);

  // The points actually drawn (after resampling and skipping), in the rectangle's space.
  std::vector<Vec2> DrawnPoints() const;
  // Sum of the distances between consecutive points.
  static float PathLength(const std::vector<Vec2>& points);

  std::string_view textureKey() const override { return sprite_; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::vector<Vec2> points_;
  float thickness_ = 2;
  bool line_list_ = false;
  bool relative_ = false;
  std::string sprite_;
  bool clamp_ = false;
  float spacing_ = 10;
  float offset_ = 0;
  float skip_start_ = 0, skip_end_ = 0;
};

namespace ui {
// Appends a strip of quads along a polyline (mitred joins), colour and half-width per point.
void AppendPolyline(VertexHelper& vh, const std::vector<Vec2>& points, const std::vector<Color32>& colors,
                    const std::vector<float>& halfWidths, bool loop);
}  // namespace ui

}  // namespace eng
