#include "TolvanPlugins/Ads/Modules/AmazonExtras/AmazonExtras.h"

#include <stdexcept>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/TolvanCMP/Actions/ConsentFlags.h"
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"
#include "engine/core/reset.h"
#include "platform/ads/mediation.h"

namespace TolvanAds::AmazonExtra {

namespace bid = platform::ads::bidding;
using platform::ads::AdKind;

namespace {

// The listener that hands a changed consent answer to the service (-1 until the service is set up).
int g_consentListener = -1;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  AmazonExtrasBanner::instances.clear();
  AdSettings_AmazonExtras::SettingsInstance.reset();
  g_consentListener = -1;
});

template <class List>
auto FirstOfAlias(const List& list, const std::string& alias) {
  using Entry = typename List::value_type;
  for (const auto& entry : list) {
    if (entry.Alias == alias) return entry;
  }
  Entry none;
  if constexpr (requires { none.VideoSize; }) none.VideoSize = IntVector{0, 0};
  return none;
}

const AdSettings_AmazonExtras& Settings() {
  if (!AdSettings_AmazonExtras::SettingsInstance) throw std::runtime_error("Ads: AmazonSettings are null");
  return *AdSettings_AmazonExtras::SettingsInstance;
}

std::shared_ptr<bid::HeaderBiddingService> Bidding() {
  auto service = bid::Current();
  if (!service) throw std::runtime_error("Ads: Amazon: no header-bidding service");
  return service;
}

void SetExtra(AdKind kind, const AdConfig& config, const std::string& key, std::any value) {
  if (auto mediation = platform::ads::Current()) mediation->SetLocalExtraParameter(kind, config.Real_AdUnitID, key, std::move(value));
}

void RunOnce(std::function<void()>& callback) {
  auto cb = std::move(callback);
  callback = nullptr;
  if (cb) cb();
}

// Attaches the object's two handlers to a request; the request holds the object until it answers.
template <class Self, class Ok, class Failed>
void Attach(const std::shared_ptr<bid::BidRequest>& request, std::shared_ptr<Self> self, Ok ok, Failed failed) {
  request->OnSuccess([self, ok](const bid::BidResponse& r) { (self.get()->*ok)(r); });
  request->OnFailure([self, failed](const bid::BidError& e) { (self.get()->*failed)(e); });
}

}  // namespace

// ---- settings lookups ----

namespace Internal {
using Banner = AdSettings_AmazonExtras::BannerIDWrapper;
using Inter = AdSettings_AmazonExtras::InterstitialIDWrapper;
using Rewarded = AdSettings_AmazonExtras::RewardedIDWrapper;
Banner AdSettings_AmazonExtras::GetBannerUUID(const std::string& alias) const { return FirstOfAlias(AmazonBannersUUIDs, alias); }
Banner AdSettings_AmazonExtras::GetBannerUUID(const AdConfig& conf) const { return GetBannerUUID(conf.Alias); }
Inter AdSettings_AmazonExtras::GetInterstitialUUID(const std::string& alias) const {
  return FirstOfAlias(AmazonInterstitialUUIDs, alias);
}
Inter AdSettings_AmazonExtras::GetInterstitialUUID(const AdConfig& conf) const { return GetInterstitialUUID(conf.Alias); }
Rewarded AdSettings_AmazonExtras::GetRewardedUUID(const std::string& alias) const { return FirstOfAlias(AmazonRewardedlUUIDs, alias); }
Rewarded AdSettings_AmazonExtras::GetRewardedUUID(const AdConfig& conf) const { return GetRewardedUUID(conf.Alias); }
}  // namespace Internal

// ---- banner ----

std::string AmazonExtrasBanner::GetRealAmazonUUID(const AdConfig& conf) { return Settings().GetBannerUUID(conf).RealUUID(); }
std::string AmazonExtrasBanner::GetRealAmazonUUID728(const AdConfig& conf) { return Settings().GetBannerUUID(conf).RealUUID728(); }

