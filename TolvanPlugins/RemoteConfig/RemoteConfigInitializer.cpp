/*
 * Registers the module's linker and, on start, adds the manager before asking for its settings, so
 * the load callback has a component to hand them to.
 */
#include "TolvanPlugins/RemoteConfig/RemoteConfigInitializer.h"

#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/game_object.h"

std::shared_ptr<TolvanLinker> RemoteConfigInitializer::Link() {
  return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
}

void RemoteConfigInitializer::Initialize(TolvanInitParameters parameters) {
  auto* manager = parameters.gameObject->AddComponent<RemoteConfigManager>();
  eng::Ref<RemoteConfigManager> ref(manager);
  auto callback = parameters.Callback;
  parameters.ScriptableObjectLoaderHelper<RemoteConfigSettings>(
      RemoteConfigSettings::prefsPathFromResources, [ref, callback](std::shared_ptr<RemoteConfigSettings> so) {
        // When the Ref gives null, the settings are dropped and Initialize is not called.
        if (auto* m = ref.get()) m->Initialize(std::move(so), callback);
      });
}
