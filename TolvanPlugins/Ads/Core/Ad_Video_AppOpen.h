#pragma once
// The app-open unit: a full-screen ad for the moments the app starts or comes back. It can remember to
// show as soon as a running load succeeds.
#include "TolvanPlugins/Ads/Core/Ad_Video.h"

namespace TolvanAds {

class Ad_Video_AppOpen : public Ad_Video {
 public:
  using Handler = platform::ads::AdEvent<Ad_Video_AppOpen*, const AdInfo&>;
  using Handler_FailedToLoad = platform::ads::AdEvent<Ad_Video_AppOpen*, const ErrorInfo&>;
  using Handler_FailedToShow = platform::ads::AdEvent<Ad_Video_AppOpen*, const ErrorInfo&, const AdInfo&>;

  Action Loaded_Action, NoLoaded_Action;
  bool playAfterloadLocal = false;
  std::string lastMediation;

  Handler OnAppOpenClosed;
  Handler_FailedToShow OnAppOpenFailedToOpen;
  Handler OnAppOpenOpening;
  Handler OnAppOpenClickedEvent;
  Handler OnAppOpenPaidEvent;
  Handler OnAppOpenLoaded;
  Handler_FailedToLoad OnAppOpenFailedToLoad;

  std::string LastMediationClassName() const override { return lastMediation; }
  Ad_Type GetAdType() const override { return Ad_Type::AppOpenAd; }
  bool GetLoaded() override;
  void LoadTheAd(bool playAfter, Action Loaded, Action FailedToLoad) override;
  void Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread) override;
  bool Show() override;
  AdInfo DebugAdInfo() const { return SyntheticAdInfo("APPOPEN", "AppOpen_"); }

 private:
  bool RequestShow();
  OneTimeLoad oneTime_;
};

}  // namespace TolvanAds
