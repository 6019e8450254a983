#include "app/essential_assets.h"

#include <SDL.h>

#include <cstdio>

#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/resources.h"
#include "engine/render/font.h"
#include "engine/window/window.h"

namespace app {

std::vector<std::string> MissingEssentialAssets() {
  std::vector<std::string> missing;
  if (!eng::Resources::Exists(BBDDManager::prefsPathFromResources))
    missing.push_back(std::string("the level database (") + BBDDManager::prefsPathFromResources + ")");
  if (!eng::Fonts::Exists(eng::Fonts::kDefault))
    missing.push_back(std::string("the interface font (fonts/") + eng::Fonts::kDefault + ".ttf)");
  return missing;
}

std::string MissingAssetsMessage(const std::vector<std::string>& missing) {
  if (missing.empty()) return {};
  std::string list;
  for (size_t i = 0; i < missing.size(); ++i) list += (i == 0 ? "" : (i + 1 == missing.size() ? " and " : ", ")) + missing[i];
  return "The game cannot start: " + list + (missing.size() == 1 ? " is" : " are") + " missing from " +
         eng::Resources::Root().string() + ". Reinstall the game.";
}

void ReportStartupFailure(const std::string& message, bool window) {
  std::fprintf(stderr, "wordgame: %s\n", message.c_str());
  std::fflush(stderr);
  // A message box needs no window of the game; without a display it fails and stderr has said it.
  // Titled with the game's name, as its window is.
  if (window) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, eng::WindowOptions{}.title.c_str(), message.c_str(), nullptr);
}

}  // namespace app
