#pragma once
// Where an element shows on the screen, for tests that check that parts of a screen keep apart:
// the rectangle it covers, and the box of a label's drawn glyphs (what a player reads).
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ui_test {

// The screen rectangle an element's rectangle covers (y up).
inline eng::Rect ScreenRect(const eng::GameObject* g) {
  eng::Vec3 c[4];
  static_cast<const eng::RectTransform*>(g->transform())->GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// The screen rectangle of a label's drawn glyphs, as laid out for its rectangle now.
inline eng::Rect InkRect(eng::Text& text) {
  const eng::Rect ink = text.cachedTextGenerator().rectExtents();
  const float unit = 1.0f / text.pixelsPerUnit();
  const eng::Vec3 a = text.transform()->TransformPoint({ink.xMin() * unit, ink.yMin() * unit, 0});
  const eng::Vec3 b = text.transform()->TransformPoint({ink.xMax() * unit, ink.yMax() * unit, 0});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace ui_test
