#include "TolvanPlugins/Ads/Core/Ad_Video.h"

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/DeviceContext/DeviceContext.h"

namespace TolvanAds {

using Internal::AdManager_Template;

// ---- base ----

Ad_Video::~Ad_Video() {
  for (auto& unsubscribe : unsubscribes_) unsubscribe();
}

void Ad_Video::Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread) {
  config_ = std::move(conf);
  getNoAds_ = std::move(getNoAds);
  changeThreadAction_ = std::move(changeThread);
  service_ = platform::ads::Current();
}

bool Ad_Video::Initialized() const { return !ID().empty() && AdManager_Template::Initialized; }

bool Ad_Video::Online() { return DeviceContext::HasInternet(); }

LoadAdResponse Ad_Video::LoadAd(bool PlayAfterLoad) { return _LoadAd(PlayAfterLoad, false); }

LoadAdResponse Ad_Video::_LoadAd(bool PlayAfterLoad, bool /*preserveInstance*/) {
  if (GetLoaded()) return LoadAdResponse::Loaded;
  if (GetNoAds()) return LoadAdResponse::NoAds;
  if (!Initialized()) {
    loadAfterInit = true;
    return LoadAdResponse::NotInialziedError;
  }
  if (showing()) return LoadAdResponse::Showing;
  playAfter_loaded = playOnLoad = PlayAfterLoad;
  eng::Ref<Ad_Video> self(this);
  LoadTheAd(
      PlayAfterLoad,
      [self] {
        if (auto* u = self.get(); u && u->playAfter_loaded) u->Show();
      },
      [] {});
  return LoadAdResponse::Started;
}

void Ad_Video::FinishedInitializing() {
  if (loadAfterInit) {
    loadAfterInit = false;
    _LoadAd(false, false);
  }
}

void Ad_Video::ChangeThread(Action act) {
  if (changeThreadAction_) {
    changeThreadAction_(std::move(act));
  } else if (act) {
    act();
  }
}

bool Ad_Video::GetNoAds() const { return NoAdsDependant() && getNoAds_ && getNoAds_(); }

std::string Ad_Video::GetAdTypeString(Ad_Type type) {
  switch (type) {
    case Ad_Type::Banner: return "Banner";
    case Ad_Type::Interstitial: return "Interstitial";
    case Ad_Type::Rewarded: return "Rewarded";
    default: return "Ad";
  }
}

AdInfo Ad_Video::SyntheticAdInfo(const std::string& format, const std::string& placementPrefix) const {
  AdInfo info;
  info.AdUnitIdentifier = ID();
  info.AdFormat = format;
  info.NetworkName = service_ ? service_->ServiceName() : std::string("Mediation");
  info.NetworkPlacement = placementPrefix + ID();
  info.Revenue = -1;
  return info;
}

namespace {

// The work of a notification for `id`, on the main thread, with the unit if it still exists.
template <class Unit, class F>
void HandOver(Unit* unit, const std::string& notified, F work) {
  if (notified != unit->ID()) return;
  eng::Ref<Unit> ref(unit);
  unit->ChangeThread([ref, work]() mutable {
    if (auto* u = ref.get()) work(u);
  });
}

}  // namespace

// ---- interstitial ----

Ad_Video_Interstitial::~Ad_Video_Interstitial() {
  if (unpausedId_) AdManager_Template::OnAppUnpaused.Remove(unpausedId_);
}

bool Ad_Video_Interstitial::GetLoaded() { return Service() && !ID().empty() && Service()->IsInterstitialReady(ID()); }

void Ad_Video_Interstitial::Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread) {
  Ad_Video::Initialize(std::move(conf), std::move(getNoAds), std::move(changeThread));
  unpausedId_ = AdManager_Template::OnAppUnpaused.Add([this] { AppUnpaused(); });
  if (auto* s = Service()) {
    auto& n = s->Interstitial;
    Subscribe(n.OnAdLoadedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_Interstitial* u) {
        u->OnInterstitialLoaded.Invoke(u, info);
        u->lastMediation = info.NetworkName;
      });
    });
    Subscribe(n.OnAdLoadFailedEvent, [this](const std::string& id, const ErrorInfo& error) {
      HandOver(this, id, [error](Ad_Video_Interstitial* u) {
        if (Online()) Trace::LogError_NoReport("Ads: Interstitial Failed To Load: " + error.Message);
        u->OnInterstitialFailedToLoad.Invoke(u, error);
      });
    });
    // The displayed notification closes the show (the game sees the ad end when it comes back).
    Subscribe(n.OnAdDisplayedEvent, [this](const std::string& id, const AdInfo& info) { _InterstitialClosed(id, info); });
    Subscribe(n.OnAdClickedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_Interstitial* u) { u->OnInterstitialClickedEvent.Invoke(u, info); });
    });
    Subscribe(n.OnAdRevenuePaidEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_Interstitial* u) { u->OnInterstitialPaidEvent.Invoke(u, info); });
    });
    Subscribe(n.OnAdDisplayFailedEvent, [this](const std::string& id, const ErrorInfo& error, const AdInfo& info) {
      HandOver(this, id, [error, info](Ad_Video_Interstitial* u) {
        u->SetShowing(false);
        Trace::LogError_NoReport("Interstitial Failed To Load: " + error.Message);
        u->OnInterstitialFailedToShow.Invoke(u, error, info);
      });
    });
  }
  auto afterExtras = [this] {
    firstInit = true;
    FinishedInitializing();
  };
  if (AdManager_Template::hooks.creationExtras) {
    AdManager_Template::hooks.creationExtras(this, afterExtras);
  } else {
    afterExtras();
  }
}

