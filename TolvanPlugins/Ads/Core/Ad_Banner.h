#pragma once
// The banner unit: creates the service's banner at its record's position and leaves loading and
// refreshing to the service. Shows and hides it on request, keeps the shown flag and reports the
// banner's size for the layout.
#include "TolvanPlugins/Ads/Core/Ad_Video.h"
#include "TolvanPlugins/BasicTools/Utils/IntVector.h"

namespace TolvanAds {

using Internal::AdViewPosition;
using Internal::BannerType;

class Ad_Banner : public Ad_Video {
 public:
  using Handler = platform::ads::AdEvent<Ad_Banner*, const AdInfo&>;
  using Handler_FailedToLoad = platform::ads::AdEvent<Ad_Banner*, const ErrorInfo&>;
  using Handler_Simple = platform::ads::AdEvent<Ad_Banner*>;

  bool firstInit = false;
  BannerType BannerSize = BannerType::CurrentOrientationAdaptative;
  AdViewPosition BannerPosition = AdViewPosition::BottomCenter;
  bool _Banner_Shown = false;
  IntVector CustomAdSize{0, 0};
  Action Loaded_Action, NoLoaded_Action;
  bool fristLoad = false;
  std::string lasMediation;

  Handler OnBannerLoaded;
  Handler_FailedToLoad OnBannerFailedToLoaded;
  Handler OnBannerCollapse;
  Handler OnBannerExpanded;
  Handler OnBannerPaidEvent;
  Handler OnBannerClickedEvent;
  Handler_Simple OnBannerHideCalled;
  Handler_Simple OnBannerShowCalled;

  // The documentation page named in the load warning.
  static inline std::string AutoRefreshHelpUrl = "https://example.invalid/mediation/banners/auto-refresh";

  std::string LastMediationClassName() const override { return lasMediation; }
  Ad_Type GetAdType() const override { return Ad_Type::Banner; }
  bool GetLoaded() override { return fristLoad; }
  void LoadTheAd(bool playAfter, Action Loaded, Action FailedToLoad) override;
  void Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread) override;
  bool Initialized() const override { return Ad_Video::Initialized() && firstInit; }
  bool Show() override;
  void Hide();
  bool Shown() const { return _Banner_Shown; }
  float Banner_Height();
  float Banner_Width() const;
  AdInfo DebugAdInfo() const { return SyntheticAdInfo("BENNER", "Banner_"); }

  void CreateBanner();
};

}  // namespace TolvanAds
