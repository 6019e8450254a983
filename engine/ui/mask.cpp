/*
 * Decides whether a pointer position may hit what a mask covers. A disabled mask filters nothing
 * and accepts the point; RectMask2D measures in its own local space, so padding applies before
 * scale or rotation.
 */
#include "engine/ui/mask.h"

#include "engine/ui/rect_transform_utility.h"

namespace eng {

bool Mask::IsRaycastLocationValid(Vec2 sp, Camera* cam) const {
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), sp, cam);
}

Rect RectMask2D::canvasRect() const {
  auto* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  // Padding (10, 0, 20, 0) turns x -50, width 100 into x -40, width 70.
  return {r.x + padding_.x, r.y + padding_.y, r.width - padding_.x - padding_.z, r.height - padding_.y - padding_.w};
}

bool RectMask2D::IsRaycastLocationValid(Vec2 sp, Camera* cam) const {
  if (!isActiveAndEnabled()) return true;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), sp, cam, local)) return false;
  Rect r = canvasRect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace eng
