/*
 * Takes the frame the draw list renderer draws and hands it on as a texture, a cut-out or a file.
 * ReadPixels cuts from the opaque picture CaptureScreenshotAsTexture returns, and widens the area
 * to whole pixels.
 */
#include "engine/render/screen_capture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list_renderer.h"

namespace eng {

Texture2D ScreenCapture::CaptureScreenshotAsTexture() {
  Texture2D frame = DrawListRenderer::RenderFrame();
  for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
  return frame;
}

Texture2D ScreenCapture::ReadPixels(const Rect& area) {
  Texture2D frame = CaptureScreenshotAsTexture();
  int x0 = std::max(0, static_cast<int>(std::floor(area.xMin())));
  int y0 = std::max(0, static_cast<int>(std::floor(area.yMin())));
  int x1 = std::min(frame.width, static_cast<int>(std::ceil(area.xMax())));
  int y1 = std::min(frame.height, static_cast<int>(std::ceil(area.yMax())));
  if (x1 <= x0 || y1 <= y0) return Texture2D();
  Texture2D out(x1 - x0, y1 - y0);
  // With a frame 100 high and an area from y = 10 to 30, output row 0 comes from frame row 70 and
  // row 19 from row 89.
  for (int y = 0; y < out.height; ++y) {
    // Rows of a picture run top to bottom; the area's y runs up from the bottom of the screen.
    int srcRow = frame.height - 1 - (y1 - 1 - y);
    std::copy_n(frame.Row(srcRow) + x0 * 4, out.width * 4, out.Row(y));
  }
  return out;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path, std::string* error) {
  return DrawListRenderer::WriteFrame(path, error);
}

}  // namespace eng
