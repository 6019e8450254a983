#include "TolvanPlugins/Ads/Modules/Rewardeds/AdManagerRewardedVideo.h"

#include <memory>

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "platform/network/reachability.h"

using TolvanAds::Internal::AdManager_Template;

AdManagerRewardedVideo::~AdManagerRewardedVideo() { Drop(); }

bool AdManagerRewardedVideo::IsAvailable() {
  return AdManager_Template::Initialized && AdManager_Template::GetDefaultRewarded() != nullptr;
}

bool AdManagerRewardedVideo::IsOnline() {
  return platform::network::InternetReachability() != platform::network::NetworkReachability::NotReachable;
}

bool AdManagerRewardedVideo::IsLoaded() { return IsAvailable() && AdManager_Template::Rewarded_isLoaded(); }

void AdManagerRewardedVideo::Load() {
  if (IsAvailable() && !AdManager_Template::Rewarded_isLoaded()) AdManager_Template::Rewarded_LoadAd(false);
}

void AdManagerRewardedVideo::Drop() {
  if (rewardedId_ >= 0) AdManager_Template::OnRewardedUserEarnedReward.Remove(rewardedId_);
  if (closedId_ >= 0) AdManager_Template::OnRewardedClosed.Remove(closedId_);
  if (failedId_ >= 0) AdManager_Template::OnRewardedFailedToShow.Remove(failedId_);
  rewardedId_ = closedId_ = failedId_ = -1;
}

bool AdManagerRewardedVideo::Show(std::function<void()> onRewarded, std::function<void()> onClosed) {
  if (!IsLoaded()) return false;
  Drop();  // an earlier show's callbacks never hear this one
  auto rewarded = std::make_shared<std::function<void()>>(std::move(onRewarded));
  auto closed = std::make_shared<std::function<void()>>(std::move(onClosed));
  auto finish = [this, closed] {
    Drop();
    auto c = std::move(*closed);
    *closed = nullptr;
    if (c) c();
  };
  rewardedId_ = AdManager_Template::OnRewardedUserEarnedReward.Add([rewarded](auto*, const auto&, const auto&) {
    auto r = std::move(*rewarded);
    *rewarded = nullptr;
    if (r) r();
  });
  closedId_ = AdManager_Template::OnRewardedClosed.Add([finish](auto*, const auto&) { finish(); });
  failedId_ = AdManager_Template::OnRewardedFailedToShow.Add([finish](auto*, const auto&, const auto&) { finish(); });
  if (!AdManager_Template::Rewarded_Show()) {
    Drop();
    return false;
  }
  return true;
}
