#include "TolvanPlugins/Ads/Core/AdInitializer.h"

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Modules/AmazonExtras/AmazonExtrasModules.h"
#include "TolvanPlugins/Ads/Modules/FeatureModules.h"
#include "TolvanPlugins/Ads/Modules/FormatModules.h"
#include "TolvanPlugins/Ads/Modules/Preloaders/AdPreloaders.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/game_object.h"

void AdInitializer::AttachToInitialization() {
  AttachIfPlaying<AdInitializer>();
  TolvanAds::Modules::AttachFormatModules();
  TolvanAds::Modules::AttachAmazonExtrasModules();
  TolvanAds::Modules::AttachFeatureModules();
  TolvanAds::Modules::AttachPreloaders();
}

void AdInitializer::Initialize(TolvanInitParameters parameters) {
  if (!parameters.gameObject) {
    Trace::LogError("Ads: no shared object to put the ad manager on");
    if (parameters.Callback) parameters.Callback();
    return;
  }
  auto* manager = parameters.gameObject->AddComponent<AdManager>();
  eng::Ref<AdManager> ref(manager);
  auto callback = parameters.Callback;
  auto loader = parameters;
  // The two assets load one after the other, then the manager starts.
  parameters.ScriptableObjectLoaderHelper<TolvanAds::Internal::AdSettings>(
      AdManager::prefsPathFromResources, [ref, callback, loader](std::shared_ptr<TolvanAds::Internal::AdSettings> settings) {
        loader.ScriptableObjectLoaderHelper<TolvanAds::Modules::AdModulesSettings>(
            TolvanAds::Modules::AdModulesSettings::fileName,
            [ref, callback, settings](std::shared_ptr<TolvanAds::Modules::AdModulesSettings> modules) {
              if (auto* m = ref.get()) {
                m->Initialize(settings, modules, callback);
              } else if (callback) {
                callback();
              }
            });
      });
}
