/*
 * Adds two status fields whose lambdas read static service state when called, so the text changes
 * from pending to ready without being registered again.
 */
#include "app/online_status.h"

#include <string>

#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "app/status.h"

namespace app {

void AddOnlineServicesStatus() {
  AddStatusField("rc", [] { return std::string(RemoteConfigManager_Template::isRemoteConfigInitialized ? "ready" : "pending"); });
  AddStatusField("time", [] { return std::string(TimeTypeName(TimeSystem::lastAnswerType)); });
}

}  // namespace app
