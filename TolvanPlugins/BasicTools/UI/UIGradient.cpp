#include "TolvanPlugins/BasicTools/UI/UIGradient.h"

#include <cmath>

#include "engine/core/engine.h"

namespace UIGradientUtils {

const std::vector<eng::Vec2>& VerticePositions() {
  static const std::vector<eng::Vec2> v{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  return v;
}

const std::vector<eng::Vec2>& GlyphCornerPositions() {
  static const std::vector<eng::Vec2> v{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  return v;
}

eng::Vec2 RotationDir(float angleDegrees) {
  float a = angleDegrees * 0.017453292f;
  return {std::cos(a), std::sin(a)};
}

eng::Vec2 CompensateAspectRatio(eng::Rect rect, eng::Vec2 dir) {
  eng::Vec2 v{dir.x * rect.height / rect.width, dir.y};
  float len = v.magnitude();
  if (!(len > 1e-5f)) return {0, 0};
  return v * (1.0f / len);
}

Matrix2x3 LocalPositionMatrix(eng::Rect rect, eng::Vec2 dir) {
  float ax = rect.xMin() / rect.width + 0.5f, ay = rect.yMin() / rect.height + 0.5f;
  float c = dir.x, s = dir.y;
  Matrix2x3 m;
  m.m00 = c / rect.width;
  m.m01 = s / rect.height;
  m.m02 = -(c * ax - s * ay - 0.5f);
  m.m10 = s / rect.width;
  m.m11 = c / rect.height;
  m.m12 = -(s * ax + c * ay - 0.5f);
  return m;
}

eng::Color Bilerp(eng::Color a1, eng::Color a2, eng::Color b1, eng::Color b2, eng::Vec2 t) {
  auto lerp = [](eng::Color a, eng::Color b, float k) {
    return eng::Color{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
  };
  return lerp(lerp(a1, a2, t.x), lerp(b1, b2, t.x), t.y);
}

float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : (v - a) / (b - a); }

void Lerp(const eng::UIVertex& a, const eng::UIVertex& b, float t, eng::UIVertex& result) {
  auto l3 = [t](eng::Vec3 x, eng::Vec3 y) { return x + (y - x) * t; };
  auto l4 = [t](eng::Vec4 x, eng::Vec4 y) {
    return eng::Vec4{x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t, x.z + (y.z - x.z) * t, 0};
  };
  result.position = l3(a.position, b.position);
  result.normal = l3(a.normal, b.normal);
  result.tangent = l4(a.tangent, b.tangent);
  result.uv0 = l4(a.uv0, b.uv0);
  result.uv1 = l4(a.uv1, b.uv1);
  auto ch = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(static_cast<int>(x + (y - x) * t)); };
  result.color = {ch(a.color.r, b.color.r), ch(a.color.g, b.color.g), ch(a.color.b, b.color.b),
                  ch(a.color.a, b.color.a)};
}

}  // namespace UIGradientUtils

namespace {

eng::Color Mix(eng::Color c1, eng::Color c2, float f) {
  return {c2.r + (c1.r - c2.r) * f, c2.g + (c1.g - c2.g) * f, c2.b + (c1.b - c2.b) * f, c2.a + (c1.a - c2.a) * f};
}

eng::Color Times(eng::Color32 v, eng::Color g) {
  eng::Color c = v.ToColor();
  return {c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a};
}

// t along a two-colour gradient for a point of the unit square.
float UnitT(eng::Vec2 dir, eng::Vec2 p) { return 0.5f + dir.y * (p.x - 0.5f) + dir.x * (p.y - 0.5f); }

eng::Rect RectOf(const eng::BaseMeshEffect& e) {
  auto* rt = e.rectTransform();
  return rt ? rt->rect() : eng::Rect{};
}

}  // namespace

void UIGradient::ModifyMesh(eng::VertexHelper& vh) {
  if (!enabled()) return;
  eng::Rect r = RectOf(*this);
  if (r.width <= 0 || r.height <= 0) return;
  eng::Vec2 dir = UIGradientUtils::RotationDir(_m_angle);
  if (!m_ignoreRatio) dir = UIGradientUtils::CompensateAspectRatio(r, dir);
  for (auto& v : vh.vertices()) {
    eng::Vec2 p{(v.position.x - r.xMin()) / r.width, (v.position.y - r.yMin()) / r.height};
    float f = std::min(std::fabs(UnitT(dir, p) - _m_offset), 1.0f);
    eng::Color g = Mix(_m_color1, _m_color2, f);
    v.color = eng::Color32::From(Multiply ? Times(v.color, g) : g);
  }
}

void UITextGradient::ModifyMesh(eng::VertexHelper& vh) {
  if (!enabled()) return;
  eng::Vec2 dir = UIGradientUtils::RotationDir(m_angle);
  const auto& corners = UIGradientUtils::GlyphCornerPositions();
  auto& verts = vh.vertices();
  for (size_t i = 0; i < verts.size(); ++i) {
    float f = eng::mathf::Clamp01(UnitT(dir, corners[i % 4]));
    verts[i].color = eng::Color32::From(Times(verts[i].color, Mix(m_color1, m_color2, f)));
  }
}

void UICornersGradient::ModifyMesh(eng::VertexHelper& vh) {
  if (!enabled()) return;
  eng::Rect r = RectOf(*this);
  if (r.width <= 0 || r.height <= 0) return;
  for (auto& v : vh.vertices()) {
    eng::Vec2 p{(v.position.x - r.xMin()) / r.width, (v.position.y - r.yMin()) / r.height};
    eng::Color c = UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor, m_topRightColor, p);
    v.color = eng::Color32::From(Times(v.color, c));
  }
}

