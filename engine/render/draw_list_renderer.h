#pragma once
// Draws the UI renderer's draw list (engine/ui/draw_list.h) with a Painter: the window's frame, an
// offscreen picture, a screenshot.
#include "engine/render/texture2d.h"
#include "engine/render/painter.h"
#include "engine/ui/draw_list.h"

namespace eng {

class DrawListRenderer {
 public:
  // Draws every command in order. The list's space (its width x height, y up) is stretched over
  // the painter's whole target; the painter's view is left in screen space afterwards.
  static void Draw(const DrawList& list, Painter& painter);

  // Builds the frame of the current UI (eng::UIRenderer) and draws it into a new picture of the
  // screen's size (headless screenshots, "share.png", tests). Black where nothing is drawn.
  static Texture2D RenderFrame();
  // RenderFrame into a PNG file; false (and logged) when the picture cannot be made or written.
  static bool WriteFrame(const std::string& path, std::string* error = nullptr);
};

}  // namespace eng
