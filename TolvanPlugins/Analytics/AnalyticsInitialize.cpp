/*
 * Adds the Analytics component to the given game object, loads its settings asset and initialises
 * the component from the load's callback.
 */
#include "TolvanPlugins/Analytics/AnalyticsInitialize.h"

#include "TolvanPlugins/Analytics/Analytics.h"
#include "engine/core/game_object.h"

std::shared_ptr<TolvanLinker> AnalyticsInitialize::Link() {
  return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
}

void AnalyticsInitialize::Initialize(TolvanInitParameters parameters) {
  auto* analytics = parameters.gameObject->AddComponent<Analytics>();
  eng::Ref<Analytics> ref(analytics);
  auto callback = parameters.Callback;
  parameters.ScriptableObjectLoaderHelper<AnalyticsSettings>(
      Analytics::prefsPathFromResources, [ref, callback](std::shared_ptr<AnalyticsSettings> settings) {
        // The component may be destroyed before loading ends, hence the checked reference; the
        // caller's callback still runs then.
        if (auto* a = ref.get()) a->Initialize(std::move(settings));
        if (callback) callback();
      });
}
