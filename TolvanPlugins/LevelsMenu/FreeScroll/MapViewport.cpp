/*
 * Moves a 2D camera over the map by scaling and shifting the content rectangle, and turns screen
 * points and page rectangles into world coordinates. Both setters store their value and finish in
 * Apply, which rewrites the content from the stored position and size. The conversions read that
 * same state, so pointer positions match the last view applied. Without a view or content Apply
 * changes nothing, and the stored values wait for its next call.
 */
#include "TolvanPlugins/LevelsMenu/FreeScroll/MapViewport.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_components.h"

void MapViewport::Awake() { Apply(); }

eng::RectTransform* MapViewport::View() const {
  if (viewport) return viewport.get();
  return dynamic_cast<eng::RectTransform*>(transform());
}

eng::Vec2 MapViewport::ViewSize() const {
  auto* v = View();
  return v ? v->size() : eng::Vec2{1, 1};
}

void MapViewport::SetPosition(eng::Vec3 p) {
  position_ = p;
  Apply();
}

void MapViewport::SetOrthographicSize(float size) {
  size_ = size > 1e-6f ? size : 1e-6f;
  Apply();
}

eng::Vec2 MapViewport::HalfView() const {
  const eng::Vec2 view = ViewSize();
  const float aspect = view.y > 0 ? view.x / view.y : 1;
  return {size_ * aspect, size_};
}

void MapViewport::ViewCorners(eng::Vec2& bottomLeft, eng::Vec2& topRight) const {
  const eng::Vec2 half = HalfView();
  bottomLeft = position_.xy() - half;
  topRight = position_.xy() + half;
}

eng::Vec3 MapViewport::ScreenToWorldPoint(eng::Vec3 screen) const {
  auto* v = View();
  if (!v) return position_;
  auto* canvas = eng::ui::NearestCanvas(gameObject());
  const eng::Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
  eng::Vec2 local;
  if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(v, {screen.x, screen.y}, cam, local))
    return {position_.x, position_.y, 0};
  const eng::Vec2 view = ViewSize();
  const float worldPerUnit = view.y > 0 ? 2 * size_ / view.y : 0;
  // The local point counts from the rectangle's pivot, so subtracting the centre makes it an
  // offset from the camera. With a view 1000 high and size 5, one unit is 0.01 world units, and a
  // point 300 above the centre lies 3 above the camera.
  const eng::Vec2 world = position_.xy() + (local - v->rect().center()) * worldPerUnit;
  return {world.x, world.y, 0};
}

eng::Rect MapViewport::WorldRectOf(const eng::RectTransform* rect) const {
  if (!rect || !content || worldUnit <= 0) return {};
  eng::Vec3 corners[4];
  rect->GetWorldCorners(corners);
  const eng::Vec3 bl = content->InverseTransformPoint(corners[0]);
  const eng::Vec3 tr = content->InverseTransformPoint(corners[2]);
  return {bl.x / worldUnit, bl.y / worldUnit, (tr.x - bl.x) / worldUnit, (tr.y - bl.y) / worldUnit};
}

eng::Vec3 MapViewport::WorldPositionOf(const eng::Transform* t) const {
  if (!t || !content || worldUnit <= 0) return {};
  const eng::Vec3 p = content->InverseTransformPoint(t->position());
  return {p.x / worldUnit, p.y / worldUnit, 0};
}

void MapViewport::Apply() {
  auto* v = View();
  if (!v || !content || worldUnit <= 0) return;
  // A view 1920 high with size 5 and worldUnit 192 gives 1920 / 1920 = 1; size 2.5 gives 2, so
  // halving the size doubles the map on screen.
  const float scale = ViewSize().y / (2 * size_ * worldUnit);
  const eng::Vec2 centre = v->rect().center();
  const eng::Vec3 old = content->localPosition();
  content->SetLocalScale({scale, scale, 1});
  content->SetLocalPosition(
      {centre.x - scale * position_.x * worldUnit, centre.y - scale * position_.y * worldUnit, old.z});
}
