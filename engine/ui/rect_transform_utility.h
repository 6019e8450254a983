#pragma once
// Conversions between screen points and interface rectangles. A null camera means a screen-space
// overlay canvas, whose world positions are screen pixels.
#include "engine/core/math.h"

namespace eng {

class Camera;
class RectTransform;

struct RectTransformUtility {
  static Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world);
  // The point of the rectangle's plane under a screen point, in world space.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vec2 screenPoint, const Camera* camera,
                                                 Vec3& world);
  // The same point in the rectangle's own space.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screenPoint, const Camera* camera,
                                                 Vec2& local);
  // Whether a screen point lies inside the rectangle (rotation and scale taken into account).
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screenPoint, const Camera* camera);
};

}  // namespace eng
