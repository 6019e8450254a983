#pragma once
// The remote record "ANALYTICS_SESSION": play-time marks (whole minutes) and launch counts that send
// the session events.
#include <optional>
#include <string>
#include <vector>

class AnalyticsSessionRCSettings {
 public:
  static inline const std::string RC_KEY = "ANALYTICS_SESSION";

  std::string sessionTime = "5,10,15,20";
  std::string sessionAmount = "3,5,7,10";

  // The parsed lists, parsed on first read and kept (an error is logged when a list cannot be had).
  const std::vector<int>& SessionTime();
  const std::vector<int>& SessionAmount();

  // Splits at the first of ",", ";", "|", "." that the text holds (else ","); a piece that is not a
  // whole number reads 0; a negative number ends the parse with an error (the rest stays 0).
  static std::optional<std::vector<int>> parseArray(const std::string& text);

  template <class V>
  void Fields(V& v) {
    v("sessionTime", sessionTime);
    v("sessionAmount", sessionAmount);
  }

 private:
  std::optional<std::vector<int>> sTimes;
  std::optional<std::vector<int>> sAmounts;
};
