#pragma once
// What the game cannot be played without: the level database (Play would do nothing) and the
// interface font (no screen would show a text). When one is missing the run stops at once with one
// message naming what is missing, rather than starting a game that cannot be played.
#include <string>
#include <vector>

namespace app {

// The essential assets missing from the resources, each named for a person ("the level database
// (BBDD/BBDD)"); empty when all are there.
std::vector<std::string> MissingEssentialAssets();

// The message for the missing assets (empty when none is missing).
std::string MissingAssetsMessage(const std::vector<std::string>& missing);

// Says the message on stderr and, when `window` is set and a display is there, in a plain message box.
void ReportStartupFailure(const std::string& message, bool window);

}  // namespace app
