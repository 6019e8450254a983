#pragma once
// What the game cannot be played without: the level database (Play would do nothing), the interface
// font (no screen would show a text), the two string tables (every screen would show raw keys) and
// the save settings (no progress could be read or kept). Each is checked by its content, not only by
// its name: when one is missing or damaged the run stops at once with one message naming it, rather
// than starting a game that cannot be played.
#include <string>
#include <vector>

namespace app {

// What is wrong with the essential assets, one text each, naming the asset for a person ("the level
// database (BBDD/BBDD) is missing from DIR", "the save settings (SaveSettings) are damaged: ...");
// empty when every one can serve. Logs nothing.
std::vector<std::string> EssentialAssetProblems();

// The message for the problems (empty when there is none).
std::string EssentialAssetsMessage(const std::vector<std::string>& problems);

// Says the message on stderr and, when `window` is set and a display is there, in a plain message box.
void ReportStartupFailure(const std::string& message, bool window);

}  // namespace app
