#include "TolvanPlugins/Ads/Modules/Rewardeds/AdsRewardedVideo.h"

#include "TolvanPlugins/Ads/Core/RewardedVideo.h"

using TolvanAds::RewardedVideo;

bool AdsRewardedVideo::IsAvailable() { return RewardedVideo::Current().IsAvailable(); }
bool AdsRewardedVideo::IsLoaded() { return RewardedVideo::Current().IsLoaded(); }
void AdsRewardedVideo::Load() { RewardedVideo::Current().Load(); }
bool AdsRewardedVideo::HiTierSelected() { return RewardedVideo::Current().HiTierSelected(); }

bool AdsRewardedVideo::Show(std::function<void()> onRewarded, std::function<void()> onClosed) {
  std::function<void(bool)> paid;
  if (onRewarded) paid = [onRewarded](bool) { onRewarded(); };
  return ShowTiered(std::move(paid), std::move(onClosed));
}

bool AdsRewardedVideo::ShowTiered(std::function<void(bool)> onRewarded, std::function<void()> onClosed,
                                  std::function<void()> onFailed) {
  if (!IsAvailable()) return false;
  RewardedVideo::Current().WatchTiered("RewardPanel", [onRewarded, onClosed, onFailed](RewardedVideo::Result r, bool hiTier) {
    using R = RewardedVideo::Result;
    if (r == R::Rewarded && onRewarded) onRewarded(hiTier);
    if ((r == R::Failed || r == R::NotAvailable) && onFailed) {
      onFailed();
      return;
    }
    // Closed (after a reward or without one): the offer can be chosen again.
    if (onClosed) onClosed();
  });
  return true;
}
