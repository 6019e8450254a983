#pragma once
// The windowed loop: runs the game in a real window until it closes.
#include "app/options.h"

namespace eng {
class Engine;
}

namespace app {

// Returns the exit code, or -1 when no window can be opened (the caller then runs headless).
int RunWindowed(eng::Engine& engine, const Options& options);

}  // namespace app
