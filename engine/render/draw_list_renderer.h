#pragma once
// Draws the UI renderer's draw list (engine/ui/draw_list.h) with a Painter: the window's frame, an
// offscreen picture, a screenshot.
#include <functional>
#include <string>

#include "engine/render/texture2d.h"
#include "engine/render/painter.h"
#include "engine/ui/draw_list.h"

namespace eng {

class DrawListRenderer {
 public:
  // Draws every command in order. The list's space (its width x height, y up) is stretched over
  // the painter's whole target; the painter's view is left in screen space afterwards.
  static void Draw(const DrawList& list, Painter& painter);
  // Draws the list as the window shows it: the painter's target is the whole window
  // (Screen::windowWidth x windowHeight), the list goes to the screen's area of it
  // (Screen::windowArea) and nothing of it outside; around the area the backdrop is drawn.
  static void DrawInWindow(const DrawList& list, Painter& painter);
  // The backdrop around the screen's area: the sprite the source names (covering the window, its
  // proportions kept, dimmed), or plain dark when it names none. The reset registry clears it.
  static void SetBackdropSource(std::function<std::string()> spriteKey);
  static constexpr Color kBackdropColor{0.07f, 0.08f, 0.10f, 1};

  // Builds the frame of the current UI (eng::UIRenderer) and draws it into a new picture of the
  // screen's size (headless screenshots, "share.png", tests). Black where nothing is drawn.
  static Texture2D RenderFrame();
  // RenderFrame into a PNG file; false (and logged) when the picture cannot be made or written.
  static bool WriteFrame(const std::string& path, std::string* error = nullptr);
  // The same for the whole window as DrawInWindow shows it (the gallery, --screenshot): equal to
  // RenderFrame while the window is the screen.
  static Texture2D RenderWindowFrame();
  static bool WriteWindowFrame(const std::string& path, std::string* error = nullptr);
};

}  // namespace eng
