#include "TolvanPlugins/Ads/Core/Ad_Video_AppOpen.h"

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"

namespace TolvanAds {

using Internal::AdManager_Template;

namespace {
template <class F>
void HandOver(Ad_Video_AppOpen* unit, const std::string& notified, F work) {
  if (notified != unit->ID()) return;
  eng::Ref<Ad_Video_AppOpen> ref(unit);
  unit->ChangeThread([ref, work]() mutable {
    if (auto* u = ref.get()) work(u);
  });
}
}  // namespace

bool Ad_Video_AppOpen::GetLoaded() { return Service() && !ID().empty() && Service()->IsAppOpenAdReady(ID()); }

void Ad_Video_AppOpen::Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread) {
  Ad_Video::Initialize(std::move(conf), std::move(getNoAds), std::move(changeThread));
  if (auto* s = Service()) {
    auto& n = s->AppOpen;
    Subscribe(n.OnAdDisplayedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_AppOpen* u) { u->OnAppOpenOpening.Invoke(u, info); });
    });
    Subscribe(n.OnAdHiddenEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_AppOpen* u) { u->OnAppOpenClosed.Invoke(u, info); });
    });
    Subscribe(n.OnAdDisplayFailedEvent, [this](const std::string& id, const ErrorInfo& error, const AdInfo& info) {
      HandOver(this, id, [error, info](Ad_Video_AppOpen* u) {
        if (Online()) Trace::LogError_NoReport("Ads: AdAppOpen Failed To Open: " + error.Message);
        u->OnAppOpenFailedToOpen.Invoke(u, error, info);
      });
    });
    Subscribe(n.OnAdClickedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_AppOpen* u) { u->OnAppOpenClickedEvent.Invoke(u, info); });
    });
    Subscribe(n.OnAdRevenuePaidEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_AppOpen* u) { u->OnAppOpenPaidEvent.Invoke(u, info); });
    });
    Subscribe(n.OnAdLoadFailedEvent, [this](const std::string& id, const ErrorInfo& error) {
      HandOver(this, id, [error](Ad_Video_AppOpen* u) {
        if (Online()) Trace::LogError_NoReport("Ads: AdAppOpen Failed To Load: " + error.Message);
        u->OnAppOpenFailedToLoad.Invoke(u, error);
      });
    });
    Subscribe(n.OnAdLoadedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Video_AppOpen* u) { u->OnAppOpenLoaded.Invoke(u, info); });
    });
  }
  if (loadAfterInit) {
    loadAfterInit = false;
    _LoadAd(false, false);
  }
}

void Ad_Video_AppOpen::LoadTheAd(bool playAfter, Action Loaded, Action FailedToLoad) {
  playAfterloadLocal = playAfter;
  ArmStoredActions(this, oneTime_, Service()->AppOpen, std::move(Loaded), std::move(FailedToLoad), [this] {
    if (playAfterloadLocal && Service()->IsAppOpenAdReady(ID())) RequestShow();
  });
  Service()->LoadAppOpenAd(ID());
}

bool Ad_Video_AppOpen::RequestShow() {
  playAfterloadLocal = false;
  AdManager_Template::MinimizedForAd = true;
  Service()->ShowAppOpenAd(ID(), myConfig()->Placement, "");
  AdManager_Template::ShowRequested(this);
  return true;
}

bool Ad_Video_AppOpen::Show() {
  if (Service() && !ID().empty() && Service()->IsAppOpenAdReady(ID())) return RequestShow();
  // A load that is running shows the ad when it succeeds.
  playAfterloadLocal = true;
  return false;
}

}  // namespace TolvanAds