void Ad_Video_Interstitial::LoadTheAd(bool /*playAfter*/, Action Loaded, Action NotLoaded) {
  if (Service()->IsInterstitialReady(ID())) {
    if (Loaded) Loaded();
    return;
  }
  ArmStoredActions(this, oneTime_, Service()->Interstitial, std::move(Loaded), std::move(NotLoaded));
  Trace::Log("Ads: Cargando Interstitial... " + Alias());
  Service()->LoadInterstitial(ID());
}

bool Ad_Video_Interstitial::Show() {
  if (GetNoAds()) return false;
  if (!isLoaded()) {
    LoadAd(false);
    return false;
  }
  Trace::Log("ADS: Visualizando Interstitial...");
  // The full-screen flags are set only when the request really goes out.
  if (!Service()->IsInterstitialReady(ID())) return false;
  AdManager_Template::MinimizedForAd = true;
  closed_event_launched = false;
  SetShowing(true);
  Service()->ShowInterstitial(ID(), myConfig()->Placement, "");
  AdManager_Template::ShowRequested(this);
  return true;
}

void Ad_Video_Interstitial::_InterstitialClosed(const std::string& adUnitId, const AdInfo& info) {
  if (adUnitId != ID()) return;
  if (closed_event_launched.exchange(true)) return;
  eng::Ref<Ad_Video_Interstitial> ref(this);
  ChangeThread([ref, info] {
    auto* u = ref.get();
    if (!u) return;
    u->lastMediation = info.NetworkName;
    u->SetShowing(false);
    u->OnInterstitialClosed.Invoke(u, info);
  });
}

void Ad_Video_Interstitial::AppUnpaused() {
  if (!showing()) return;
  _InterstitialClosed(ID(), SyntheticAdInfo("Interstitial", "Interstitial_"));
}

// ---- rewarded ----

bool Ad_Video_Rewarded::GetLoaded() { return Service() && !ID().empty() && Service()->IsRewardedAdReady(ID()); }

void Ad_Video_Rewarded::Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread) {
  Ad_Video::Initialize(std::move(conf), std::move(getNoAds), std::move(changeThread));
  if (auto* s = Service()) {
    auto& n = s->Rewarded;
    Subscribe(n.OnAdLoadedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_Rewarded* u) {
        u->lastMediation = info.NetworkName;
        u->OnRewardedLoaded.Invoke(u, info);
        u->OnRewardedStoppedLoading.Invoke(u);
      });
    });
    Subscribe(n.OnAdLoadFailedEvent, [this](const std::string& id, const ErrorInfo& error) {
      HandOver(this, id, [error](Ad_Video_Rewarded* u) {
        if (!Online()) Trace::LogError_NoReport("Ads: Rewarded Failed To Load: " + error.Message + u->MediationSuffix());
        u->OnRewardedFailedToLoad.Invoke(u, error);
        u->OnRewardedStoppedLoading.Invoke(u);
      });
    });
    Subscribe(n.OnAdDisplayFailedEvent, [this](const std::string& id, const ErrorInfo& error, const AdInfo& info) {
      HandOver(this, id, [error, info](Ad_Video_Rewarded* u) {
        u->SetShowing(false);
        if (!Online()) Trace::LogError("Ads: Rewarded Failed To Show: " + error.Message + u->MediationSuffix());
        u->OnRewardedFailedToShow.Invoke(u, error, info);
      });
    });
    Subscribe(n.OnAdDisplayedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_Rewarded* u) { u->OnRewardedOpening.Invoke(u, info); });
    });
    Subscribe(n.OnAdRevenuePaidEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_Rewarded* u) { u->OnRewardedAdRevenuePaidEvent.Invoke(u, info); });
    });
    Subscribe(n.OnAdHiddenEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_Rewarded* u) {
        u->SetShowing(false);
        u->lastMediation = info.NetworkName;
        u->OnRewardedClosed.Invoke(u, info);
      });
    });
    Subscribe(n.OnAdReceivedRewardEvent, [this](const std::string& id, const Reward& reward, const AdInfo& info) {
      HandOver(this, id, [reward, info](Ad_Video_Rewarded* u) { u->OnRewardedUserEarnedReward.Invoke(u, reward, info); });
    });
    Subscribe(n.OnAdClickedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_Rewarded* u) { u->OnRewardedPaidEvent.Invoke(u, info); });
    });
  }
  auto afterExtras = [this] {
    firstInit = true;
    FinishedInitializing();
  };
  if (AdManager_Template::hooks.creationExtras) {
    AdManager_Template::hooks.creationExtras(this, afterExtras);
  } else {
    afterExtras();
  }
}

void Ad_Video_Rewarded::LoadTheAd(bool /*playAfter*/, Action Loaded, Action NotLoaded) {
  eng::Ref<Ad_Video_Rewarded> ref(this);
  ChangeThread([ref] {
    if (auto* u = ref.get()) u->OnRewardedStartedLoading.Invoke(u);
  });
  ArmStoredActions(this, oneTime_, Service()->Rewarded, std::move(Loaded), std::move(NotLoaded));
  Trace::Log("Ads: Cargando Rewarded...");
  Service()->LoadRewardedAd(ID());
}

bool Ad_Video_Rewarded::Show() {
  if (!isLoaded()) {
    LoadAd(true);
    return false;
  }
  Trace::Log("Ads: Visualizando Rewarded...");
  if (!Service()->IsRewardedAdReady(ID())) return false;
  AdManager_Template::MinimizedForAd = true;
  SetShowing(true);
  Service()->ShowRewardedAd(ID(), myConfig()->Placement, "");
  AdManager_Template::ShowRequested(this);
  return true;
}

}  // namespace TolvanAds
