#pragma once
// Rewarded videos through the ads' rewarded-video interface (TolvanAds::RewardedVideo::Current(), the
// smart rewarded video once the ads have started): every show's reward, close and failure reach only
// that show's callbacks, with the type that showed it.
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"

class AdsRewardedVideo : public RewardedVideoOffer {
 public:
  bool IsAvailable() override;
  bool IsLoaded() override;
  void Load() override;
  bool HiTierSelected() override;
  bool Show(std::function<void()> onRewarded, std::function<void()> onClosed) override;
  bool ShowTiered(std::function<void(bool hiTier)> onRewarded, std::function<void()> onClosed,
                  std::function<void()> onFailed = nullptr) override;
};
