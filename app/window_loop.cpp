#include "app/window_loop.h"

namespace app {

// Placeholder until the window backend lands: no window, so the game runs headless.
int RunWindowed(eng::Engine&, const Options&) { return -1; }

}  // namespace app
