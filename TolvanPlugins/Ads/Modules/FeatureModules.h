#pragma once
// The feature modules: game features that need the units to exist. They run after the format
// modules (kind Extras1): "AdsCheck" sets up the interstitial timers, "InitialDynamicAdModule" decides
// the start ad and starts loading its unit.
#include <memory>
#include <string>

#include "TolvanPlugins/Ads/Core/AdModules.h"

namespace TolvanAds::Modules {

#define TOLVAN_FEATURE_MODULE(Class, ModuleName)                                                 \
  class Class : public AdModule {                                                               \
   public:                                                                                      \
    static inline const std::string Name = ModuleName;                                          \
    static inline const bool isActive = true;                                                   \
    static inline const AdModuleType adModuleType = AdModuleType::Extras1;                      \
    static std::shared_ptr<AdModule> NewInstance() { return std::make_shared<Class>(); }        \
    static AdModuleLink ModuleLink() { return AdModuleLink(Name, isActive, adModuleType, 10); } \
    static void AttachToInitialization() { AttachToAdInitialization(Name, NewInstance()); }    \
    AdModuleLink Link() const override { return ModuleLink(); }                                 \
    void Initialize(AdModuleInitParameters parameters) override;                                \
  };

TOLVAN_FEATURE_MODULE(AdsCheckModule, "AdsCheck")
TOLVAN_FEATURE_MODULE(InitialDynamicAdModule, "InitialDynamicAdModule")
#undef TOLVAN_FEATURE_MODULE

// Registers the two feature modules (with the ad module's own registration).
void AttachFeatureModules();

}  // namespace TolvanAds::Modules
