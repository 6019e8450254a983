#include "TolvanPlugins/Ads/Core/AdManager.h"

#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/log.h"

bool AdManager::No_Ads_Profile() {
  if (Profile::ConsentNoAds) return true;
  if (GameFlow_Template::isInstanceNull()) return false;
  auto* flow = GameFlow_Template::i();
  auto* profile = flow ? flow->Profile() : nullptr;
  return profile && profile->NoAds();
}

void AdManager::InfoToTheUser(const std::string& info) { eng::Log::Info("Ads: " + info); }

void AdManager::SendErrorToUser(int code) {
  if (code == static_cast<int>(Ads_Error_Code::NoInternet)) eng::Log::Info("Ads: no internet connection for the video");
}
