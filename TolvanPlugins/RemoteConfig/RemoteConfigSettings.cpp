#include "TolvanPlugins/RemoteConfig/RemoteConfigSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"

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

std::shared_ptr<RemoteConfigSettings> RemoteConfigSettings::Load() {
  auto settings = eng::Resources::Load<RemoteConfigSettings>(prefsPathFromResources);
  if (settings) settings->AddLevelOrderDefaults();
  return settings;
}
