#include "engine/ui/layout.h"

#include "engine/ui/ui_components.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace eng {
namespace {

template <class Fn>
float GetLayoutProperty(const RectTransform* rect, Fn property, float defaultValue) {
  if (!rect || !rect->gameObject()) return 0;
  float value = defaultValue;
  int maxPriority = INT_MIN;
  for (auto& entry : ui::Components(rect->gameObject()).layoutElements) {
    if (!entry.on()) continue;
    ILayoutElement* e = entry.item;
    int priority = e->layoutPriority();
    if (priority < maxPriority) continue;
    float prop = property(e);
    if (prop < 0) continue;
    if (priority > maxPriority) {
      value = prop;
      maxPriority = priority;
    } else if (prop > value) {
      value = prop;
    }
  }
  return value;
}

float Component2(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetComponent2(Vec2& v, int axis, float value) {
  if (axis == 0) {
    v.x = value;
  } else {
    v.y = value;
  }
}
float Component3(Vec3 v, int axis) { return axis == 0 ? v.x : v.y; }

struct LayoutNode {
  std::vector<ILayoutElement*> elements;
  std::vector<ILayoutController*> selfControllers;
  std::vector<ILayoutController*> controllers;
};

void Collect(GameObject* g, std::vector<LayoutNode>& out) {
  if (!g->activeInHierarchy()) return;
  const ui::ComponentSet& set = ui::Components(g);
  if (!set.layoutElements.empty() || !set.selfControllers.empty() || !set.controllers.empty()) {
    LayoutNode node;
    for (auto& e : set.layoutElements)
      if (e.on()) node.elements.push_back(e.item);
    for (auto& c : set.selfControllers)
      if (c.on()) node.selfControllers.push_back(c.item);
    for (auto& c : set.controllers)
      if (c.on()) node.controllers.push_back(c.item);
    if (!node.elements.empty() || !node.selfControllers.empty() || !node.controllers.empty())
      out.push_back(std::move(node));
  }
  for (auto& child : g->children()) Collect(child.get(), out);
}

}  // namespace

// ---- utility ----

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minWidth(); }, 0)
                   : GetLayoutProperty(rect, [](ILayoutElement* e) { return e->minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  float pref = axis == 0 ? GetLayoutProperty(rect, [](ILayoutElement* e) { return e->preferredWidth(); }, 0)
                         : GetLayoutProperty(rect, [](ILayoutElement* e) { return e->preferredHeight(); }, 0);
  return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                   : GetLayoutProperty(rect, [](ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}

void ui::LayoutSubtree(GameObject* root) {
  if (!root) return;
  std::vector<LayoutNode> nodes;
  Collect(root, nodes);
  if (nodes.empty()) return;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (auto* e : it->elements) e->CalculateLayoutInputHorizontal();
  for (auto& n : nodes) {
    for (auto* c : n.selfControllers) c->SetLayoutHorizontal();
    for (auto* c : n.controllers) c->SetLayoutHorizontal();
  }
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    for (auto* e : it->elements) e->CalculateLayoutInputVertical();
  for (auto& n : nodes) {
    for (auto* c : n.selfControllers) c->SetLayoutVertical();
    for (auto* c : n.controllers) c->SetLayoutVertical();
  }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (rect) ui::LayoutSubtree(rect->gameObject());
}

// ---- layout group ----

void LayoutGroup::CollectRectChildren() {
  rect_children_.clear();
  auto* rt = rectTransform();
  if (!rt) return;
  for (auto& child : gameObject()->children()) {
    if (!child->activeInHierarchy()) continue;
    auto* crt = dynamic_cast<RectTransform*>(child->transform());
    if (!crt) continue;
    bool ignored = false;
    for (auto& ig : ui::Components(child.get()).ignorers)
      if (ig.on() && ig.item->ignoreLayout()) {
        ignored = true;
        break;
      }
    if (!ignored) rect_children_.push_back(crt);
  }
}

void LayoutGroup::CalculateLayoutInputHorizontal() { CollectRectChildren(); }

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  total_min_[axis] = totalMin;
  total_preferred_[axis] = totalPreferred;
  total_flexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(child_alignment_);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
  auto* rt = rectTransform();
  float available = rt ? Component2(rt->rect().size(), axis) : 0;
  float surplus = available - required;
  return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) const {
  SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
  SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) const {
  if (!rect) return;
  rect->SetAnchors({0, 1}, {0, 1});
  Vec2 ap = rect->anchoredPosition();
  float sd = Component2(rect->sizeDelta(), axis);
  float pv = Component2(rect->pivot(), axis);
  SetComponent2(ap, axis, axis == 0 ? pos + sd * pv * scaleFactor : -pos - sd * (1 - pv) * scaleFactor);
  rect->SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size,
                                             float scaleFactor) const {
  if (!rect) return;
  rect->SetAnchors({0, 1}, {0, 1});
  Vec2 sd = rect->sizeDelta();
  SetComponent2(sd, axis, size);
  rect->SetSizeDelta(sd);
  Vec2 ap = rect->anchoredPosition();
  float pv = Component2(rect->pivot(), axis);
  SetComponent2(ap, axis, axis == 0 ? pos + size * pv * scaleFactor : -pos - size * (1 - pv) * scaleFactor);
  rect->SetAnchoredPosition(ap);
}

// ---- horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  if (!controlSize) {
    min = Component2(child->sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  bool controlSize = control_[axis];
  bool useScale = scale_[axis];
  bool forceExpand = force_expand_[axis];
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  for (auto* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      float s = Component3(child->localScale(), axis);
      min *= s;
      preferred *= s;
      flexible *= s;
    }
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  auto* rt = rectTransform();
  if (!rt) return;
  float size = Component2(rt->rect().size(), axis);
  bool controlSize = control_[axis];
  bool useScale = scale_[axis];
  bool forceExpand = force_expand_[axis];
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  const int count = static_cast<int>(children.size());
  auto forEach = [&](auto&& fn) {
    if (reverse_) {
      for (int i = count - 1; i >= 0; --i) fn(children[i]);
    } else {
      for (int i = 0; i < count; ++i) fn(children[i]);
    }
  };

  if (alongOtherAxis) {
    float innerSize = size - (axis == 0 ? padding_.horizontal() : padding_.vertical());
    forEach([&](RectTransform* child) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      float scaleFactor = useScale ? Component3(child->localScale(), axis) : 1.0f;
      float required = mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required * scaleFactor);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, start, required, scaleFactor);
      } else {
        float offsetInCell = (required - Component2(child->sizeDelta(), axis)) * alignment;
        SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scaleFactor);
      }
    });
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
  float itemFlexibleMultiplier = 0;
  float totalPref = GetTotalPreferredSize(axis), totalMin = GetTotalMinSize(axis), totalFlex = GetTotalFlexibleSize(axis);
  float surplus = size - totalPref;
  if (surplus > 0) {
    if (totalFlex == 0) {
      pos = GetStartOffset(axis, totalPref - (axis == 0 ? padding_.horizontal() : padding_.vertical()));
    } else if (totalFlex > 0) {
      itemFlexibleMultiplier = surplus / totalFlex;
    }
  }
  float minMaxLerp = 0;
  if (totalMin != totalPref) minMaxLerp = mathf::Clamp01((size - totalMin) / (totalPref - totalMin));
  forEach([&](RectTransform* child) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float scaleFactor = useScale ? Component3(child->localScale(), axis) : 1.0f;
    float childSize = mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, scaleFactor);
    } else {
      float offsetInCell = (childSize - Component2(child->sizeDelta(), axis)) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scaleFactor);
    }
    pos += childSize * scaleFactor + spacing_;
  });
}