void AmazonExtrasBanner::GenerateSlotGroups(const std::shared_ptr<AdSettings_AmazonExtras>& settings) {
  if (!settings) return;
  try {
    auto service = Bidding();
    for (const auto& entry : settings->AmazonBannersUUIDs) {
      bid::SlotGroup group;
      group.name = GenerateSlotGroupName(entry.Alias);
      if (entry.UUID_Android.empty()) {
        Trace::LogError("Ads: Amazon: SlotGroup error empty ID for " + entry.Alias);
      } else {
        group.AddSlot(320, 50, entry.UUID_Android);
      }
      if (entry.UUID_728_Android.empty()) {
        Trace::LogError("Ads: Amazon: SlotGroup error empty ID728 for " + entry.Alias);
      } else {
        group.AddSlot(728, 90, entry.UUID_728_Android);
      }
      service->AddSlotGroup(group);
    }
  } catch (const std::exception& e) {
    Trace::LogError(std::string("Ads: Amazon: Error en SlotGroup ") + e.what());
  }
}

void AmazonExtrasBanner::ResolveAmazonMediationExtra(Ad_Video* ad, Callback callback) {
  auto* banner = ad && ad->GetAdType() == TolvanAds::Internal::Ad_Type::Banner ? dynamic_cast<Ad_Banner*>(ad) : nullptr;
  if (!banner || !banner->myConfig() || instances.count(banner->Alias())) {
    // Not a banner, or its alias already had its bid this run.
    if (callback) callback();
    return;
  }
  auto request = std::make_shared<AmazonExtrasBanner>(*banner->myConfig(), banner);
  instances[banner->Alias()] = request;
  request->Load(std::move(callback));
}

void AmazonExtrasBanner::Load(Callback cb) {
  id.clear();
  id728.clear();
  try {
    id = GetRealAmazonUUID(myConfig);
    id728 = GetRealAmazonUUID728(myConfig);
  } catch (const std::exception& e) {
    Trace::LogError(std::string("Could Not load Amazon ad: ") + e.what());
    if (cb) cb();
    return;
  }
  if (id.empty() || id728.empty()) {
    if (cb) cb();
    return;
  }
  callback = std::move(cb);
  try {
    if (amazonBanner) amazonBanner->Destroy();
    amazonBanner = Bidding()->SmartBannerRequest(GenerateSlotGroupName(myConfig.Alias));
    Attach(amazonBanner, shared_from_this(), &AmazonExtrasBanner::HandleAmazonBannerSuccess,
           &AmazonExtrasBanner::HandleAmazonBannerFailed);
    Trace::Log("Ads: Amazon: Sending Amazon Banner Request for " + myConfig.Alias);
    amazonBanner->Load();
  } catch (const std::exception& e) {
    Trace::LogError(std::string("Could Not load Amazon ad: ") + e.what());
    RunOnce(callback);
  }
}

void AmazonExtrasBanner::HandleAmazonBannerSuccess(const bid::BidResponse& response) {
  SetExtra(AdKind::Banner, myConfig, AMAZON_AD_RESPONSE, response.Response());
  RunOnce(callback);
}

void AmazonExtrasBanner::HandleAmazonBannerFailed(const bid::BidError& error) {
  SetExtra(AdKind::Banner, myConfig, AMAZON_AD_ERROR, error.PlatformError());
  RunOnce(callback);
}

// ---- interstitial and rewarded ----

std::shared_ptr<bid::BidRequest> AmazonExtrasFullscreen::Request(
    const std::function<void()>& read, const std::function<std::shared_ptr<bid::BidRequest>(bid::HeaderBiddingService&)>& make) {
  id.clear();
  try {
    read();
  } catch (const std::exception& e) {
    Trace::LogError(std::string("Could Not load Amazon ad: ") + e.what());
    RunOnce(callback);
    return nullptr;
  }
  if (id.empty()) {
    RunOnce(callback);
    return nullptr;
  }
  std::shared_ptr<bid::BidRequest> request;
  try {
    request = make(*Bidding());
    Attach(request, shared_from_this(), &AmazonExtrasFullscreen::HandleAmazonInterstitialSuccess,
           &AmazonExtrasFullscreen::HandleAmazonInterstitialFailed);
    Trace::Log("Ads: Amazon: Sending Amazon Request for " + myConfig.Alias);
    request->Load();
  } catch (const std::exception& e) {
    Trace::LogError(std::string("Could Not load Amazon ad: ") + e.what());
    RunOnce(callback);
  }
  return request;
}

void AmazonExtrasFullscreen::HandleAmazonInterstitialSuccess(const bid::BidResponse& response) {
  SetExtra(kind_, myConfig, AMAZON_AD_RESPONSE, response.Response());
  RunOnce(callback);
}

