#include "TolvanPlugins/Ads/Modules/AmazonExtras/AmazonExtrasModules.h"

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Core/AdMediationExtraManager.h"
#include "TolvanPlugins/Ads/Modules/AmazonExtras/AmazonExtras.h"

namespace TolvanAds::Modules {

using AmazonExtra::AdSettings_AmazonExtras;
using Extras::AdMediationExtraManager;

namespace {

bool Present(const AdModuleInitParameters& p, const char* name) { return p.Context && p.Context->IsModulePresent(name); }

// Loads "AmazonConfig" (null when it is missing) and hands it on; without a manager, at once with null.
void LoadSettings(AdManager* manager, std::function<void(std::shared_ptr<AdSettings_AmazonExtras>)> then) {
  if (!manager) {
    then(nullptr);
    return;
  }
  manager->ScriptableObjectLoader<AdSettings_AmazonExtras>(AdSettings_AmazonExtras::fileName, std::move(then));
}

}  // namespace

void AmazonExtrasModule::Initialize(AdModuleInitParameters p) {
  auto callback = p.Callback;
  if (!Present(p, "Interstitial") && !Present(p, "Banner")) {
    if (callback) callback();
    return;
  }
  eng::Ref<AdManager> manager(p.ManagerInstance);
  LoadSettings(p.ManagerInstance, [manager, callback](std::shared_ptr<AdSettings_AmazonExtras> settings) {
    AdSettings_AmazonExtras::Initialize(std::move(settings));
    auto& hook = Internal::AdManager_Template::hooks.headerBiddingSetUp;
    if (!hook) hook = &AmazonExtra::SetUpHeaderBidding;
    if (auto* m = manager.get()) m->AmazonSetUp();
    if (callback) callback();
  });
}

void AmazonExtrasBannerModule::Initialize(AdModuleInitParameters p) {
  auto callback = p.Callback;
  if (!Present(p, "Banner")) {
    if (callback) callback();
    return;
  }
  LoadSettings(p.ManagerInstance, [callback](std::shared_ptr<AdSettings_AmazonExtras> settings) {
    AmazonExtra::AmazonExtrasBanner::GenerateSlotGroups(settings);
    AdMediationExtraManager::AddExtraBannerCreate(&AmazonExtra::AmazonExtrasBanner::ResolveAmazonMediationExtra);
    if (callback) callback();
  });
}

void AmazonExtrasInterstitialModule::Initialize(AdModuleInitParameters p) {
  if (Present(p, "Interstitial")) {
    AdMediationExtraManager::AddExtraInterstitialCreate(&AmazonExtra::AmazonExtrasInterstitial::ResolveAmazonMediationExtra);
  }
  if (p.Callback) p.Callback();
}

void AmazonExtrasRewardedModule::Initialize(AdModuleInitParameters p) {
  if (Present(p, "Rewardeds")) {
    AdMediationExtraManager::AddExtraRewardedCreate(&AmazonExtra::AmazonExtrasRewarded::ResolveAmazonMediationExtra);
  }
  if (p.Callback) p.Callback();
}

void AttachAmazonExtrasModules() {
  AmazonExtrasModule::AttachToInitialization();
  AmazonExtrasBannerModule::AttachToInitialization();
  AmazonExtrasInterstitialModule::AttachToInitialization();
  AmazonExtrasRewardedModule::AttachToInitialization();
}

}  // namespace TolvanAds::Modules
