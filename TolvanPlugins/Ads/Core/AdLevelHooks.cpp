#include "TolvanPlugins/Ads/Core/AdLevelHooks.h"

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/AppMaximizedPausePanel/AppMaximizedPausePanel.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"

namespace TolvanAds {

namespace {

// A check's answer as the level scene, the pause panel and the settings panel read it.
LevelAdCheck ForLevel(const AdManager::CheckResults& r) {
  LevelAdCheck out;
  out.Check = r.Check;
  out.Shown = r.Shown;
  out.StepFailed = r.StepFailed != AdManager::CheckFailedEnum::none;
  if (r.VideoInstance) {
    eng::Ref<Ad_Video_Interstitial> unit(r.VideoInstance);
    out.VideoIsLoaded = [unit] {
      auto* u = unit.get();
      return u && u->isLoaded();
    };
    out.VideoShow = [unit] {
      if (auto* u = unit.get()) u->Show();
    };
  }
  return out;
}

}  // namespace

void ConnectLevelHooks() {
  using Ads = Internal::AdManager_Template;
  LevelNeighbours::AdCheck_SetScene = [](const std::string& scene, CheckStepParameters steps) {
    return ForLevel(AdManager::AdCheck_SetScene(scene, steps));
  };
  LevelNeighbours::AdCheck_PreCheck = [](const std::string& scene, CheckStepParameters steps) {
    return ForLevel(AdManager::AdCheck_PreCheck(scene, steps));
  };
  LevelNeighbours::AdCheck_CustomCheck = [](const std::string& last, const std::string& next, CheckStepParameters steps) {
    return ForLevel(AdManager::AdCheck_CustomCheck(last, next, steps));
  };
  LevelNeighbours::CURRENT_SCENE = [] { return AdManager::CURRENT_SCENE; };
  LevelNeighbours::MinimizedForAd = [] { return Ads::MinimizedForAd; };
  LevelNeighbours::Banner_Show = [](bool force) { Ads::Banner_Show(force); };
  LevelNeighbours::Banner_Hide = [] { Ads::Banner_Hide(); };
  LevelNeighbours::Banner_Shown = [] { return Ads::Banner_Shown(); };
  LevelNeighbours::AppOpen_LoadAd = [](bool playAfterLoad) { Ads::AppOpen_LoadAd(playAfterLoad); };
  LevelNeighbours::AppOpen_isLoaded = [] { return Ads::AppOpen_isLoaded(); };
  LevelNeighbours::AppOpen_Show = [] { Ads::AppOpen_Show(); };
  LevelNeighbours::FireTimersReset = [] { Ads::FireTimersReset(); };
  // The return-to-app ad handles leaving the app while its feature is on.
  LevelNeighbours::MinimizingTriggersNormalPause = &AppMaximizedPausePanel::MinimizingTriggersNormalPause;
  LevelNeighbours::IsAppMaximizedAppOpen = &AppMaximizedPausePanel::IsAppMaximizedAppOpen;
  // A full-screen ad closed or failed to show: the level scene may go on.
  auto closed = [] { LevelNeighbours::FullScreenAdClosed.Invoke(); };
  Ads::OnInterstitialClosed.Add([closed](auto*, const AdInfo&) { closed(); });
  Ads::OnInterstitialFailedToShow.Add([closed](auto*, const ErrorInfo&, const AdInfo&) { closed(); });
  Ads::OnRewardedClosed.Add([closed](auto*, const AdInfo&) { closed(); });
  Ads::OnRewardedFailedToShow.Add([closed](auto*, const ErrorInfo&, const AdInfo&) { closed(); });
  Ads::OnAppOpenClosed.Add([closed](auto*, const AdInfo&) { closed(); });
  Ads::OnAppOpenFailedToShow.Add([closed](auto*, const ErrorInfo&, const AdInfo&) { closed(); });

  // The start ad: the game flow reads the decision after the splash, the loading screen shows it.
  GameFlow_Template::AdStartBehaviourIsAd = [] { return AdManager::StartBehaviour == AdManager::Ad_Start_Behaviour::Ad; };
  GameFlow_Template::SetAdStartBehaviourNone = [] { AdManager::StartBehaviour = AdManager::Ad_Start_Behaviour::none; };
  LoadingScreenManager::ShowInitialDynamicAd = [](std::function<void()> done) {
    if (auto* m = AdManager::i()) {
      m->ShowInitialDynamicAd(std::move(done));
    } else if (done) {
      done();
    }
  };
}

}  // namespace TolvanAds
