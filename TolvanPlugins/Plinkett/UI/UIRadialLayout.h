#pragma once
// A layout group that places its children on a circle: the letter wheel's ring.
//
// Children are taken in sibling order (active, with a rect, not ignoring layout). With n of them the
// ring spans 360 / n × (n − 1) degrees from startAngle, less minAngle at its start and
// 360 − maxAngle at its end; clockwise rings turn the other way. The radius is `radius`, or half the
// layout's width or height times relativeRadiusFactor. With AvoidOverLoad a child that would stick
// out of the layout's rect is pulled towards the centre by what sticks out. Children can be sized
// from the angle step, the radius or the layout's size (scaled by the child count).
#include "engine/ui/layout.h"

enum class UIRadialLayout_RelativeRadiosToParent : int32_t { Disabled = 0, RelativeToWidth = 1, RelativeToHeight = 2 };

class UIRadialLayout : public eng::LayoutGroup {
 public:
  // ---- settings, in authoring order ----
  float radius = 0;
  UIRadialLayout_RelativeRadiosToParent RadiusRelative = UIRadialLayout_RelativeRadiosToParent::Disabled;
  float relativeRadiusFactor = 0;  // 0..1
  bool AvoidOverLoad = true;
  bool clockwise = false;
  float minAngle = 0;    // 0..360
  float maxAngle = 360;  // 0..360
  float startAngle = 0;  // 0..360, counter-clockwise from +x
  bool customRebuild = false;
  float startElementAngle = 0;
  bool rotateElements = false;
  bool expandChildWidth = false;
  float childWidthFactor = 1;
  float maxWidthFactor = 360;
  bool childWidthFromRadius = false;
  float childWidthRadiusFactor = 0.01f;
  bool childWidthRelativeToParent = false;
  float childWidthRelativeFactor = 0.2f;
  bool UseChildCountFactor_Width = true;
  int32_t AmountOfOriginalChildren_Width = 7;
  float ChildCountFactor_Width = 1;
  bool expandChildHeight = false;
  float childHeight = 100;
  bool childHeightFromRadius = false;
  float childHeightRadiusFactor = 0.0025f;
  bool childHeightRelativeToParent = false;
  float childHeightRelativeFactor = 0.2f;
  bool UseChildCountFactor_Height = true;
  int32_t AmountOfOriginalChildren_Height = 7;
  float ChildCountFactor_Height = 1;

  // Places the children now.
  void CalculateRadial();

  // Properties: a setter given the value held does nothing; otherwise it stores the value and lays
  // out again when customRebuild is set.
  float RelativeRadiusFactor() const { return relativeRadiusFactor; }
  void SetRelativeRadiusFactor(float v) { Set(relativeRadiusFactor, v); }
  // The effective radius.
  float Radius() const;
  void SetRadius(float v) { Set(radius, v); }
  bool Clockwise() const { return clockwise; }
  void SetClockwise(bool v) { Set(clockwise, v); }
  float MinAngle() const { return minAngle; }
  void SetMinAngle(float v) { Set(minAngle, v); }
  float MaxAngle() const { return maxAngle; }
  void SetMaxAngle(float v) { Set(maxAngle, v); }
  float StartAngle() const { return startAngle; }
  void SetStartAngle(float v) { Set(startAngle, v); }
  bool CustomRebuild() const { return customRebuild; }
  void SetCustomRebuild(bool v);
  bool ExpandChildWidth() const { return expandChildWidth; }
  void SetExpandChildWidth(bool v) { Set(expandChildWidth, v); }
  float ChildWidthFactor() const { return childWidthFactor; }
  void SetChildWidthFactor(float v) { Set(childWidthFactor, v); }
  bool ChildWidthFromRadius() const { return childWidthFromRadius; }
  void SetChildWidthFromRadius(bool v) { Set(childWidthFromRadius, v); }
  float ChildWidthRadiusFactor() const { return childWidthRadiusFactor; }
  void SetChildWidthRadiusFactor(float v) { Set(childWidthRadiusFactor, v); }
  bool ExpandChildHeight() const { return expandChildHeight; }
  void SetExpandChildHeight(bool v) { Set(expandChildHeight, v); }
  float ChildHeight() const { return childHeight; }
  void SetChildHeight(float v) { Set(childHeight, v); }
  bool ChildHeightFromRadius() const { return childHeightFromRadius; }
  void SetChildHeightFromRadius(bool v) { Set(childHeightFromRadius, v); }
  float ChildHeightRadiusFactor() const { return childHeightRadiusFactor; }
  void SetChildHeightRadiusFactor(float v) { Set(childHeightRadiusFactor, v); }
  eng::RectTransform* SelfTransform() const;
  void OnValueChanged();

  // Layout passes: both input passes place the children; the set passes do nothing.
  void CalculateLayoutInputHorizontal() override { CalculateRadial(); }
  void CalculateLayoutInputVertical() override { CalculateRadial(); }
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

 protected:
  void OnEnable() override;

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    if (customRebuild) CalculateRadial();
  }
};
