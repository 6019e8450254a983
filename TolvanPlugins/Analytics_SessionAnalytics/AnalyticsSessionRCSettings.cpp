#include "TolvanPlugins/Analytics_SessionAnalytics/AnalyticsSessionRCSettings.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "platform/firebase/remote_config.h"

std::optional<std::vector<int>> AnalyticsSessionRCSettings::parseArray(const std::string& text) {
  std::string separator = ",";
  for (const char* candidate : {",", ";", "|", "."}) {
    if (text.find(candidate) != std::string::npos) {
      separator = candidate;
      break;
    }
  }
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + separator.size();
  }
  std::vector<int> values(pieces.size(), 0);
  for (size_t i = 0; i < pieces.size(); ++i) {
    auto parsed = platform::firebase::ParseInvariantInteger(pieces[i]);
    if (!parsed || *parsed.value < INT32_MIN || *parsed.value > INT32_MAX) continue;
    values[i] = static_cast<int>(*parsed.value);
    if (values[i] < 0) {
      Trace::LogError("Error while parsing sessionTime in ANALYTICS_SESSION: value at spot " + std::to_string(i) +
                      " might be non-Integer");
      break;
    }
  }
  return values;
}

const std::vector<int>& AnalyticsSessionRCSettings::SessionTime() {
  if (!sTimes) {
    sTimes = parseArray(sessionTime);
    if (!sTimes) {
      Trace::LogError("AnalyticsSession: sessionTime could no be parsed.");
      sTimes.emplace();
    }
  }
  return *sTimes;
}

const std::vector<int>& AnalyticsSessionRCSettings::SessionAmount() {
  if (!sAmounts) {
    sAmounts = parseArray(sessionAmount);
    if (!sAmounts) {
      Trace::LogError("AnalyticsSession: sessionAmount could no be parsed.");
      sAmounts.emplace();
    }
  }
  return *sAmounts;
}
