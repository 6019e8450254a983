#include "app/essential_assets.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/SaveSettings.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "TolvanPlugins/ValkoLocalization/LoadCSVLoader.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationPrefs.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/font.h"
#include "engine/window/window.h"

namespace app {
namespace {

// Keeps the console quiet while the assets are read: the loaders' own lines would only repeat, less
// clearly, what the one message says.
class QuietConsole {
 public:
  QuietConsole() : was_(eng::Log::Console()) { eng::Log::SetConsole(false); }
  ~QuietConsole() { eng::Log::SetConsole(was_); }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  bool was_;
};

std::string Missing(const std::string& what) { return what + " is missing from " + eng::Resources::Root().string(); }
std::string Damaged(const std::string& what, const std::string& why) { return what + " is damaged: " + why; }

void CheckLevelDatabase(std::vector<std::string>& problems) {
  const std::string what = std::string("the level database (") + BBDDManager::prefsPathFromResources + ")";
  if (!eng::Resources::Exists(BBDDManager::prefsPathFromResources)) return problems.push_back(Missing(what));
  const auto text = eng::Resources::LoadText(BBDDManager::prefsPathFromResources);
  if (!text) return problems.push_back(Damaged(what, "it cannot be read"));
  if (std::string why = BBDDManager::Unplayable(*text); !why.empty()) problems.push_back(Damaged(what, why));
}

void CheckFont(std::vector<std::string>& problems) {
  const std::string what = std::string("the interface font (fonts/") + eng::Fonts::kDefault + ".ttf)";
  if (!eng::Fonts::Exists(eng::Fonts::kDefault)) {
    std::error_code ec;
    const bool there = std::filesystem::exists(eng::Fonts::PathOf(eng::Fonts::kDefault), ec);
    return problems.push_back(there ? Damaged(what, "it cannot be read as a font") : Missing(what));
  }
  // A font file cut short may still open; its glyphs then have no shape.
  const eng::FontMetrics& font = eng::Fonts::Default();
  for (char32_t letter : {U'A', U'a', U'0'})
    if (!font.HasGlyph(letter) || font.Glyph(letter, 40).advance <= 0)
      return problems.push_back(Damaged(what, "it has no usable letters"));
}

void CheckStringTables(std::vector<std::string>& problems) {
  // The tables the localization settings name (the standard ones when they name none or cannot be read).
  const auto prefs = eng::Resources::Load<LocalizationPrefs>(LocalizationPrefs::prefsPathFromResources);
  const std::string names[] = {prefs && !prefs->LocalizationCSV.empty() ? prefs->LocalizationCSV : Localization::path_Resources,
                               prefs && !prefs->LocalizationCSV_Child.empty() ? prefs->LocalizationCSV_Child
                                                                              : Localization::path_Child_Resources};
  for (const std::string& name : names) {
    const std::string what = "the string table (" + name + ")";
    if (!eng::Resources::Exists(name)) {
      problems.push_back(Missing(what));
      continue;
    }
    const auto text = eng::Resources::LoadText(name);
    if (!text) {
      problems.push_back(Damaged(what, "it cannot be read"));
    } else if (std::string why = LoadCSVLoader::Unusable(*text); !why.empty()) {
      problems.push_back(Damaged(what, why));
    }
  }
}

void CheckSaveSettings(std::vector<std::string>& problems) {
  std::string why;
  SaveSettings::Read(why);
  if (why.empty()) return;
  const std::string what = "the save settings file (" + SaveSettings::AssetName + ")";
  problems.push_back(why == "it is missing" ? Missing(what) : Damaged(what, why));
}

}  // namespace

std::vector<std::string> EssentialAssetProblems() {
  QuietConsole quiet;
  std::vector<std::string> problems;
  CheckLevelDatabase(problems);
  CheckFont(problems);
  CheckStringTables(problems);
  CheckSaveSettings(problems);
  // What was read here is read again, fresh, by the game's own start.
  eng::Resources::ClearCache();
  return problems;
}

std::string EssentialAssetsMessage(const std::vector<std::string>& problems) {
  if (problems.empty()) return {};
  std::string list;
  for (size_t i = 0; i < problems.size(); ++i) list += (i == 0 ? "" : "; ") + problems[i];
  return "The game cannot start: " + list + ". Reinstall the game.";
}

void ReportStartupFailure(const std::string& message, bool window) {
  std::fprintf(stderr, "wordgame: %s\n", message.c_str());
  std::fflush(stderr);
  // A message box needs no window of the game; without a display it fails and stderr has said it.
  // Titled with the game's name, as its window is.
  if (window) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, eng::WindowOptions{}.title.c_str(), message.c_str(), nullptr);
}

}  // namespace app
