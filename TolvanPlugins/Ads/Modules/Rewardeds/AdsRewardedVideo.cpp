#include "TolvanPlugins/Ads/Modules/Rewardeds/AdsRewardedVideo.h"

#include "TolvanPlugins/Ads/Core/RewardedVideo.h"

bool AdsRewardedVideo::IsAvailable() { return TolvanAds::RewardedVideo::Current().IsAvailable(); }

bool AdsRewardedVideo::Show(std::function<void()> onRewarded, std::function<void()> onClosed) {
  if (!IsAvailable()) return false;
  TolvanAds::RewardedVideo::Current().Watch("RewardPanel", [onRewarded, onClosed](TolvanAds::RewardedVideo::Result r) {
    if (r == TolvanAds::RewardedVideo::Result::Rewarded && onRewarded) onRewarded();
    // Closed, failed or not available: the offer unlocks and can be chosen again.
    if (onClosed) onClosed();
  });
  return true;
}
