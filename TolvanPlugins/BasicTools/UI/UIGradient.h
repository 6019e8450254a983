#pragma once
// Colour gradients computed on the mesh of an interface graphic, and two helper graphics.
//
// Each effect sits beside a graphic and rewrites its vertex colours whenever the mesh is rebuilt:
//  - UIGradient: two colours along a direction (m_angle degrees: 0 bottom to top, 90 left to right),
//    colour 2 where the gradient meets m_offset and moving towards colour 1 on both sides of it;
//    multiplied with the vertex colours by default.
//  - UITextGradient: the same over each glyph of a text; UICornersGradient: four corner colours over
//    the element; UITextCornersGradient: four corner colours over each glyph.
//  - UIGradient_Anim: drives the offset (or angle) of the gradients beside it in cycles, exchanging
//    the two colours at the end of each cycle.
//  - SetDirty: rebuilds a graphic's mesh every frame. UIRayCastReciever: draws nothing, catches touches.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"

class IUI_GrandientAnimable {
 public:
  virtual ~IUI_GrandientAnimable() = default;
  virtual float m_offset() const = 0;
  virtual void set_m_offset(float value) = 0;
  virtual float m_angle() const = 0;
  virtual void set_m_angle(float value) = 0;
};

class IUI_GrandientAnimable_HasColors {
 public:
  virtual ~IUI_GrandientAnimable_HasColors() = default;
  virtual eng::Color m_color1() const = 0;
  virtual void set_m_color1(eng::Color value) = 0;
  virtual eng::Color m_color2() const = 0;
  virtual void set_m_color2(eng::Color value) = 0;
};

namespace UIGradientUtils {

struct Matrix2x3 {
  float m00 = 0, m01 = 0, m02 = 0, m10 = 0, m11 = 0, m12 = 0;
  eng::Vec2 operator*(eng::Vec2 p) const { return {m00 * p.x - m01 * p.y + m02, m10 * p.x + m11 * p.y + m12}; }
};

// The unit-square corners top-left, top-right, bottom-right, bottom-left.
const std::vector<eng::Vec2>& VerticePositions();
// The unit-square corners of a glyph quad in the order the engine builds them: bottom-left,
// top-left, top-right, bottom-right (so a text gradient is never rotated).
const std::vector<eng::Vec2>& GlyphCornerPositions();

eng::Vec2 RotationDir(float angleDegrees);
eng::Vec2 CompensateAspectRatio(eng::Rect rect, eng::Vec2 dir);
Matrix2x3 LocalPositionMatrix(eng::Rect rect, eng::Vec2 dir);
eng::Color Bilerp(eng::Color a1, eng::Color a2, eng::Color b1, eng::Color b2, eng::Vec2 t);
float InverseLerp(float a, float b, float v);
void Lerp(const eng::UIVertex& a, const eng::UIVertex& b, float t, eng::UIVertex& result);

}  // namespace UIGradientUtils

class UIGradient : public eng::BaseMeshEffect, public IUI_GrandientAnimable, public IUI_GrandientAnimable_HasColors {
 public:
  eng::Color _m_color1 = eng::Color::white();
  eng::Color _m_color2 = eng::Color::white();
  float _m_angle = 0;  // degrees
  bool m_ignoreRatio = true;
  float _m_offset = 0;
  bool Multiply = true;

  void ModifyMesh(eng::VertexHelper& vh) override;

  float m_offset() const override { return _m_offset; }
  void set_m_offset(float value) override { _m_offset = value, Dirty(); }
  float m_angle() const override { return _m_angle; }
  void set_m_angle(float value) override { _m_angle = value, Dirty(); }
  eng::Color m_color1() const override { return _m_color1; }
  void set_m_color1(eng::Color value) override { _m_color1 = value, Dirty(); }
  eng::Color m_color2() const override { return _m_color2; }
  void set_m_color2(eng::Color value) override { _m_color2 = value, Dirty(); }
  // Sets both colours and the angle (builders).
  void Set(eng::Color color1, eng::Color color2, float angleDegrees = 0) {
    _m_color1 = color1, _m_color2 = color2, _m_angle = angleDegrees;
    Dirty();
  }
};

class UITextGradient : public eng::BaseMeshEffect {
 public:
  eng::Color m_color1 = eng::Color::white();
  eng::Color m_color2 = eng::Color::white();
  float m_angle = 0;
  void ModifyMesh(eng::VertexHelper& vh) override;
  void Set(eng::Color color1, eng::Color color2, float angleDegrees = 0) {
    m_color1 = color1, m_color2 = color2, m_angle = angleDegrees;
    Dirty();
  }
};

class UICornersGradient : public eng::BaseMeshEffect {
 public:
  eng::Color m_topLeftColor = eng::Color::white();
  eng::Color m_topRightColor = eng::Color::white();
  eng::Color m_bottomRightColor = eng::Color::white();
  eng::Color m_bottomLeftColor = eng::Color::white();
  void ModifyMesh(eng::VertexHelper& vh) override;
};

class UITextCornersGradient : public eng::BaseMeshEffect {
 public:
  eng::Color m_topLeftColor = eng::Color::white();
  eng::Color m_topRightColor = eng::Color::white();
  eng::Color m_bottomRightColor = eng::Color::white();
  eng::Color m_bottomLeftColor = eng::Color::white();
  void ModifyMesh(eng::VertexHelper& vh) override;
};

class UIGradient_Anim : public eng::Behaviour {
 public:
  // Components implementing IUI_GrandientAnimable (found beside it when empty).
  std::vector<eng::Ref<eng::Component>> myGrads;
  // Graphics rebuilt after each step (those beside it when empty).
  std::vector<eng::Ref<eng::Graphic>> myImages;
  bool StartOnEnable = true;
  bool Animate_Offset = true;
  bool Animate_Angle = false;
  bool ReverseAnim = false;
  float OnCicleTime = 3;
  eng::RoutineHandle Animation;

  float offset() const;
  void set_offset(float value);
  float angle() const;
  void set_angle(float value);
  eng::Color color1() const;
  void set_color1(eng::Color value);
  eng::Color color2() const;
  void set_color2(eng::Color value);

  void Play();
  void Stop();
  void SwitchColors();
  void SetImagesDirty();
  bool playing() const { return playing_; }

 protected:
  void OnEnable() override;
  void OnDisable() override { Stop(); }

 private:
  eng::Routine Run();
  std::vector<IUI_GrandientAnimable*> Grads() const;
  std::vector<IUI_GrandientAnimable_HasColors*> Coloured() const;
  bool playing_ = false;
};

// Marks its graphic's vertices changed once a frame.
class SetDirty : public eng::Behaviour {
 public:
  eng::Ref<eng::Graphic> m_graphic;

 protected:
  void OnEnable() override {
    if (!m_graphic) m_graphic.Reset(GetComponent<eng::Graphic>());
  }
  void Update() override {
    if (auto* g = m_graphic.get()) g->SetVerticesDirty();
  }
};

// A graphic with no vertices that still receives pointer events (blocks or catches touches).
class UIRayCastReciever : public eng::RaycastGraphic {
 public:
  void SetVerticesDirty() override {}
  void SetMaterialDirty() override {}

 protected:
  void OnPopulateMesh(eng::VertexHelper& vh) override { vh.Clear(); }
};