void AmazonExtrasFullscreen::HandleAmazonInterstitialFailed(const bid::BidError& error) {
  SetExtra(kind_, myConfig, AMAZON_AD_ERROR, error.PlatformError());
  RunOnce(callback);
}

namespace {
// Loads a new request object of the class for a unit of `type`; any other unit completes at once.
template <class Extra>
void Resolve(Ad_Video* ad, TolvanAds::Internal::Ad_Type type, std::function<void()> callback) {
  if (!ad || ad->GetAdType() != type || !ad->myConfig()) {
    if (callback) callback();
    return;
  }
  // Every set-up asks for a new bid.
  std::make_shared<Extra>(*ad->myConfig(), std::move(callback))->Load();
}
}  // namespace

std::string AmazonExtrasInterstitial::GetRealAmazonUUID(const AdConfig& conf) {
  return Settings().GetInterstitialUUID(conf).RealUUID();
}
bool AmazonExtrasInterstitial::GetIsVideo(const AdConfig& conf) { return Settings().GetInterstitialUUID(conf).IsVideo; }
IntVector AmazonExtrasInterstitial::GetVideoSize(const AdConfig& conf) { return Settings().GetInterstitialUUID(conf).VideoSize; }

void AmazonExtrasInterstitial::ResolveAmazonMediationExtra(Ad_Video* ad, Callback callback) {
  Resolve<AmazonExtrasInterstitial>(ad, TolvanAds::Internal::Ad_Type::Interstitial, std::move(callback));
}

void AmazonExtrasInterstitial::Load() {
  isVideo = false;
  auto request = Request(
      [this] {
        id = GetRealAmazonUUID(myConfig);
        isVideo = GetIsVideo(myConfig);
        size_ = GetVideoSize(myConfig);
      },
      [this](bid::HeaderBiddingService& service) {
        return isVideo ? service.VideoRequest(size_.X, size_.Y, id) : service.DisplayInterstitialRequest(id);
      });
  (isVideo ? videoAdRequest : amazonInterstitial) = std::move(request);
}

std::string AmazonExtrasRewarded::GetRealAmazonUUID(const AdConfig& conf) { return Settings().GetRewardedUUID(conf).RealUUID(); }
IntVector AmazonExtrasRewarded::GetVideoSize(const AdConfig& conf) { return Settings().GetRewardedUUID(conf).VideoSize; }

void AmazonExtrasRewarded::ResolveAmazonMediationExtra(Ad_Video* ad, Callback callback) {
  Resolve<AmazonExtrasRewarded>(ad, TolvanAds::Internal::Ad_Type::Rewarded, std::move(callback));
}

void AmazonExtrasRewarded::Load() {
  amazonRwrd = Request(
      [this] {
        id = GetRealAmazonUUID(myConfig);
        size_ = GetVideoSize(myConfig);
      },
      [this](bid::HeaderBiddingService& service) { return service.VideoRequest(size_.X, size_.Y, id); });
}

// ---- set-up ----

void ApplyHeaderBiddingConsent() {
  auto service = bid::Current();
  if (!service) return;
  if (TolvanCMPManager::IsEUUser() && TolvanCMPManager::IsCurrentResponseSet()) {
    const bool yes = TolvanCMPManager::CurrentResponse().response == 1;
    service->SetConsent(bid::ConsentPlatform::NotDefined, yes ? bid::ConsentStatus::ExplicitYes : bid::ConsentStatus::ExplicitNo);
  }
}

void SetUpHeaderBidding() {
  auto service = bid::Current();
  if (!service) return;
  const auto& settings = AdSettings_AmazonExtras::SettingsInstance;
  service->Initialize(settings ? settings->AmazonAppID_Android : std::string());
  service->SetUseGeoLocation(false);
  ApplyHeaderBiddingConsent();
  // The service took the answer of the start: a change made later in the settings reaches it too.
  if (g_consentListener < 0) g_consentListener = TolvanCMP::ConsentFlags::OnChanged().Add([] { ApplyHeaderBiddingConsent(); });
  auto mediation = platform::ads::Current();
  service->SetMediationNetwork(mediation ? mediation->ServiceName() : std::string());
}

}  // namespace TolvanAds::AmazonExtra