// ---- grid ----

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(rectChildren().size());
  int minColumns, preferredColumns;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraint_count_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = static_cast<int>(std::ceil(count / static_cast<float>(constraint_count_) - 0.001f));
  } else {
    minColumns = 1;
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  SetLayoutInputForAxis(padding_.horizontal() + (cell_size_.x + spacing_.x) * minColumns - spacing_.x,
                        padding_.horizontal() + (cell_size_.x + spacing_.x) * preferredColumns - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int count = static_cast<int>(rectChildren().size());
  int minRows;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(constraint_count_) - 0.001f));
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraint_count_;
  } else {
    float width = rectTransform() ? rectTransform()->rect().width : 0;
    int cellCountX = std::max(1, static_cast<int>(std::floor((width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                             (cell_size_.x + spacing_.x))));
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
  }
  float minSpace = padding_.vertical() + (cell_size_.y + spacing_.y) * minRows - spacing_.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = rectChildren();
  const int count = static_cast<int>(children.size());
  if (axis == 0) {
    for (auto* child : children) {
      child->SetAnchors({0, 1}, {0, 1});
      child->SetSizeDelta(cell_size_);
    }
    return;
  }
  auto* rt = rectTransform();
  if (!rt || count == 0) return;
  float width = rt->rect().width, height = rt->rect().height;
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraint_count_;
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraint_count_;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    cellCountX = cell_size_.x + spacing_.x <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                               (cell_size_.x + spacing_.x))));
    cellCountY = cell_size_.y + spacing_.y <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((height - padding_.vertical() + spacing_.y + 0.001f) /
                                                               (cell_size_.y + spacing_.y))));
  }
  int cornerX = static_cast<int>(start_corner_) % 2;
  int cornerY = static_cast<int>(start_corner_) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (start_axis_ == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    actualX = std::clamp(cellCountX, 1, count);
    actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, count);
    actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
  }
  Vec2 required{actualX * cell_size_.x + (actualX - 1) * spacing_.x, actualY * cell_size_.y + (actualY - 1) * spacing_.y};
  Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < count; ++i) {
    int px, py;
    if (start_axis_ == Axis::Horizontal) {
      px = i % cellsPerMainAxis;
      py = i / cellsPerMainAxis;
    } else {
      px = i / cellsPerMainAxis;
      py = i % cellsPerMainAxis;
    }
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(children[i], 0, start.x + (cell_size_.x + spacing_.x) * px, cell_size_.x);
    SetChildAlongAxis(children[i], 1, start.y + (cell_size_.y + spacing_.y) * py, cell_size_.y);
  }
}

// ---- fitters ----

void ContentSizeFitter::Fit(int axis) {
  auto* rt = rectTransform();
  if (!rt || fit_[axis] == FitMode::Unconstrained) return;
  float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void AspectRatioFitter::Apply() {
  auto* rt = rectTransform();
  if (!rt) return;
  switch (mode_) {
    case AspectMode::None:
      return;
    case AspectMode::WidthControlsHeight:
      rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->rect().width / ratio_);
      return;
    case AspectMode::HeightControlsWidth:
      rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->rect().height * ratio_);
      return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      auto* parent = rt->parentRect();
      if (!parent) return;
      Vec2 ps = parent->rect().size();
      Vec2 size = ps;
      bool fitByHeight = ps.y * ratio_ < ps.x;
      if (mode_ == AspectMode::EnvelopeParent) fitByHeight = !fitByHeight;
      if (fitByHeight) {
        size.x = ps.y * ratio_;
      } else {
        size.y = ps.x / ratio_;
      }
      rt->SetAnchors({0, 0}, {1, 1});
      rt->SetAnchoredPosition({0, 0});
      rt->SetSizeDelta(size - ps);
      return;
    }
  }
}

}  // namespace eng