void UITextCornersGradient::ModifyMesh(eng::VertexHelper& vh) {
  if (!enabled()) return;
  const auto& corners = UIGradientUtils::GlyphCornerPositions();
  auto& verts = vh.vertices();
  for (size_t i = 0; i < verts.size(); ++i) {
    eng::Color c = UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor, m_topRightColor,
                                           corners[i % 4]);
    verts[i].color = eng::Color32::From(Times(verts[i].color, c));
  }
}

// ---- the animation ----

std::vector<IUI_GrandientAnimable*> UIGradient_Anim::Grads() const {
  std::vector<IUI_GrandientAnimable*> out;
  for (auto& g : myGrads)
    if (auto* a = dynamic_cast<IUI_GrandientAnimable*>(g.get())) out.push_back(a);
  return out;
}

std::vector<IUI_GrandientAnimable_HasColors*> UIGradient_Anim::Coloured() const {
  std::vector<IUI_GrandientAnimable_HasColors*> out;
  for (auto& g : myGrads)
    if (auto* a = dynamic_cast<IUI_GrandientAnimable_HasColors*>(g.get())) out.push_back(a);
  return out;
}

float UIGradient_Anim::offset() const {
  auto g = Grads();
  return g.empty() ? 0.0f : g[0]->m_offset();
}

void UIGradient_Anim::set_offset(float value) {
  for (auto* g : Grads()) g->set_m_offset(eng::mathf::Clamp01(value));
}

float UIGradient_Anim::angle() const {
  auto g = Grads();
  return g.empty() ? 0.0f : (g[0]->m_angle() + 180) / 360;
}

void UIGradient_Anim::set_angle(float value) {
  for (auto* g : Grads()) g->set_m_angle(eng::mathf::Clamp(value * 360 - 180, -180.0f, 180.0f));
}

eng::Color UIGradient_Anim::color1() const {
  auto c = Coloured();
  return c.empty() ? eng::Color::white() : c[0]->m_color1();
}

void UIGradient_Anim::set_color1(eng::Color value) {
  for (auto* c : Coloured()) c->set_m_color1(value);
}

eng::Color UIGradient_Anim::color2() const {
  auto c = Coloured();
  return c.empty() ? eng::Color::white() : c[0]->m_color2();
}

void UIGradient_Anim::set_color2(eng::Color value) {
  for (auto* c : Coloured()) c->set_m_color2(value);
}

void UIGradient_Anim::SwitchColors() {
  if (!Animate_Offset) return;
  eng::Color a = color1(), b = color2();
  set_color1(b);
  set_color2(a);
}

void UIGradient_Anim::SetImagesDirty() {
  for (auto& g : myImages)
    if (auto* graphic = g.get()) graphic->SetVerticesDirty();
}

void UIGradient_Anim::OnEnable() {
  if (myGrads.empty())
    for (auto* c : gameObject()->GetComponents<eng::Component>())
      if (dynamic_cast<IUI_GrandientAnimable*>(c)) myGrads.emplace_back(c);
  if (myImages.empty())
    for (auto* g : gameObject()->GetComponents<eng::Graphic>()) myImages.emplace_back(g);
  if (StartOnEnable) Play();
}

void UIGradient_Anim::Play() {
  if (playing_) return;
  playing_ = true;
  Animation = StartCoroutine(Run());
}

void UIGradient_Anim::Stop() {
  if (!playing_) return;
  playing_ = false;
  StopCoroutine(Animation);
  Animation = {};
}

eng::Routine UIGradient_Anim::Run() {
  float counter = offset();
  co_await eng::NextFrame{};
  while (true) {
    float d = eng::Time::deltaTime() / OnCicleTime;
    if (!ReverseAnim) {
      counter += d;
      if (counter > 1) {
        counter -= 1;
        SwitchColors();
      }
    } else {
      counter -= d;
      if (counter < 0) {
        counter += 1;
        SwitchColors();
      }
    }
    if (Animate_Offset) set_offset(counter);
    if (Animate_Angle) set_angle(counter);
    SetImagesDirty();
    co_await eng::NextFrame{};
  }
}
