#pragma once
// The ad mediation service as the ad module sees it: initialisation with the unit ids, the privacy
// flags, load / ready / show of the full-screen formats (interstitial, rewarded, app-open), the banner
// (created at a position, shown and hidden, refreshed by the service itself), and per-format
// notifications that carry the unit id. Notifications may arrive on any thread.
//
// The desktop implementation is the simulated network (simulated_network.h); a phone build puts the
// real service behind this interface.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/screen/screen.h"
#include "platform/ads/ad_event.h"

namespace platform::ads {

// What the service tells about one ad.
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;          // "INTER", "REWARDED", "APPOPEN", "BANNER"
  std::string NetworkName;       // the ad network that filled it
  std::string NetworkPlacement;
  std::string Placement;
  std::string CreativeIdentifier;
  std::string DspName;
  double Revenue = 0;            // in dollars; -1 when unknown
};

struct ErrorInfo {
  int Code = 0;
  std::string Message;
};

struct Reward {
  std::string Label;
  int Amount = 0;
};

// Error codes the service reports.
namespace error_code {
inline constexpr int NoFill = 204;
inline constexpr int NoNetwork = -1009;
inline constexpr int FullscreenAdAlreadyShowing = -23;
inline constexpr int FullscreenAdNotReady = -24;
inline constexpr int AdDisplayFailed = -4205;
}  // namespace error_code

enum class BannerPosition {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

// The notifications of one full-screen format; the first argument is the unit id.
struct FullscreenCallbacks {
  AdEvent<std::string, AdInfo> OnAdLoadedEvent;
  AdEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
  AdEvent<std::string, AdInfo> OnAdDisplayedEvent;
  AdEvent<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
  AdEvent<std::string, AdInfo> OnAdClickedEvent;
  AdEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
  AdEvent<std::string, AdInfo> OnAdHiddenEvent;
};

struct RewardedCallbacks : FullscreenCallbacks {
  AdEvent<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
};

struct BannerCallbacks {
  AdEvent<std::string, AdInfo> OnAdLoadedEvent;
  AdEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
  AdEvent<std::string, AdInfo> OnAdClickedEvent;
  AdEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
  AdEvent<std::string, AdInfo> OnAdExpandedEvent;
  AdEvent<std::string, AdInfo> OnAdCollapsedEvent;
};

// The formats that take local extra parameters.
enum class AdKind { Banner, Interstitial, Rewarded };

class MediationService {
 public:
  virtual ~MediationService() = default;

  // The service's own name (the network name of ad information the game makes up itself).
  virtual std::string ServiceName() const = 0;

  // ---- start ----
  AdEvent<> OnSdkInitializedEvent;
  virtual void InitializeSdk(const std::vector<std::string>& adUnitIds) = 0;
  virtual bool IsInitialized() const = 0;

  // ---- privacy ----
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetIsAgeRestrictedUser(bool restricted) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  // The Meta audience network's data-processing options (limited data use); empty options clear them.
  virtual void SetMetaDataProcessingOptions(const std::vector<std::string>& options, std::optional<int> country,
                                            std::optional<int> state) = 0;

  // ---- full-screen formats ----
  FullscreenCallbacks Interstitial;
  RewardedCallbacks Rewarded;
  FullscreenCallbacks AppOpen;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                const std::string& customData) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                              const std::string& customData) = 0;
  virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
  virtual bool IsAppOpenAdReady(const std::string& adUnitId) = 0;
  virtual void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement,
                             const std::string& customData) = 0;

  // ---- local extra parameters ----
  // A value that goes with the unit's ad requests from now on (for instance a header-bidding answer,
  // handed through unchanged); a later value of the same key replaces it.
  virtual void SetLocalExtraParameter(AdKind kind, const std::string& adUnitId, const std::string& key,
                                      std::any value) = 0;

  // ---- banner ----
  BannerCallbacks Banner;
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  // The adaptive banner's height for a width (-1: the full screen width), in density-independent units.
  virtual float GetAdaptiveBannerHeight(float width) = 0;
  // Screen pixels of a banner height in density-independent units (a phone's 160 dots per inch).
  virtual float BannerUnitsToPixels(float units) {
    const float dpi = eng::Screen::dpi();
    return dpi > 0 ? units * dpi / 160.0f : units;
  }
};

// The service in use: the simulated network unless a test set another. The reset registry drops it,
// so every engine starts with a fresh one.
std::shared_ptr<MediationService> Current();
void SetCurrent(std::shared_ptr<MediationService> service);

}  // namespace platform::ads
