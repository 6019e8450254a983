#pragma once
// The four header-bidding ad modules, all of the first kind (MediationExtra), so they finish before
// any unit is created: the core sets up the header-bidding service when interstitials or banners are
// in use; the other three register one bid extra each for their format when it is in use.
#include <memory>
#include <string>

#include "TolvanPlugins/Ads/Core/AdModules.h"

namespace TolvanAds::Modules {

#define TOLVAN_EXTRA_MODULE(Class, ModuleName, Rank)                                  \
  class Class : public AdModule {                                                   \
   public:                                                                          \
    TOLVAN_AD_MODULE_STATICS(Class, ModuleName, AdModuleType::MediationExtra, Rank) \
    void Initialize(AdModuleInitParameters parameters) override;                    \
  };

TOLVAN_EXTRA_MODULE(AmazonExtrasModule, "Amazon Mediation Extra Core", 1)
TOLVAN_EXTRA_MODULE(AmazonExtrasBannerModule, "Amazon Mediation Extra Banner", 10)
TOLVAN_EXTRA_MODULE(AmazonExtrasInterstitialModule, "Amazon Mediation Extra Interstitial", 10)
TOLVAN_EXTRA_MODULE(AmazonExtrasRewardedModule, "Amazon Mediation Extra Rewarded", 10)
#undef TOLVAN_EXTRA_MODULE

// Registers the four modules (from the ad module's registration hook).
void AttachAmazonExtrasModules();

}  // namespace TolvanAds::Modules
