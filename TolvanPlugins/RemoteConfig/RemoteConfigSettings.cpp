#include "TolvanPlugins/RemoteConfig/RemoteConfigSettings.h"

#include <nlohmann/json.hpp>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace wordgame_embedded {
// The text of resources/RemoteConfigSettings.json at build time (cmake: wg_embed_text).
extern const char ShippedRemoteConfigSettings[];
}  // namespace wordgame_embedded

bool RemoteConfigSettings::AddLevelOrderDefaultsFrom(std::string_view json) {
  auto parsed = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return false;
  for (auto& [key, value] : parsed.items()) {
    if (!value.is_string() || DefaultsDictionary.contains(key)) continue;
    DefaultsDictionary[key] = RC_DefaultsValue(RC_DefaultsValueTypes::String, 0, 0, value.get<std::string>());
  }
  return true;
}

void RemoteConfigSettings::AddLevelOrderDefaults() {
  if (level_order_added_) return;
  level_order_added_ = true;
  auto text = eng::Resources::LoadText(levelOrderDefaultsAsset);
  if (!text) {
    eng::Log::Warning("RC: no " + levelOrderDefaultsAsset + " asset: the level order keys have no local default");
    return;
  }
  if (!AddLevelOrderDefaultsFrom(*text))
    eng::Log::Error("RC: " + levelOrderDefaultsAsset + " is not an object of key -> text; it is ignored");
}

std::string_view RemoteConfigSettings::ShippedText() { return wordgame_embedded::ShippedRemoteConfigSettings; }

const RemoteConfigSettings& RemoteConfigSettings::Shipped() {
  // Parsed once per process: the text is part of the program and never changes.
  static const RemoteConfigSettings shipped = [] {
    RemoteConfigSettings settings;
    std::string error;
    if (!eng::FromJson(std::string(ShippedText()), settings, &error))
      Trace::LogError("RC: the built-in defaults cannot be read (" + error + ")");
    return settings;
  }();
  return shipped;
}

int RemoteConfigSettings::AddShippedDefaults() {
  if (shipped_added_) return 0;
  shipped_added_ = true;
  int added = 0;
  for (auto& [key, value] : Shipped().DefaultsDictionary) {
    if (DefaultsDictionary.contains(key)) continue;
    DefaultsDictionary[key] = value;
    ++added;
  }
  return added;
}

std::shared_ptr<RemoteConfigSettings> RemoteConfigSettings::Complete(std::shared_ptr<RemoteConfigSettings> loaded) {
  if (!loaded) {
    Trace::LogError("RC: RemoteConfigManager cannot load Defaults! The " + prefsPathFromResources +
                    " asset is missing or damaged; the defaults built into the game are used");
    loaded = std::make_shared<RemoteConfigSettings>(Shipped());
  }
  if (const int added = loaded->AddShippedDefaults())
    Trace::LogWarning("RC: " + prefsPathFromResources + " lacks " + std::to_string(added) +
                      " of the shipped keys; their built-in defaults are used");
  loaded->AddLevelOrderDefaults();
  return loaded;
}

std::shared_ptr<RemoteConfigSettings> RemoteConfigSettings::Load() {
  return Complete(eng::Resources::Load<RemoteConfigSettings>(prefsPathFromResources));
}
