#pragma once
// The rectangle transform of interface elements.
//
// An element's rectangle is placed inside its parent's rectangle by two anchors (fractions of the
// parent rectangle: minimum and maximum corner), a size delta (the size beyond the anchors' span) and
// an anchored position (where its pivot sits relative to the anchors' reference point). In the
// parent's space:
//
//   anchor points  amin = parent.min + anchorMin * parent.size,  amax likewise
//   size           (amax - amin) + sizeDelta
//   local position reference + anchoredPosition, reference = amin + (amax - amin) * pivot
//   own rectangle  (-pivot * size, size) in its own space
//
// The anchored position is what is kept: when the parent's rectangle changes, the local position
// follows. Setting the local position (or the world position) sets the anchored position. Changing
// the pivot keeps the anchored position, so the rectangle moves (Extensions-style helpers that keep the
// rectangle in place shift the local position by size x pivot change).
//
// AddComponent<RectTransform>() replaces an object's plain transform and keeps its placement.
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {
namespace ui {
struct ComponentSet;
}

// Which values of a rectangle a layout drives. Only recorded; nothing is locked.
enum class DrivenTransformProperties : int {
  None = 0,
  AnchoredPositionX = 1 << 1,
  AnchoredPositionY = 1 << 2,
  AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
  Rotation = 1 << 4,
  AnchorMinX = 1 << 8,
  AnchorMinY = 1 << 9,
  AnchorMaxX = 1 << 10,
  AnchorMaxY = 1 << 11,
  AnchorMin = AnchorMinX | AnchorMinY,
  AnchorMax = AnchorMaxX | AnchorMaxY,
  Anchors = AnchorMin | AnchorMax,
  SizeDeltaX = 1 << 12,
  SizeDeltaY = 1 << 13,
  SizeDelta = SizeDeltaX | SizeDeltaY,
  PivotX = 1 << 14,
  PivotY = 1 << 15,
  Pivot = PivotX | PivotY,
};
constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
  return static_cast<DrivenTransformProperties>(static_cast<int>(a) | static_cast<int>(b));
}

class RectTransform;

// Records the values a layout drives (for tools); has no effect on the values themselves.
class DrivenRectTransformTracker {
 public:
  void Add(const Object* /*driver*/, RectTransform* /*rect*/, DrivenTransformProperties /*props*/) {}
  void Clear() {}
};

class RectTransform : public Transform {
 public:
  RectTransform();
  ~RectTransform() override;

  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vec2 anchorMin() const { return anchor_min_; }
  Vec2 anchorMax() const { return anchor_max_; }
  Vec2 anchoredPosition() const { return anchored_; }
  Vec3 anchoredPosition3D() const { return {anchored_.x, anchored_.y, local_position_.z}; }
  Vec2 sizeDelta() const { return size_delta_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  // The rectangle in its own space (x, y = its bottom-left corner relative to the pivot).
  Rect rect() const { return rect_; }
  Vec2 size() const { return rect_.size(); }

  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetAnchoredPosition(Vec2 v);
  void SetAnchoredPosition3D(Vec3 v);
  void SetSizeDelta(Vec2 v);
  void SetPivot(Vec2 v);
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Makes the rectangle that size along an axis, keeping the anchors (so the size delta absorbs it).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rectangle to one edge of the parent at `inset` from it, with `size` along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Convenience: width and height through SetSizeWithCurrentAnchors.
  void SetSize(Vec2 size);

  // Corners in order bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vec3 corners[4]) const;
  void GetWorldCorners(Vec3 corners[4]) const;

  void SetLocalPosition(Vec3 p) override;
  void OnTransformParentChanged() override;
  void CopyFrom(const Transform& other) override;

  // The parent's rectangle when the parent is a RectTransform; null otherwise.
  RectTransform* parentRect() const;
  // Nothing to do: rectangles are always current. Kept for callers written for other toolkits.
  void ForceUpdateRectTransforms() {}

  // A counter that changes whenever the rectangle's size or pivot changes (for caches).
  uint64_t rectVersion() const { return rect_version_; }

  // The interface components of this object, kept for engine/ui (see ui_components.h).
  ui::ComponentSet& uiComponentCache() const { return *ui_components_; }

 private:
  void Recalculate();
  Rect ParentRectValue() const;

  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  Vec2 anchored_{0, 0};
  Vec2 size_delta_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
  Rect rect_{-50, -50, 100, 100};
  uint64_t rect_version_ = 0;
  std::unique_ptr<ui::ComponentSet> ui_components_;
  mutable Transform* cached_parent_ = nullptr;
  mutable RectTransform* cached_parent_rect_ = nullptr;
};

}  // namespace eng
