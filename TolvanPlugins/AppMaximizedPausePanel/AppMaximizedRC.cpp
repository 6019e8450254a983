#include "TolvanPlugins/AppMaximizedPausePanel/AppMaximizedRC.h"

#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/reset.h"

namespace {
std::shared_ptr<AppMaximizedRC> g_defaults;
[[maybe_unused]] const bool g_reset = eng::OnReset([] { g_defaults.reset(); });
}  // namespace

std::shared_ptr<AppMaximizedRC> AppMaximizedRC::Current() {
  if (auto remote = RemoteConfigManager::AppMaximizedAd()) return remote;
  if (!g_defaults) g_defaults = std::make_shared<AppMaximizedRC>();
  return g_defaults;
}
