#pragma once
// The interstitial table (remote key "INTERSTITIAL_CHECKS"): for each transition between two places
// ("PAUSE_GAMEPLAY": the place left, "_", the place entered; "ALL" stands for any place on either side)
// the lowest progress level that shows an interstitial and the level from which the video one is
// shown instead of the static one.
//
// A value is a whole number n (both levels n) or a text "min" / "min,video" (separators ",", ";",
// "|", "/", "." in that order of preference; a part that is not a whole number counts as -1 and is
// logged). Anything else is not readable. A negative min means never, a negative video means static.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

class InterstitialChecks_RC {
 public:
  // (min, video).
  using MinVideo = std::pair<int, int>;

  InterstitialChecks_RC() = default;
  // The parsed remote value; kept only when it is an object.
  explicit InterstitialChecks_RC(std::optional<nlohmann::json> table);

  // Table key -> raw value; none when the remote value was not an object.
  std::optional<nlohmann::json> intCheckDic;

  // The pair of one table value; none when the value is not readable. Errors name the key.
  static std::optional<MinVideo> ReadValue(const std::string& key, const nlohmann::json& value);

  // (-1, -1) when there is no table, the key is missing or its value is not readable (logged).
  MinVideo GetInterstitialCheckMin(const std::string& key) const;
  bool IsInterstitialCheckKey(const std::string& key) const;
  // The key, or the key with its first or its second place replaced by "ALL".
  bool IsInterstitialCheckKey_All(const std::string& key) const;
  bool IsInterstitialCheckAnyKey() const;
  // The smallest non-negative min of the table (the largest int when none; -1 without a table).
  int GetMinInterstitialCheckMin() const;
  // (a static interstitial will be needed, a video one will be needed) at levelID or the next level.
  std::pair<bool, bool> HasToPreload(int levelID) const;

 private:
  bool Holds(const std::string& key) const;
};
