/*
 * Scrolls content by changing its anchored position inside a view rectangle. UpdateBounds measures
 * both in the view's space, and CalculateOffset gives the shift that would close a gap at an edge.
 * Drag and wheel handlers move the content at once; LateUpdate then springs it back, applies
 * inertia, derives velocity from dragging and reports changes against the last recorded state.
 * Bounds are cached, so they must be refreshed before they are read.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"

namespace eng {
namespace {

float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Put(Vec2& v, int axis, float x) {
  if (axis == 0) {
    v.x = x;
  } else {
    v.y = x;
  }
}

// Moves towards the target like a critically damped spring, with velocity carried between calls
// through the reference. The polynomial approximates the exponential decay, which keeps long time
// steps stable.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // When the step would pass the target, it lands exactly on it and the velocity becomes zero, so
  // there is no oscillation.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = dt > 0 ? (output - originalTo) / dt : 0;
  }
  return output;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const { return viewport_.get() ? viewport_.get() : rectTransform(); }

void ScrollRect::UpdateBounds() const {
  RectTransform* view = viewRect();
  RectTransform* content = content_.get();
  if (!view) return;
  Rect vr = view->rect();
  view_bounds_ = {vr.min(), vr.max()};
  if (!content) {
    content_bounds_ = {};
    return;
  }
  // The content's corners in the view's space.
  Vec3 corners[4];
  content->GetWorldCorners(corners);
  Affine2D toView = view->worldToLocalMatrix();
  Vec2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 mx{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  for (auto& c : corners) {
    Vec2 p = toView.Apply(c).xy();
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Content smaller than the view counts as filling it, around the content's pivot.
  Vec2 size = mx - mn, center = (mn + mx) * 0.5f;
  Vec2 excess = view_bounds_.size() - size;
  Vec2 pivot = content->pivot();
  // The pivot decides which side the added space goes to. For a view from -100 to 100 and content
  // from -100 to 0 with pivot 0, the excess is 100, the centre moves from -50 to 0 and the left
  // edge stays at -100.
  if (excess.x > 0) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = view_bounds_.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = view_bounds_.size().y;
  }
  content_bounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction needed if the content moved by delta. With a view from -100 to 100 and
// content from -100 to 300, a delta of 30 puts the left edge at -70, so the result is -30.
// Disabled axes stay at zero.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movement_ == MovementType::Unrestricted) return offset;
  Vec2 mn = content_bounds_.min + delta, mx = content_bounds_.max + delta;
  if (horizontal_) {
    if (mn.x > view_bounds_.min.x) {
      offset.x = view_bounds_.min.x - mn.x;
    } else if (mx.x < view_bounds_.max.x) {
      offset.x = view_bounds_.max.x - mx.x;
    }
  }
  if (vertical_) {
    if (mx.y < view_bounds_.max.y) {
      offset.y = view_bounds_.max.y - mx.y;
    } else if (mn.y > view_bounds_.min.y) {
      offset.y = view_bounds_.min.y - mn.y;
    }
  }
  return offset;
}

float ScrollRect::RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // Resistance grows with distance, and the result stays below the view size: 100 units over in a
  // view of 200 give about 43. The sign follows the overshoot.
  return (1 - (1 / ((std::fabs(over) * 0.55f / viewSize) + 1))) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  RectTransform* content = content_.get();
  if (!content) return;
  Vec2 cur = content->anchoredPosition();
  if (!horizontal_) p.x = cur.x;
  if (!vertical_) p.y = cur.y;
  // Bounds are measured again only after a real move, so callers can read them straight
  // afterwards.
  if (!(p == cur)) {
    content->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

float ScrollRect::horizontalNormalizedPosition() const {
  UpdateBounds();
  float hidden = content_bounds_.size().x - view_bounds_.size().x;
  // With nothing hidden there is no range to divide by, so the answer is one of the two ends.
  if (hidden <= 0) return view_bounds_.min.x > content_bounds_.min.x ? 1.0f : 0.0f;
  return (view_bounds_.min.x - content_bounds_.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
  UpdateBounds();
  float hidden = content_bounds_.size().y - view_bounds_.size().y;
  if (hidden <= 0) return view_bounds_.min.y > content_bounds_.min.y ? 1.0f : 0.0f;
  return (view_bounds_.min.y - content_bounds_.min.y) / hidden;
}

void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
  RectTransform* content = content_.get();
  if (!content) return;
  UpdateBounds();
  float hidden = Get(content_bounds_.size(), axis) - Get(view_bounds_.size(), axis);
  // Where the content's lower edge should be: with the view starting at 0, 300 units hidden and a
  // value of 0.5, it is -150. The content is then shifted by the difference from its present edge.
  float minPosition = Get(view_bounds_.min, axis) - value * hidden;
  Vec3 local = content->localPosition();
  float cur = axis == 0 ? local.x : local.y;
  float target = cur + minPosition - Get(content_bounds_.min, axis);
  if (std::fabs(cur - target) > 0.01f) {
    if (axis == 0) {
      local.x = target;
    } else {
      local.y = target;
    }
    content->SetLocalPosition(local);
    // Otherwise leftover inertia would carry the content away from the position just set.
    Put(velocity_, axis, 0);
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  // Pressing stops content that is still gliding, even if no drag follows.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActive() || !content_.get()) return;
  UpdateBounds();
  // Pointer and content starts are recorded together, and OnDrag works from this pair rather than
  // adding up steps, so errors do not accumulate.
  pointer_start_ = {};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), pointer_start_);
  content_start_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != InputButton::Left || !IsActive() || !content_.get()) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local)) return;
  UpdateBounds();
  Vec2 position = content_start_ + (local - pointer_start_);
  Vec2 offset = CalculateOffset(position - content_->anchoredPosition());
  // The position is first corrected fully to the edge; elastic mode then gives part of the
  // overshoot back. Pulling 100 past the edge of a 200-unit view leaves the content about 43 past
  // it.
  position += offset;
  if (movement_ == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view_bounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view_bounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!IsActive() || !content_.get()) return;
  UpdateBounds();
  Vec2 delta = e.scrollDelta;
  delta.y *= -1;  // wheel up shows what is above
  if (vertical_ && !horizontal_) {
    // With a single scrolling axis, the stronger wheel direction drives it, so a sideways wheel
    // can scroll a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = content_->anchoredPosition() + delta * sensitivity_;
  // Only clamped mode is corrected here; elastic content may overshoot and is pulled back in
  // LateUpdate.
  if (movement_ == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
  scrolling_ = true;
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.get();
  if (!content) return;
  UpdateBounds();
  float dt = Time::unscaledDeltaTime();
  Vec2 offset = CalculateOffset({0, 0});
  if (!dragging_ && (!(offset == Vec2{}) || !(velocity_ == Vec2{})) && dt > 0) {
    Vec2 position = content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float off = Get(offset, axis);
      float vel = Get(velocity_, axis);
      if (movement_ == MovementType::Elastic && off != 0) {
        // A wheel step since the last update makes the spring three times slower, so it resists
        // continued scrolling less.
        float smooth = elasticity_ * (scrolling_ ? 3.0f : 1.0f);
        float p = Get(position, axis);
        Put(position, axis, SmoothDamp(p, p + off, vel, smooth, dt));
        if (std::fabs(vel) < 1) vel = 0;
        Put(velocity_, axis, vel);
      } else if (inertia_) {
        // Raising the rate to the elapsed time makes the slowdown independent of frame rate: a
        // rate of 0.25 halves the velocity in half a second. Speeds below 1 are cut to zero, so
        // the glide ends.
        vel *= std::pow(deceleration_, dt);
        if (std::fabs(vel) < 1) vel = 0;
        Put(velocity_, axis, vel);
        Put(position, axis, Get(position, axis) + vel * dt);
      } else {
        Put(velocity_, axis, 0);
      }
    }
    // Inertia may have carried the new position past an edge, so it is checked again before being
    // applied.
    if (movement_ == MovementType::Clamped) {
      Vec2 clampOffset = CalculateOffset(position - content->anchoredPosition());
      position += clampOffset;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia_ && dt > 0) {
    // Must run before prev_position_ is overwritten below. The blend smooths uneven pointer
    // motion: a 0.02 second frame takes over 20% of the new speed, and frames of 0.1 seconds or
    // more take all of it.
    Vec2 now = (content->anchoredPosition() - prev_position_) / dt;
    velocity_ = Vec2::Lerp(velocity_, now, std::min(1.0f, dt * 10));
  }
  if (!has_prev_ || !(view_bounds_ == prev_view_) || !(content_bounds_ == prev_content_) ||
      !(content->anchoredPosition() == prev_position_)) {
    // The first pass only records the state, so listeners hear of changes and not of the initial
    // layout.
    if (has_prev_) onValueChanged.Invoke(normalizedPosition());
    prev_view_ = view_bounds_;
    prev_content_ = content_bounds_;
    prev_position_ = content->anchoredPosition();
    has_prev_ = true;
  }
  scrolling_ = false;
}

}  // namespace eng
