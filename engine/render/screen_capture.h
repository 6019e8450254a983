#pragma once
// Capturing the drawn frame: the interface as it stands, drawn at the screen's size (the same
// picture the window shows, and available headless). Used by sharing ("share.png") and by
// --screenshot.
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture2d.h"

namespace eng {

class ScreenCapture {
 public:
  // The whole frame, opaque, the size of the screen.
  static Texture2D CaptureScreenshotAsTexture();
  // A rectangle of the frame in screen pixels (origin bottom-left, y up), cut to the screen; an
  // empty picture when nothing of it is on screen.
  static Texture2D ReadPixels(const Rect& area);
  // The whole frame into a PNG file; false (logged) when it cannot be written.
  static bool CaptureScreenshot(const std::string& path, std::string* error = nullptr);
};

}  // namespace eng
