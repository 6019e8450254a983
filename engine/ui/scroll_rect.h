/*
 * Declares a UI behaviour that receives pointer drag and scroll events through five handler
 * interfaces and also gets a LateUpdate call, all sharing one set of fields: content and viewport
 * references, a velocity, drag flags and stored bounds. The plain setters here just store a value
 * and move nothing. The normalised position setters are different: they all go through
 * SetNormalizedPositionAxis, one axis at a time. Disabling the behaviour ends a drag and drops the
 * velocity.
 */
#pragma once
// A scroll view: its content moves inside a viewport when dragged or scrolled, with inertia and an
// elastic or clamped edge. The normalised position is 0 at the left/bottom end and 1 at the
// right/top end of the content.
#include "engine/core/signal.h"
#include "engine/input/event_system.h"
#include "engine/ui/graphic.h"

namespace eng {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  RectTransform* content() const { return content_.get(); }
  // Swaps the reference and nothing else: velocity, drag state and the stored bounds stay as they
  // were for the old content.
  void SetContent(RectTransform* rt) { content_.Reset(rt); }
  // The visible window (this object's rectangle when not set).
  RectTransform* viewport() const { return viewport_.get(); }
  void SetViewport(RectTransform* rt) { viewport_.Reset(rt); }
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType movementType() const { return movement_; }
  void SetMovementType(MovementType m) { movement_ = m; }
  float elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  float decelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float r) { deceleration_ = r; }
  float scrollSensitivity() const { return sensitivity_; }
  void SetScrollSensitivity(float s) { sensitivity_ = s; }
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }

  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  // The axes are applied one after the other, x as axis 0 and then y as axis 1, so the second call
  // runs with the new x already handled.
  void SetNormalizedPosition(Vec2 v) {
    SetNormalizedPositionAxis(v.x, 0);
    SetNormalizedPositionAxis(v.y, 1);
  }
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }

  // Clears the speed but leaves dragging_ alone, so a drag in progress is not cancelled.
  void StopMovement() { velocity_ = {}; }
  // Called with the normalised position whenever the content moved.
  Signal<Vec2> onValueChanged;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 protected:
  void LateUpdate() override;
  // Without this reset a view disabled in mid-drag would come back still marked as dragged and
  // with its old speed.
  void OnDisable() override {
    dragging_ = false;
    velocity_ = {};
  }

 private:
  // A box kept as two corners. With min (0, 0) and max (100, 40) the size is (100, 40) and the
  // centre (50, 20). Equality compares the floats exactly, so even a tiny change counts as
  // different.
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool operator==(const Bounds&) const = default;
  };
  RectTransform* viewRect() const;
  void UpdateBounds() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void SetNormalizedPositionAxis(float value, int axis);
  static float RubberDelta(float overStretching, float viewSize);

  Ref<RectTransform> content_, viewport_;
  bool horizontal_ = true, vertical_ = true;
  MovementType movement_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  float sensitivity_ = 1;
  Vec2 velocity_;
  bool dragging_ = false, scrolling_ = false;
  Vec2 pointer_start_, content_start_;
  // Mutable, so that const members such as UpdateBounds can rewrite them.
  mutable Bounds view_bounds_, content_bounds_;
  Bounds prev_view_, prev_content_;
  Vec2 prev_position_;
  // Starts false because the three prev fields hold nothing but their defaults at construction.
  bool has_prev_ = false;
};

}  // namespace eng
