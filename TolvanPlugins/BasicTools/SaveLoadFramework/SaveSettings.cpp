/*
 * Supplies the key and IV of the save cipher, read at first use and then cached. Current() calls
 * Read(), which takes the asset, lays the environment values over it and has Problem() check the
 * combination. An unusable result is logged and cached as nothing, so callers get no settings
 * until Override() or an engine reset.
 */
#include "TolvanPlugins/BasicTools/SaveLoadFramework/SaveSettings.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"

namespace {

struct State {
  // Kept apart from `settings` so that a failed read is remembered too, not just a good one.
  bool loaded = false;
  std::optional<SaveSettings> settings;
};

State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool g_reset = eng::OnReset([] { S() = State{}; });

}  // namespace

std::string SaveSettings::Problem(const SaveSettings& s) {
  if (s.Key.size() != 16 && s.Key.size() != 24 && s.Key.size() != 32)
    return "the save key must be 32 ASCII characters (it has " + std::to_string(s.Key.size()) + ")";
  for (unsigned char c : s.Key)
    if (c < 0x20 || c > 0x7e) return "the save key must be printable ASCII characters";
  if (s.IV.size() != 16) return "the save IV must be 16 digits (it has " + std::to_string(s.IV.size()) + ")";
  for (unsigned char c : s.IV)
    if (!std::isdigit(c)) return "the save IV must be 16 decimal digits";
  return {};
}

SaveSettings SaveSettings::Read(std::string& problem) {
  SaveSettings settings;
  const auto asset = eng::Resources::Load<SaveSettings>(AssetName);
  if (asset) settings = *asset;
  // A variable that is set but empty leaves the asset's value in place. Key and IV are overridden
  // independently.
  if (const char* key = std::getenv("WORDGAME_SAVE_KEY"); key && *key) settings.Key = key;
  if (const char* iv = std::getenv("WORDGAME_SAVE_IV"); iv && *iv) settings.IV = iv;
  problem = Problem(settings);
  // Values from the environment stand in for a missing or unreadable asset.
  if (!problem.empty() && !asset)
    problem = eng::Resources::Exists(AssetName) ? "it cannot be read as a settings asset" : "it is missing";
  return settings;
}

const std::optional<SaveSettings>& SaveSettings::Current() {
  State& s = S();
  if (s.loaded) return s.settings;
  // Marks the attempt, not its success, so a bad asset is neither read nor logged again on each
  // call.
  s.loaded = true;
  std::string problem;
  SaveSettings settings = Read(problem);
  if (!problem.empty()) {
    eng::Log::Error("DATA: the save settings \"" + AssetName + "\" are not usable: " + problem +
                    "; saves are neither read nor written");
    s.settings.reset();
  } else {
    s.settings = std::move(settings);
  }
  return s.settings;
}

void SaveSettings::Override(std::optional<SaveSettings> settings) {
  // Stops Current() from reading the asset later, even when the override is nothing.
  S().loaded = true;
  S().settings = std::move(settings);
}
