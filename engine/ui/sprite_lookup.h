#pragma once
// What interface images need to know of a sprite key: its picture size and nine-slice borders.
#include <string>

#include "engine/core/math.h"

namespace eng::ui {

struct SpriteDims {
  int width = 0, height = 0;
  float border[4] = {0, 0, 0, 0};  // left, bottom, right, top, in picture pixels
  float pixelsPerUnit = 1;         // picture pixels per interface unit
  bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
  Vec2 nativeSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

// The sprite table's entry for a key (an unknown key gives the table's stand-in sprite).
SpriteDims LookupSprite(const std::string& key);

}  // namespace eng::ui
