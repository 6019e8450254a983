#pragma once
// The debug console's extra report: the JSON of the profile and of the level session, as the save
// files hold it before encryption. The game flow connects the two sources.
#include <functional>
#include <string>
#include <vector>

class DevConsoleExtraReport {
 public:
  static void Initialize() {}

  // {"Log", "[Profile/JSON]", <profile JSON>}, {"Log", "[Session/JSON]", <session JSON>}; a source
  // that is not connected gives "".
  static std::vector<std::vector<std::string>> extractExtras();

  static inline std::function<std::string()> ProfileJson;
  static inline std::function<std::string()> SessionJson;
};
