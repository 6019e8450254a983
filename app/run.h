#pragma once
// Setting up and running the game: the engine, the modules and the scenes, then a loop.
#include "app/options.h"

namespace eng {
class Engine;
}

namespace app {

// Configures paths, seed and scenes on a fresh engine and loads the first scene.
void SetUpGame(eng::Engine& engine, const Options& options);

// Steps a fixed 1/60 s per frame until --frames is reached or the game quits; paced to real time
// when no frame count is given. Returns the exit code.
int RunHeadless(eng::Engine& engine, const Options& options);

// Whether SIGINT, SIGTERM or SIGHUP asked the run to stop; every loop that steps the game ends at the next
// frame and quits as a player's quit does (the profile and the level in play are saved).
bool StopRequested();

// Exit codes of runs that stop before the game starts: a usage error (a bad option, or a data
// folder that cannot be used), missing or damaged essential assets, and a data folder that another
// running game holds.
inline constexpr int kExitUsage = 2;
inline constexpr int kExitMissingAssets = 3;
inline constexpr int kExitAlreadyRunning = 4;

// The whole run as main() does it: window when possible, headless otherwise.
int Run(const Options& options);

}  // namespace app
