#pragma once
// The UI renderer: turns the canvases and world drawables into a draw list, in drawing order.
//
// Order: every enabled camera by depth (its clear, then its camera canvases, world canvases and
// world renderers, sorted by sorting layer, sorting order and distance), then the overlay canvases
// (and camera canvases without a camera) by sorting order. Inside a canvas graphics draw in
// hierarchy order (parents before children, siblings in order); nested canvases that override
// sorting are sorted as canvases of their own. Raycasts walk the same order from the front.
#include "engine/ui/draw_list.h"

namespace eng {

class UIRenderer {
 public:
  // Runs the pending canvas update, then fills `out` for the current screen size.
  static void Build(DrawList& out);
};

}  // namespace eng
