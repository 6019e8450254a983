#include "TolvanPlugins/Ads/Modules/FormatModules.h"

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "engine/core/reset.h"

namespace TolvanAds::Modules {

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  InterstitialModule::settings.reset();
  RewardedsModule::settings.reset();
  BannerModule::settings.reset();
  AppOpenModule::settings.reset();
});
}  // namespace

template <class Asset>
void FormatModule<Asset>::GetAdUnitID(AdModuleInitParametersPreInit parameters) {
  auto* manager = parameters.ManagerInstance;
  if (!manager) {
    if (parameters.Callback) parameters.Callback({});
    return;
  }
  auto callback = parameters.Callback;
  manager->template ScriptableObjectLoader<Asset>(Asset::fileName, [callback](std::shared_ptr<Asset> asset) {
    settings = asset;
    std::vector<std::string> ids;
    if (asset) {
      for (auto& config : asset->Configs()) ids.push_back(config.AdUnitID_Android);
    }
    if (callback) callback(std::move(ids));
  });
}

template <class Asset>
void FormatModule<Asset>::Initialize(AdModuleInitParameters parameters) {
  auto* manager = parameters.ManagerInstance;
  auto callback = parameters.Callback;
  auto finish = [this, manager, callback](std::shared_ptr<Asset> asset) {
    if (asset && manager) SetUp(*manager, asset);
    Finished();
    if (callback) callback();
  };
  if (settings || !manager) {
    finish(settings);
    return;
  }
  manager->template ScriptableObjectLoader<Asset>(Asset::fileName, [finish](std::shared_ptr<Asset> asset) {
    settings = asset;
    finish(asset);
  });
}

void InterstitialModule::SetUp(AdManager& m, std::shared_ptr<Internal::AdSettings_Interstitial> a) { m.SetUp_Interstitials(*a); }
void InterstitialModule::Finished() { OnInterstitialModuleFinished.Invoke(); }
void RewardedsModule::SetUp(AdManager& m, std::shared_ptr<Internal::AdSettings_Rewarded> a) { m.SetUp_Rewardeds(*a); }
void RewardedsModule::Finished() { OnRewardedModuleFinished.Invoke(); }
void BannerModule::SetUp(AdManager& m, std::shared_ptr<Internal::AdSettings_Banner> a) { m.SetUp_Banner(*a); }
void BannerModule::Finished() {}
void AppOpenModule::SetUp(AdManager& m, std::shared_ptr<Internal::AdSettings_AppOpen> a) { m.SetUp_AppOpen(*a); }
void AppOpenModule::Finished() { OnAppOpenModuleFinished.Invoke(); }

template class FormatModule<Internal::AdSettings_Interstitial>;
template class FormatModule<Internal::AdSettings_Rewarded>;
template class FormatModule<Internal::AdSettings_Banner>;
template class FormatModule<Internal::AdSettings_AppOpen>;

void AttachFormatModules() {
  AppOpenModule::AttachToInitialization();
  BannerModule::AttachToInitialization();
  InterstitialModule::AttachToInitialization();
  RewardedsModule::AttachToInitialization();
}

}  // namespace TolvanAds::Modules
