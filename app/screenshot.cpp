/*
 * Wraps the renderer's frame writer for --screenshot; RunHeadless calls it before NotifyQuit and
 * turns false into exit code 1.
 */
#include "app/screenshot.h"

#include <cstdio>

#include "engine/render/draw_list_renderer.h"

namespace app {

bool WriteScreenshot(const std::string& path) {
  std::string error;
  if (eng::DrawListRenderer::WriteWindowFrame(path, &error)) return true;
  std::fprintf(stderr, "wordgame: --screenshot %s: %s\n", path.c_str(), error.c_str());
  return false;
}

}  // namespace app
