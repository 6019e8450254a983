/*
 * Builds the two JSON rows of the report by calling the connected sources anew at each request,
 * and disconnects both sources on an engine reset.
 */
#include "TolvanPlugins/DevConsole/DevConsoleExtraReport.h"

#include "engine/core/reset.h"

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  DevConsoleExtraReport::ProfileJson = nullptr;
  DevConsoleExtraReport::SessionJson = nullptr;
});
}  // namespace

std::vector<std::vector<std::string>> DevConsoleExtraReport::extractExtras() {
  return {
      {"Log", "[Profile/JSON]", ProfileJson ? ProfileJson() : std::string()},
      {"Log", "[Session/JSON]", SessionJson ? SessionJson() : std::string()},
  };
}
