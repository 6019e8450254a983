#include "TolvanPlugins/Ads/Modules/FeatureModules.h"

#include "TolvanPlugins/Ads/Core/AdManager.h"

namespace TolvanAds::Modules {

void AdsCheckModule::Initialize(AdModuleInitParameters parameters) {
  if (parameters.ManagerInstance) parameters.ManagerInstance->SetUp_AdsCheck();
  if (parameters.Callback) parameters.Callback();
}

void InitialDynamicAdModule::Initialize(AdModuleInitParameters parameters) {
  AdManager::InitStartBehaviour(parameters.Callback);
}

void AttachFeatureModules() {
  AdsCheckModule::AttachToInitialization();
  InitialDynamicAdModule::AttachToInitialization();
}

}  // namespace TolvanAds::Modules
