#include "TolvanPlugins/Plinkett/UI/UIRadialLayout.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"

namespace {
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

bool IgnoresLayout(eng::GameObject* g) {
  for (auto& e : eng::ui::Components(g).ignorers)
    if (e.on() && e.item->ignoreLayout()) return true;
  return false;
}
}  // namespace

eng::RectTransform* UIRadialLayout::SelfTransform() const {
  return dynamic_cast<eng::RectTransform*>(gameObject()->transform());
}

float UIRadialLayout::Radius() const {
  auto* self = SelfTransform();
  switch (RadiusRelative) {
    case UIRadialLayout_RelativeRadiosToParent::RelativeToWidth:
      return self ? self->rect().width * 0.5f * relativeRadiusFactor : 0;
    case UIRadialLayout_RelativeRadiosToParent::RelativeToHeight:
      return self ? self->rect().height * 0.5f * relativeRadiusFactor : 0;
    case UIRadialLayout_RelativeRadiosToParent::Disabled:
      break;
  }
  return radius;
}

void UIRadialLayout::SetCustomRebuild(bool v) {
  if (customRebuild == v) return;
  customRebuild = v;
  if (v) CalculateRadial();
}

void UIRadialLayout::OnValueChanged() {
  if (customRebuild) CalculateRadial();
}

void UIRadialLayout::OnEnable() {
  eng::LayoutGroup::OnEnable();
  CalculateRadial();
}

void UIRadialLayout::CalculateRadial() {
  auto* self = SelfTransform();
  if (!self) return;
  std::vector<eng::RectTransform*> children;
  for (int i = 0; i < self->childCount(); ++i) {
    auto* rt = dynamic_cast<eng::RectTransform*>(self->GetChild(i));
    if (!rt || !rt->gameObject()->activeSelf() || IgnoresLayout(rt->gameObject())) continue;
    children.push_back(rt);
  }
  m_Tracker.Clear();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;

  const float full = 360.0f / n * (n - 1);
  const float a0 = std::min(minAngle, full);
  const float a1 = std::min(360.0f - maxAngle, full);
  const float step = n > 1 ? (full - a0 - a1) / (n - 1) : NAN;
  const float widthStep = step < maxWidthFactor ? step : maxWidthFactor;  // NaN compares false
  const float signedStep = clockwise ? -step : step;
  const float R = Radius();
  const eng::Rect box = self->rect();

  float angle = startAngle + a0;
  for (auto* child : children) {
    const float x = std::cos(angle * kDeg2Rad), y = std::sin(angle * kDeg2Rad);
    float r = R;
    if (AvoidOverLoad) {
      const float ax = std::fabs(x * r), ay = std::fabs(y * r);
      const eng::Vec2 size = child->rect().size();
      const float overflow = ax > ay ? ax + size.x / 2 - std::fabs(box.width) / 2
                                     : ay + size.y / 2 - std::fabs(box.height) / 2;
      if (overflow > 0) r -= overflow;
    }
    child->SetPivot({0.5f, 0.5f});
    child->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    child->SetLocalPosition({x * r, y * r, 0});
    child->SetLocalEulerAngles({0, 0, startElementAngle + (rotateElements ? angle : 0)});

    if (expandChildWidth || expandChildHeight) {
      eng::Vec2 size = child->rect().size();
      if (expandChildWidth)
        size.x = childWidthFromRadius ? childWidthFactor * widthStep * R * childWidthRadiusFactor
                                      : widthStep * childWidthFactor;
      if (expandChildHeight) size.y = childHeightFromRadius ? R * childHeightRadiusFactor * childHeight : childHeight;
      child->SetSize(size);
    }
    eng::Vec2 size = child->rect().size();
    if (childWidthRelativeToParent) {
      size.x = box.width * childWidthRelativeFactor;
      if (UseChildCountFactor_Width)
        size.x *= 1 + ChildCountFactor_Width * (static_cast<float>(AmountOfOriginalChildren_Width) / n - 1);
    }
    if (childHeightRelativeToParent) {
      size.y = box.height * childHeightRelativeFactor;
      if (UseChildCountFactor_Height)
        size.y *= 1 + ChildCountFactor_Height * (static_cast<float>(AmountOfOriginalChildren_Height) / n - 1);
    }
    if (childWidthRelativeToParent || childHeightRelativeToParent) child->SetSize(size);
    angle += signedStep;
  }
}
