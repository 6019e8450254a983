#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"

#include <limits>

#include "engine/core/reset.h"
#include "engine/core/utf8.h"

std::shared_ptr<void> RemoteConfigManager::_smartRewardedVideoRCSettings, RemoteConfigManager::_preloads,
    RemoteConfigManager::_rate, RemoteConfigManager::_adKeys, RemoteConfigManager::rouletteData,
    RemoteConfigManager::calendarSettings, RemoteConfigManager::rotatoryHint, RemoteConfigManager::_nots,
    RemoteConfigManager::_intChecks, RemoteConfigManager::appMaxAd, RemoteConfigManager::timeReg,
    RemoteConfigManager::locData, RemoteConfigManager::cmpData, RemoteConfigManager::splash,
    RemoteConfigManager::analsSesson;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] { RemoteConfigManager::ResetCaches(); });
}  // namespace

void RemoteConfigManager::ResetCaches() {
  for (auto* cache : {&_smartRewardedVideoRCSettings, &_preloads, &_rate, &_adKeys, &rouletteData, &calendarSettings,
                      &rotatoryHint, &_nots, &_intChecks, &appMaxAd, &timeReg, &locData, &cmpData, &splash,
                      &analsSesson})
    cache->reset();
}

std::string RemoteConfigManager::Get_INIHINTS_LEVELS_(const std::string& languageCode) {
  return GetValue<std::string>("INIHINTS_LEVELS_" + eng::utf8::ToUpper(languageCode));
}

int32_t RemoteConfigManager::EconomyAmount(const std::string& key) {
  const int64_t value = GetValue<int64_t>(key);
  if (value >= 0 && value <= std::numeric_limits<int32_t>::max()) return static_cast<int32_t>(value);
  const std::optional<int32_t> fallback = LocalDefaultInt32(key);
  if (fallback && *fallback == value) return *fallback;  // the authored default itself
  Trace::LogWarning("RC: " + key + " = " + std::to_string(value) + " is not a valid amount; the local default " +
                    std::to_string(fallback.value_or(0)) + " is used");
  return fallback.value_or(0);
}

bool RemoteConfigManager::IsBlank(const std::string& text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

void RemoteConfigManager::ReportUnreadable(const std::string& key, const std::string& error) {
  Trace::LogError("RC: " + key + " is not a valid record (" + error + "); its defaults are used");
}
