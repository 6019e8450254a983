#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"

#include <limits>

#include "engine/core/json_limits.h"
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
  // Read wide, so that a number beyond 32 bits is seen rather than wrapped; the warnings still name
  // the key's own kind.
  int64_t value = 0;
  bool readable = false;
  {
    rc_detail::ReportedKind kind(rc_detail::Kind<int32_t>::name);
    const int failuresBefore = rc_detail::FailureCount();
    value = GetValue<int64_t>(key);
    readable = rc_detail::FailureCount() == failuresBefore;
  }
  if (readable && value >= 0 && value <= std::numeric_limits<int32_t>::max()) return static_cast<int32_t>(value);
  const std::optional<int32_t> fallback = LocalDefaultInt32(key);
  if (readable && fallback && *fallback == value) return *fallback;  // the authored default itself
  Trace::LogWarning("RC: " + key + " = " + (readable ? std::to_string(value) : std::string("(unreadable)")) +
                    " is not a valid amount; the local default " + std::to_string(fallback.value_or(0)) + " is used");
  return fallback.value_or(0);
}

std::string RemoteConfigManager::LocalDefaultText(const std::string& key) {
  if (!mySettings) return {};
  auto it = mySettings->DefaultsDictionary.find(key);
  return it == mySettings->DefaultsDictionary.end() ? std::string() : it->second.StringValue;
}

std::optional<nlohmann::json> RemoteConfigManager::ParseRecordText(const std::string& text, std::string* error) {
  auto parsed = eng::ParseJsonWithin(text, error);
  if (parsed && !parsed->is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  return parsed;
}

bool RemoteConfigManager::IsBlank(const std::string& text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

std::optional<nlohmann::json> RemoteConfigManager::ObjectOrShipped(const std::string& key, const std::string& text) {
  std::string error;
  if (auto parsed = ParseRecordText(text, &error)) return parsed;
  if (key == "INTERSTITIAL_CHECKS") Trace::LogError("InterstitialCheck is not deserializable! " + error);
  const std::string shipped = LocalDefaultText(key);
  if (shipped == text) return std::nullopt;
  return ParseRecordText(shipped, &error);
}

void RemoteConfigManager::ReportUnreadable(const std::string& key, const std::string& error) {
  Trace::LogWarning("RC: " + key + " is not a valid record (" + error + "); the shipped default is used");
}
