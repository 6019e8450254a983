#pragma once
// The --screenshot option: the current frame of the UI as a PNG file.
#include <string>

namespace app {

// Draws the current frame offscreen at the screen's size and writes it to `path`. On failure the
// reason goes to stderr and the result is false.
bool WriteScreenshot(const std::string& path);

}  // namespace app
