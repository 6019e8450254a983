#pragma once
// The four format modules: each loads its settings asset, gives the ids of its records before the
// service starts, and creates its units through the ad manager once it has.
#include <string>

#include "TolvanPlugins/Ads/Core/AdConfig.h"
#include "TolvanPlugins/Ads/Core/AdModules.h"
#include "platform/ads/ad_event.h"

namespace TolvanAds::Modules {

#define TOLVAN_FORMAT_MODULE(Class, Asset, ModuleName)                                                    \
  class Class : public FormatModule<Internal::Asset> {                                                   \
   public:                                                                                               \
    static inline const std::string Name = ModuleName;                                                   \
    static inline const bool isActive = true;                                                            \
    static inline const AdModuleType adModuleType = AdModuleType::AdFormat;                              \
    static std::shared_ptr<AdModule> NewInstance() { return std::make_shared<Class>(); }                 \
    static AdModuleLink ModuleLink() { return AdModuleLink(Name, isActive, adModuleType, 10); }          \
    static void AttachToInitialization() { AttachToAdInitialization(Name, NewInstance()); }             \
    AdModuleLink Link() const override { return ModuleLink(); }                                          \
                                                                                                         \
   protected:                                                                                            \
    void SetUp(AdManager& manager, std::shared_ptr<Internal::Asset> asset) override;                     \
    void Finished() override;                                                                            \
  };

TOLVAN_FORMAT_MODULE(InterstitialModule, AdSettings_Interstitial, "Interstitial")
TOLVAN_FORMAT_MODULE(RewardedsModule, AdSettings_Rewarded, "Rewardeds")
TOLVAN_FORMAT_MODULE(BannerModule, AdSettings_Banner, "Banner")
TOLVAN_FORMAT_MODULE(AppOpenModule, AdSettings_AppOpen, "AppOpenAds")
#undef TOLVAN_FORMAT_MODULE

// Raised when the format's units are set up (the preloaders and the smart rewarded video listen).
inline platform::ads::AdEvent<> OnInterstitialModuleFinished;
inline platform::ads::AdEvent<> OnRewardedModuleFinished;
inline platform::ads::AdEvent<> OnAppOpenModuleFinished;

// Registers the four format modules (from the app's module list).
void AttachFormatModules();

}  // namespace TolvanAds::Modules
