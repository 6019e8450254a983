#include "TolvanPlugins/Ads/Core/InterstitialChecks.h"

#include <cctype>
#include <climits>
#include <string_view>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"

namespace {

const char* const kNoTable = "INTERSTITIAL_CHECKS is not Deserializable!";

// A whole number in 32 bits, blanks around it allowed.
std::optional<int> WholeNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

InterstitialChecks_RC::InterstitialChecks_RC(std::optional<nlohmann::json> table) {
  if (table && table->is_object()) intCheckDic = std::move(table);
}

std::optional<InterstitialChecks_RC::MinVideo> InterstitialChecks_RC::ReadValue(const std::string& key,
                                                                               const nlohmann::json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                                   : value.get<int64_t>() < INT_MIN || value.get<int64_t>() > INT_MAX)
      return std::nullopt;
    int n = value.get<int>();
    return MinVideo{n, n};
  }
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  for (char separator : {',', ';', '|', '/', '.'}) {
    size_t at = text.find(separator);
    if (at == std::string::npos) continue;
    std::string_view rest(text);
    rest.remove_prefix(at + 1);
    size_t end = rest.find(separator);
    if (end != std::string_view::npos) rest = rest.substr(0, end);  // parts after the second are ignored
    auto min = WholeNumber(std::string_view(text).substr(0, at));
    auto video = WholeNumber(rest);
    if (!min) Trace::LogError("INTERSTITIAL_CHECKS key " + key + " ERROR => value before the separator is not a number");
    if (!video) Trace::LogError("INTERSTITIAL_CHECKS key " + key + " ERROR => value after the separator is not a number");
    return MinVideo{min.value_or(-1), video.value_or(-1)};
  }
  auto min = WholeNumber(text);
  if (!min) Trace::LogError("INTERSTITIAL_CHECKS key " + key + " ERROR => it is not a number");
  return MinVideo{min.value_or(-1), -1};
}

bool InterstitialChecks_RC::Holds(const std::string& key) const { return intCheckDic && intCheckDic->contains(key); }

InterstitialChecks_RC::MinVideo InterstitialChecks_RC::GetInterstitialCheckMin(const std::string& key) const {
  if (!intCheckDic) {
    Trace::LogError(kNoTable);
    return {-1, -1};
  }
  const std::string noDefault = "INTERSTITIAL_CHECKS error: DEFAULT and " + key + " not found, returning -1!";
  auto it = intCheckDic->find(key);
  if (it == intCheckDic->end()) {
    Trace::LogWarning("INTERSTITIAL_CHECKS error: " + key + " not found, returning Default!");
    Trace::LogError(noDefault);
    return {-1, -1};
  }
  auto pair = ReadValue(key, *it);
  if (!pair) {
    Trace::LogError("INTERSTITIAL_CHECKS error: " + key + " is not integer, returning default");
    Trace::LogError(noDefault);
    return {-1, -1};
  }
  return *pair;
}

bool InterstitialChecks_RC::IsInterstitialCheckKey(const std::string& key) const {
  if (!intCheckDic) {
    Trace::LogError(kNoTable);
    return false;
  }
  return Holds(key);
}

bool InterstitialChecks_RC::IsInterstitialCheckKey_All(const std::string& key) const {
  if (Holds(key)) return true;
  size_t at = key.find('_');
  if (at == std::string::npos || at == 0) return false;
  auto replaceAll = [&key](const std::string& part) {
    if (part.empty()) return key;
    std::string out;
    size_t from = 0;
    for (size_t hit; (hit = key.find(part, from)) != std::string::npos; from = hit + part.size()) {
      out.append(key, from, hit - from);
      out += "ALL";
    }
    out.append(key, from, std::string::npos);
    return out;
  };
  return Holds(replaceAll(key.substr(0, at))) || Holds(replaceAll(key.substr(at + 1)));
}

bool InterstitialChecks_RC::IsInterstitialCheckAnyKey() const { return intCheckDic && !intCheckDic->empty(); }

int InterstitialChecks_RC::GetMinInterstitialCheckMin() const {
  if (!intCheckDic) {
    Trace::LogError(kNoTable);
    return -1;
  }
  int lowest = INT_MAX;
  for (auto& [key, value] : intCheckDic->items()) {
    auto pair = ReadValue(key, value);
    if (pair && pair->first >= 0 && pair->first < lowest) lowest = pair->first;
  }
  return lowest;
}

std::pair<bool, bool> InterstitialChecks_RC::HasToPreload(int levelID) const {
  if (!intCheckDic) {
    Trace::LogError(kNoTable);
    return {false, false};
  }
  bool needStatic = false, needVideo = false;
  for (auto& [key, value] : intCheckDic->items()) {
    auto pair = ReadValue(key, value);
    if (!pair || pair->first < 0) continue;
    const auto [min, video] = *pair;
    for (int level : {levelID, levelID + 1}) {
      if (level < min) continue;
      if (video < 0 || level < video) needStatic = true;
      else needVideo = true;
      break;
    }
  }
  return {needStatic, needVideo};
}
