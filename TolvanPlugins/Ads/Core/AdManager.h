#pragma once
// The game's ad manager: the no-ads state comes from the player profile; messages to the player are
// logged until the interface has a toast. The interstitial rules, their timers and the start ad build
// on this class.
#include <string>

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"

class AdManager : public TolvanAds::Internal::AdManager_Template {
 public:
  enum class Ads_Error_Code : int32_t { NoInternet = 0 };

  bool No_Ads_Profile() override;
  void InfoToTheUser(const std::string& info) override;
  void SendErrorToUser(int code) override;
};
