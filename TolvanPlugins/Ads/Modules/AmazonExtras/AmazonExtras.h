#pragma once
// The header-bidding extras: before a banner, interstitial or rewarded unit is created, one bid is
// asked for the unit's slot, and its answer is set on the unit's mediation ad unit as the local extra
// parameter "amazon_ad_response" (or the error as "amazon_ad_error"), for the mediation service to
// take into its auction. No bid (no settings, an alias without slot ids, a request that cannot be
// built) is a normal outcome: the unit is created without a parameter. Every path calls the extra's
// completion once; a service that never answers is given up by the registry's time limit.
//
// The request objects keep themselves alive through the bid request's handlers until the answer has
// been handled.
#include <map>
#include <memory>
#include <string>

#include "TolvanPlugins/Ads/Core/AdConfig.h"
#include "TolvanPlugins/Ads/Core/Ad_Banner.h"
#include "TolvanPlugins/Ads/Modules/AmazonExtras/AdSettings_AmazonExtras.h"
#include "platform/ads/header_bidding.h"
#include "platform/ads/mediation.h"

namespace TolvanAds::AmazonExtra {

using Internal::AdSettings_AmazonExtras;
using TolvanAds::Internal::AdConfig;

inline const std::string AMAZON_AD_RESPONSE = "amazon_ad_response";
inline const std::string AMAZON_AD_ERROR = "amazon_ad_error";

class AmazonExtrasBanner : public std::enable_shared_from_this<AmazonExtrasBanner> {
 public:
  using Callback = std::function<void()>;
  // One request object per banner alias for the run.
  static inline std::map<std::string, std::shared_ptr<AmazonExtrasBanner>> instances;

  AdConfig myConfig;
  std::string id, id728;
  Callback callback;
  std::shared_ptr<platform::ads::bidding::BidRequest> amazonBanner;
  eng::Ref<Ad_Banner> bannerInstance;

  AmazonExtrasBanner(const AdConfig& config, Ad_Banner* banner) : myConfig(config), bannerInstance(banner) {}

  static void ResolveAmazonMediationExtra(Ad_Video* ad, Callback callback);
  static void GenerateSlotGroups(const std::shared_ptr<AdSettings_AmazonExtras>& settings);
  static std::string GenerateSlotGroupName(const std::string& Alias) { return "SmartAmazonBanner_" + Alias; }
  // The slot ids of the unit's alias; throw "Ads: AmazonSettings are null" without settings.
  static std::string GetRealAmazonUUID(const AdConfig& conf);
  static std::string GetRealAmazonUUID728(const AdConfig& conf);

  void Load(Callback cb);
  void HandleAmazonBannerSuccess(const platform::ads::bidding::BidResponse& response);
  void HandleAmazonBannerFailed(const platform::ads::bidding::BidError& error);
  // Would let the bid go once the banner has loaded or failed; nothing attaches them.
  void BannerLoaded_Listener(Ad_Banner*, const AdInfo&) {}
  void BannerFail_Listener(Ad_Banner*, const ErrorInfo&) {}
};

// What the interstitial and rewarded bids share: one request per unit set-up, its answer set on the
// unit's mediation ad unit of that format, then the completion.
class AmazonExtrasFullscreen : public std::enable_shared_from_this<AmazonExtrasFullscreen> {
 public:
  using Callback = std::function<void()>;

  AdConfig myConfig;
  std::string id;
  Callback callback;

  virtual ~AmazonExtrasFullscreen() = default;
  void HandleAmazonInterstitialSuccess(const platform::ads::bidding::BidResponse& response);
  void HandleAmazonInterstitialFailed(const platform::ads::bidding::BidError& error);

 protected:
  AmazonExtrasFullscreen(const AdConfig& config, Callback cb, platform::ads::AdKind kind)
      : myConfig(config), callback(std::move(cb)), kind_(kind) {}
  // Reads the unit's entry (`read` fills `id` and throws without settings), then sends the request
  // `make` builds and gives it. No id, or an error, completes at once without a bid (null).
  std::shared_ptr<platform::ads::bidding::BidRequest> Request(
      const std::function<void()>& read,
      const std::function<std::shared_ptr<platform::ads::bidding::BidRequest>(platform::ads::bidding::HeaderBiddingService&)>& make);

 private:
  platform::ads::AdKind kind_;
};

class AmazonExtrasInterstitial : public AmazonExtrasFullscreen {
 public:
  bool isVideo = false;
  std::shared_ptr<platform::ads::bidding::BidRequest> amazonInterstitial;
  std::shared_ptr<platform::ads::bidding::BidRequest> videoAdRequest;

  AmazonExtrasInterstitial(const AdConfig& config, Callback cb)
      : AmazonExtrasFullscreen(config, std::move(cb), platform::ads::AdKind::Interstitial) {}

  static void ResolveAmazonMediationExtra(Ad_Video* ad, Callback callback);
  static std::string GetRealAmazonUUID(const AdConfig& conf);
  static bool GetIsVideo(const AdConfig& conf);
  static IntVector GetVideoSize(const AdConfig& conf);

  void Load();

 private:
  IntVector size_{0, 0};
};

class AmazonExtrasRewarded : public AmazonExtrasFullscreen {
 public:
  std::shared_ptr<platform::ads::bidding::BidRequest> amazonRwrd;

  AmazonExtrasRewarded(const AdConfig& config, Callback cb)
      : AmazonExtrasFullscreen(config, std::move(cb), platform::ads::AdKind::Rewarded) {}

  static void ResolveAmazonMediationExtra(Ad_Video* ad, Callback callback);
  static std::string GetRealAmazonUUID(const AdConfig& conf);
  static IntVector GetVideoSize(const AdConfig& conf);

  void Load();

 private:
  IntVector size_{0, 0};
};

// The header-bidding set-up that the ad manager's AmazonSetUp runs: the service gets the application
// id, no geolocation, the consent answer of an EU player, and the mediation service as the network
// that receives the bids. From then on every change of the consent answer is handed to it as well.
void SetUpHeaderBidding();
// The consent answer of an EU player as the service's consent status: explicit yes for the first
// button, explicit no for any other answer; nothing for a player outside the EU or without an answer.
void ApplyHeaderBiddingConsent();

}  // namespace TolvanAds::AmazonExtra
