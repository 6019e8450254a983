/*
 * Derives a rectangle and its local position from anchors, size delta, anchored position and
 * pivot. Setters change those stored values and then call Recalculate, the one place where rect_
 * is written and from which a changed rectangle spreads to the children. Setters that take edges,
 * insets or a local position first solve for the stored values, so a later parent resize still has
 * the right inputs.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/ui_components.h"

namespace eng {

// ComponentSet is only declared in the header, so the code that creates and destroys it has to be
// compiled here, where its definition is included.
RectTransform::RectTransform() : ui_components_(std::make_unique<ui::ComponentSet>()) {}
RectTransform::~RectTransform() = default;

RectTransform* RectTransform::parentRect() const {
  Transform* p = parent();
  // The cast is repeated only when the parent pointer differs from the remembered one, as this
  // lookup runs on every recalculation.
  if (p != cached_parent_) {
    cached_parent_ = p;
    cached_parent_rect_ = dynamic_cast<RectTransform*>(p);
  }
  return cached_parent_rect_;
}

Rect RectTransform::ParentRectValue() const {
  if (auto* p = parentRect()) return p->rect_;
  return {};
}

// With a parent rectangle of x -100, width 200, anchors 0 to 1, size delta -20 and pivot 0.5, the
// span is 200, the size 180 and the own rectangle starts at x -90. Until an object is attached,
// values are only stored.
void RectTransform::Recalculate() {
  if (!game_object_) return;
  Rect pr = ParentRectValue();
  Vec2 amin{pr.x + anchor_min_.x * pr.width, pr.y + anchor_min_.y * pr.height};
  Vec2 amax{pr.x + anchor_max_.x * pr.width, pr.y + anchor_max_.y * pr.height};
  Vec2 span = amax - amin;
  Vec2 size = span + size_delta_;
  Vec2 reference{amin.x + span.x * pivot_.x, amin.y + span.y * pivot_.y};
  local_position_.x = reference.x + anchored_.x;
  local_position_.y = reference.y + anchored_.y;
  Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  // Children depend on this rectangle but not on where it sits, so a pure move stops here, with
  // neither a version change nor a walk down the tree.
  if (r == rect_) return;
  rect_ = r;
  ++rect_version_;
  for (auto& child : game_object_->children())
    if (auto* rt = dynamic_cast<RectTransform*>(child->transform())) rt->Recalculate();
}

Vec2 RectTransform::offsetMin() const { return anchored_ - Vec2::Scale(size_delta_, pivot_); }
Vec2 RectTransform::offsetMax() const { return anchored_ + Vec2::Scale(size_delta_, Vec2{1, 1} - pivot_); }

void RectTransform::SetAnchorMin(Vec2 v) {
  if (v == anchor_min_) return;
  anchor_min_ = v;
  Recalculate();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  if (v == anchor_max_) return;
  anchor_max_ = v;
  Recalculate();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  if (min == anchor_min_ && max == anchor_max_) return;
  anchor_min_ = min;
  anchor_max_ = max;
  Recalculate();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (v == anchored_) return;
  anchored_ = v;
  Recalculate();
}
void RectTransform::SetAnchoredPosition3D(Vec3 v) {
  anchored_ = v.xy();
  // Recalculate writes only x and y, so z goes straight into the local position.
  local_position_.z = v.z;
  Recalculate();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  if (v == size_delta_) return;
  size_delta_ = v;
  Recalculate();
}
void RectTransform::SetPivot(Vec2 v) {
  if (v == pivot_) return;
  pivot_ = v;
  Recalculate();
}

// Moves the lower-left corner while the upper-right one stays. With size delta 100, pivot 0.5 and
// anchored position 0, the offset is -50; setting -30 gives a difference of 20, size delta 80 and
// anchored position 10, so the far offset is still 50.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - (anchored_ - Vec2::Scale(size_delta_, pivot_));
  size_delta_ -= offset;
  anchored_ += Vec2::Scale(offset, Vec2{1, 1} - pivot_);
  Recalculate();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - (anchored_ + Vec2::Scale(size_delta_, Vec2{1, 1} - pivot_));
  size_delta_ += offset;
  anchored_ += Vec2::Scale(offset, pivot_);
  Recalculate();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Rect pr = ParentRectValue();
  float parentSize = i == 0 ? pr.width : pr.height;
  // Anchors 0.25 and 0.75 in a parent 200 wide span 100, so a requested size of 150 needs a size
  // delta of 50.
  float span = (i == 0 ? anchor_max_.x - anchor_min_.x : anchor_max_.y - anchor_min_.y) * parentSize;
  if (i == 0) {
    size_delta_.x = size - span;
  } else {
    size_delta_.y = size - span;
  }
  Recalculate();
}

void RectTransform::SetSize(Vec2 size) {
  SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
  SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float a = end ? 1.0f : 0.0f;
  if (axis == 0) {
    anchor_min_.x = anchor_max_.x = a;
    size_delta_.x = size;
    // Both anchors now coincide, so the size delta is the whole size. For the right edge with
    // inset 10, size 40 and pivot 0.5, the pivot lies at -30 and the right side at -10.
    anchored_.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchor_min_.y = anchor_max_.y = a;
    size_delta_.y = size;
    anchored_.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  Recalculate();
}

void RectTransform::GetLocalCorners(Vec3 c[4]) const {
  Rect r = rect_;
  c[0] = {r.xMin(), r.yMin(), 0};
  c[1] = {r.xMin(), r.yMax(), 0};
  c[2] = {r.xMax(), r.yMax(), 0};
  c[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vec3 c[4]) const {
  GetLocalCorners(c);
  Affine2D m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) c[i] = m.Apply(c[i]);
}

// Runs the placement formula backwards to find the anchored position; Recalculate then arrives at
// the same x and y, while z is kept from p.
void RectTransform::SetLocalPosition(Vec3 p) {
  Rect pr = ParentRectValue();
  Vec2 amin{pr.x + anchor_min_.x * pr.width, pr.y + anchor_min_.y * pr.height};
  Vec2 amax{pr.x + anchor_max_.x * pr.width, pr.y + anchor_max_.y * pr.height};
  Vec2 reference{amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
  anchored_ = p.xy() - reference;
  local_position_ = p;
  Recalculate();
}

void RectTransform::OnTransformParentChanged() { Recalculate(); }

void RectTransform::CopyFrom(const Transform& other) {
  Transform::CopyFrom(other);
  if (auto* rt = dynamic_cast<const RectTransform*>(&other)) {
    anchor_min_ = rt->anchor_min_;
    anchor_max_ = rt->anchor_max_;
    anchored_ = rt->anchored_;
    size_delta_ = rt->size_delta_;
    pivot_ = rt->pivot_;
    Recalculate();
  } else {
    // Keep where the plain transform was: its local position becomes the anchored position.
    SetLocalPosition(other.localPosition());
  }
  // Recalculate returns early when the copied values give the same rectangle, so the version and
  // the children are updated here regardless.
  rect_version_++;
  if (game_object_)
    for (auto& child : game_object_->children())
      if (auto* rt = dynamic_cast<RectTransform*>(child->transform())) rt->Recalculate();
}

}  // namespace eng
