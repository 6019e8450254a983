#pragma once
// Rewarded videos through the ad manager's default rewarded unit: available once the ad manager is
// initialised with such a unit; each show's reward and close reach only that show's callbacks.
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"

class AdManagerRewardedVideo : public RewardedVideoOffer {
 public:
  ~AdManagerRewardedVideo() override;
  bool IsAvailable() override;
  bool IsOnline() override;
  bool IsLoaded() override;
  void Load() override;
  bool Show(std::function<void()> onRewarded, std::function<void()> onClosed) override;

 private:
  void Drop();
  int rewardedId_ = -1, closedId_ = -1, failedId_ = -1;
};
