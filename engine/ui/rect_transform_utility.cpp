/*
 * Maps screen points onto rectangles in a chain: the containment test asks for the local point,
 * which in turn asks for the world point. A false result from one step is passed up, and the
 * output argument is then left unwritten.
 */
#include "engine/ui/rect_transform_utility.h"

#include "engine/screen/camera.h"
#include "engine/ui/rect_transform.h"

namespace eng {

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vec3 world) {
  return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 sp, const Camera* camera,
                                                              Vec3& world) {
  if (!rect) return false;
  float z = rect->position().z;
  if (!camera) {
    world = {sp.x, sp.y, z};
    return true;
  }
  // The depth handed to the camera is the z distance from it to the rectangle's pivot, so the
  // rectangle is treated as a plane of constant z.
  world = camera->ScreenToWorldPoint({sp.x, sp.y, z - camera->transform()->position().z});
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 sp, const Camera* camera,
                                                              Vec2& local) {
  Vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, sp, camera, world)) return false;
  Affine2D m = rect->localToWorldMatrix();
  // A zero determinant means the matrix has no inverse.
  float det = m.a * m.d - m.b * m.c;
  if (std::fabs(det) < 1e-12f) return false;  // scaled to nothing
  local = m.Inverse().Apply(world).xy();
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vec2 sp, const Camera* camera) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, sp, camera, local)) return false;
  Rect r = rect->rect();
  // Points exactly on an edge count as inside.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace eng
