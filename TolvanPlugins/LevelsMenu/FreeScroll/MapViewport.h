#pragma once
// The map's camera, as a content rectangle moving and scaling inside a viewport rectangle.
//
// The map pages are children of `content`; `content` is a child of the viewport (the object this
// component is on, unless `viewport` names another rectangle). The camera has a position and an
// orthographic size in world units, like a 2D orthographic camera over the map: the size is half the
// visible height and the visible width follows the viewport's shape. One world unit is `worldUnit`
// units of the content's own space, so a page 1920 units tall spans 10 world units with the default.
//
// Every change of position or size is applied at once: the content is scaled by
// viewport height / (2 x size x worldUnit) and placed so that the world point at the camera's
// position sits at the viewport's centre. World coordinates of a page are its content coordinates
// divided by worldUnit, whatever the current zoom.
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

class MapViewport : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> viewport;  // the visible rectangle; this object's own when unset
  eng::Ref<eng::RectTransform> content;   // holds the pages
  float worldUnit = 192;                  // content units per world unit

  eng::Vec3 position() const { return position_; }
  void SetPosition(eng::Vec3 p);
  float orthographicSize() const { return size_; }
  // Sizes of 1e-6 or less are raised to it, so the view never collapses or flips.
  void SetOrthographicSize(float size);

  // Bottom-left and top-right corners of the visible world.
  void ViewCorners(eng::Vec2& bottomLeft, eng::Vec2& topRight) const;
  // Half the visible width and height in world units.
  eng::Vec2 HalfView() const;
  // The world point under a screen point (pixels, origin bottom-left); z is kept at 0.
  eng::Vec3 ScreenToWorldPoint(eng::Vec3 screen) const;
  // A rectangle's bottom-left world corner and its size in world units (its own size times its
  // scale within the content).
  eng::Rect WorldRectOf(const eng::RectTransform* rect) const;
  // Where a transform's origin (a rectangle's pivot) lies in the world.
  eng::Vec3 WorldPositionOf(const eng::Transform* t) const;

  // Writes the content's scale and position from the camera (done by every setter).
  void Apply();

  void Awake() override;

 private:
  eng::RectTransform* View() const;
  eng::Vec2 ViewSize() const;

  eng::Vec3 position_;
  float size_ = 5;
};
