#include "TolvanPlugins/Analytics_SessionAnalytics/AnalyticsSessionInitialize.h"

#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"

std::shared_ptr<TolvanLinker> AnalyticsSessionInitialize::Link() {
  return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
}

void AnalyticsSessionInitialize::Initialize(TolvanInitParameters parameters) {
  auto record = RemoteConfigManager::Analytics_Session_Settings();
  if (Analytics* analytics = Analytics::i()) {
    analytics->StartTimer(record);
    analytics->SetAmountOfSessions(record);
  }
  if (parameters.Callback) parameters.Callback();
}
