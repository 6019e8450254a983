#include "TolvanPlugins/Ads/Core/AdLevelHooks.h"

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"

namespace TolvanAds {

void ConnectLevelHooks() {
  using Ads = Internal::AdManager_Template;
  LevelNeighbours::MinimizedForAd = [] { return Ads::MinimizedForAd; };
  LevelNeighbours::Banner_Show = [](bool force) { Ads::Banner_Show(force); };
  LevelNeighbours::Banner_Hide = [] { Ads::Banner_Hide(); };
  LevelNeighbours::Banner_Shown = [] { return Ads::Banner_Shown(); };
  LevelNeighbours::AppOpen_LoadAd = [](bool playAfterLoad) { Ads::AppOpen_LoadAd(playAfterLoad); };
  LevelNeighbours::AppOpen_isLoaded = [] { return Ads::AppOpen_isLoaded(); };
  LevelNeighbours::AppOpen_Show = [] { Ads::AppOpen_Show(); };
  LevelNeighbours::FireTimersReset = [] { Ads::FireTimersReset(); };
  // A full-screen ad closed or failed to show: the level scene may go on.
  auto closed = [] { LevelNeighbours::FullScreenAdClosed.Invoke(); };
  Ads::OnInterstitialClosed.Add([closed](auto*, const AdInfo&) { closed(); });
  Ads::OnInterstitialFailedToShow.Add([closed](auto*, const ErrorInfo&, const AdInfo&) { closed(); });
  Ads::OnRewardedClosed.Add([closed](auto*, const AdInfo&) { closed(); });
  Ads::OnRewardedFailedToShow.Add([closed](auto*, const ErrorInfo&, const AdInfo&) { closed(); });
  Ads::OnAppOpenClosed.Add([closed](auto*, const AdInfo&) { closed(); });
  Ads::OnAppOpenFailedToShow.Add([closed](auto*, const ErrorInfo&, const AdInfo&) { closed(); });
}

}  // namespace TolvanAds

