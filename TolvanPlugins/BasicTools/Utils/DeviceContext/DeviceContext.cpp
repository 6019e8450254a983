#include "TolvanPlugins/BasicTools/Utils/DeviceContext/DeviceContext.h"

#include <charconv>
#include <sstream>
#include <stdexcept>
#include <string>

#include "TolvanPlugins/BasicTools/AndroidUtils/TolvanAndroidUtils.h"
#include "TolvanPlugins/BasicTools/Trace/StackTrace.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/reset.h"
#include "platform/android/android_utils.h"
#include "platform/network/reachability.h"

namespace {

int apiLevel = 0;
std::optional<bool> isGPGS;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  apiLevel = 0;
  isGPGS.reset();
});

}  // namespace

bool DeviceContext::HasInternet() {
  return platform::network::InternetReachability() != platform::network::NetworkReachability::NotReachable;
}

int DeviceContext::ApiLevel() {
  if (apiLevel != 0) return apiLevel;
  try {
    apiLevel = TolvanAndroidUtils::GetAndroidSDKLevel();
  } catch (...) {
    try {
      apiLevel = GetAPILevelFromEngine();
    } catch (...) {
      // left as it was
    }
  }
  if (apiLevel == -1) apiLevel = GetAPILevelFromEngine();
  return apiLevel;
}

int DeviceContext::GetAPILevelFromEngine() {
  const std::string description = platform::android::OperatingSystem();
  if (description.find("Android") == std::string::npos) {
    Trace::LogWarning("Could not parse Api Level. Not in Android");
    return 0;
  }
  try {
    std::istringstream in(description);
    std::string piece;
    bool found = false;
    while (in >> piece) {
      if (piece.rfind("API-", 0) == 0) {
        found = true;
        break;
      }
    }
    if (!found) throw std::runtime_error("no piece starting with API- in \"" + description + "\"");
    if (piece.size() < 6) throw std::out_of_range("\"" + piece + "\" has fewer than two characters after API-");
    std::string digits = piece.substr(4, 2);
    int level = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) {
      Trace::LogWarning("Could not parse Api Level");
      return 0;
    }
    return level;
  } catch (const std::exception& e) {
    Trace::LogWarning(std::string("Could not parse Api Level\n") + e.what() + "\n" + CaptureStackTrace());
    return 0;
  }
}

bool DeviceContext::IsPlayServicesAvailable() {
  if (isGPGS) return *isGPGS;
  isGPGS = platform::android::Helper()->IsGooglePlayServicesAvailable() == 0;
  return *isGPGS;
}
