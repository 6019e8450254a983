#pragma once
// Rewarded videos through the ads' rewarded-video interface (TolvanAds::RewardedVideo::Current()):
// it loads the video itself and answers each watch once, so every show's reward and close reach only
// that show's callbacks.
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"

class AdsRewardedVideo : public RewardedVideoOffer {
 public:
  bool IsAvailable() override;
  bool IsLoaded() override { return IsAvailable(); }
  void Load() override {}
  bool Show(std::function<void()> onRewarded, std::function<void()> onClosed) override;
};
