/*
 * Adds the currency manager to the shared object, loads its settings by path and passes them on,
 * then runs the caller's callback, whether or not the load succeeded.
 */
#include "TolvanPlugins/CurrencySystem/CurrencyInitializer.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "engine/core/game_object.h"

void CurrencyInitializer::Initialize(TolvanInitParameters parameters) {
  if (!parameters.gameObject) {
    Trace::LogError("CurrencyManager: no shared object to put the manager on");
    return;
  }
  auto* manager = parameters.gameObject->AddComponent<CurrencyManager>();
  // The loader answers through a callback, so the manager is held by Ref and checked again before
  // use.
  eng::Ref<CurrencyManager> ref(manager);
  auto callback = parameters.Callback;
  parameters.ScriptableObjectLoaderHelper<CurrencySettings>(
      CurrencyManager_Template::prefsPathFromResources, [ref, callback](std::shared_ptr<CurrencySettings> settings) {
        if (!settings) Trace::LogError("CurrencyManager: settings asset \"CurrencySettings\" could not be loaded");
        if (auto* m = ref.get()) m->Initialize(settings);
        if (callback) callback();
      });
}
