#pragma once
// Layout: groups that place their children, elements that state sizes, and fitters.
//
// Sizes come from every enabled ILayoutElement on an object: for each of min, preferred and flexible
// the components of the highest layoutPriority that state a value (not negative) decide, the largest
// value winning. Preferred is never below min. Texts and images state their content's size; a
// LayoutElement overrides them (priority 1); a layout group states the size of its children.
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/layout_interfaces.h"

namespace eng {

// Where content sits in its rectangle (as text alignment).
enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  constexpr RectOffset() = default;
  constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
  constexpr int horizontal() const { return left + right; }
  constexpr int vertical() const { return top + bottom; }
};

struct LayoutUtility {
  static float GetMinSize(const RectTransform* rect, int axis);
  static float GetPreferredSize(const RectTransform* rect, int axis);
  static float GetFlexibleSize(const RectTransform* rect, int axis);
  static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
  static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
  static float GetFlexibleWidth(const RectTransform* r) { return GetFlexibleSize(r, 0); }
  static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
  static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
  static float GetFlexibleHeight(const RectTransform* r) { return GetFlexibleSize(r, 1); }
};

struct LayoutRebuilder {
  // Lays the subtree of `rect` out at once (the four passes).
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // Layout runs every frame; kept for callers written for other toolkits.
  static void MarkLayoutForRebuild(RectTransform*) {}
};

// States sizes for its object, overriding what the object's graphics state.
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignore_layout_; }
  void SetIgnoreLayout(bool on) { ignore_layout_ = on; }
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return min_width_; }
  float preferredWidth() const override { return preferred_width_; }
  float flexibleWidth() const override { return flexible_width_; }
  float minHeight() const override { return min_height_; }
  float preferredHeight() const override { return preferred_height_; }
  float flexibleHeight() const override { return flexible_height_; }
  int layoutPriority() const override { return layout_priority_; }
  void SetMinWidth(float v) { min_width_ = v; }
  void SetPreferredWidth(float v) { preferred_width_ = v; }
  void SetFlexibleWidth(float v) { flexible_width_ = v; }
  void SetMinHeight(float v) { min_height_ = v; }
  void SetPreferredHeight(float v) { preferred_height_ = v; }
  void SetFlexibleHeight(float v) { flexible_height_ = v; }
  void SetLayoutPriority(int p) { layout_priority_ = p; }

 private:
  bool ignore_layout_ = false;
  float min_width_ = -1, preferred_width_ = -1, flexible_width_ = -1;
  float min_height_ = -1, preferred_height_ = -1, flexible_height_ = -1;
  int layout_priority_ = 1;
};

// Base of groups that lay out their children. Subclasses compute their inputs in
// CalculateLayoutInput* (after calling the base, which collects rectChildren) and place the
// children in SetLayout*.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
 public:
  RectOffset padding() const { return padding_; }
  void SetPadding(RectOffset p) { padding_ = p; }
  TextAnchor childAlignment() const { return child_alignment_; }
  void SetChildAlignment(TextAnchor a) { child_alignment_ = a; }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override = 0;
  float minWidth() const override { return total_min_[0]; }
  float preferredWidth() const override { return total_preferred_[0]; }
  float flexibleWidth() const override { return total_flexible_[0]; }
  float minHeight() const override { return total_min_[1]; }
  float preferredHeight() const override { return total_preferred_[1]; }
  float flexibleHeight() const override { return total_flexible_[1]; }
  int layoutPriority() const override { return 0; }

  // The active children with a RectTransform that take part in the layout, in sibling order.
  const std::vector<RectTransform*>& rectChildren() const { return rect_children_; }

 protected:
  float GetTotalMinSize(int axis) const { return total_min_[axis]; }
  float GetTotalPreferredSize(int axis) const { return total_preferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return total_flexible_[axis]; }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  // Places a child `pos` from the left (axis 0) or top (axis 1) edge, keeping or setting its size.
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const;
  void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) const;
  void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) const;
  void CollectRectChildren();

  RectOffset padding_;
  TextAnchor child_alignment_ = TextAnchor::UpperLeft;
  DrivenRectTransformTracker m_Tracker;

 private:
  std::vector<RectTransform*> rect_children_;
  float total_min_[2] = {0, 0}, total_preferred_[2] = {0, 0}, total_flexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; }
  bool childForceExpandWidth() const { return force_expand_[0]; }
  bool childForceExpandHeight() const { return force_expand_[1]; }
  void SetChildForceExpandWidth(bool on) { force_expand_[0] = on; }
  void SetChildForceExpandHeight(bool on) { force_expand_[1] = on; }
  bool childControlWidth() const { return control_[0]; }
  bool childControlHeight() const { return control_[1]; }
  void SetChildControlWidth(bool on) { control_[0] = on; }
  void SetChildControlHeight(bool on) { control_[1] = on; }
  bool childScaleWidth() const { return scale_[0]; }
  bool childScaleHeight() const { return scale_[1]; }
  void SetChildScaleWidth(bool on) { scale_[0] = on; }
  void SetChildScaleHeight(bool on) { scale_[1] = on; }
  bool reverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool on) { reverse_ = on; }

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                     float& preferred, float& flexible) const;
  float spacing_ = 0;
  bool force_expand_[2] = {true, true};
  bool control_[2] = {true, true};
  bool scale_[2] = {false, false};
  bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
  }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
  }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner() const { return start_corner_; }
  void SetStartCorner(Corner c) { start_corner_ = c; }
  Axis startAxis() const { return start_axis_; }
  void SetStartAxis(Axis a) { start_axis_ = a; }
  Vec2 cellSize() const { return cell_size_; }
  void SetCellSize(Vec2 s) { cell_size_ = s; }
  Vec2 spacing() const { return spacing_; }
  void SetSpacing(Vec2 s) { spacing_ = s; }
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint c) { constraint_ = c; }
  int constraintCount() const { return constraint_count_; }
  void SetConstraintCount(int n) { constraint_count_ = n < 1 ? 1 : n; }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  void SetCellsAlongAxis(int axis);
  Corner start_corner_ = Corner::UpperLeft;
  Axis start_axis_ = Axis::Horizontal;
  Vec2 cell_size_{100, 100};
  Vec2 spacing_{0, 0};
  Constraint constraint_ = Constraint::Flexible;
  int constraint_count_ = 2;
};

// Sizes its own rectangle to its content's min or preferred size.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit() const { return fit_[0]; }
  FitMode verticalFit() const { return fit_[1]; }
  void SetHorizontalFit(FitMode m) { fit_[0] = m; }
  void SetVerticalFit(FitMode m) { fit_[1] = m; }
  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

 private:
  void Fit(int axis);
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// Keeps its rectangle at an aspect ratio.
class AspectRatioFitter : public UIBehaviour, public ILayoutSelfController {
 public:
  enum class AspectMode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };
  AspectMode aspectMode() const { return mode_; }
  void SetAspectMode(AspectMode m) { mode_ = m; }
  float aspectRatio() const { return ratio_; }
  void SetAspectRatio(float r) { ratio_ = r > 0.001f ? r : 0.001f; }
  void SetLayoutHorizontal() override { Apply(); }
  void SetLayoutVertical() override { Apply(); }

 private:
  void Apply();
  AspectMode mode_ = AspectMode::None;
  float ratio_ = 1;
};

namespace ui {
// The four layout passes over a subtree (active objects only).
void LayoutSubtree(GameObject* root);
}  // namespace ui

}  // namespace eng
