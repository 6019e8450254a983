#include "TolvanPlugins/Ads/Core/Ad_Banner.h"

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/screen/screen.h"

namespace TolvanAds {

using Internal::AdManager_Template;

namespace {
template <class F>
void HandOver(Ad_Banner* unit, const std::string& notified, F work) {
  if (notified != unit->ID()) return;
  eng::Ref<Ad_Banner> ref(unit);
  unit->ChangeThread([ref, work]() mutable {
    if (auto* u = ref.get()) work(u);
  });
}
}  // namespace

void Ad_Banner::Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread) {
  Ad_Video::Initialize(std::move(conf), std::move(getNoAds), std::move(changeThread));
  auto* s = Service();
  if (auto* banner = dynamic_cast<Internal::AdConfig_Banner*>(myConfig())) {
    BannerSize = banner->BannerSize;
    BannerPosition = banner->BannerPosition;
    CustomAdSize = banner->CustomSize;
    if (s) {
      auto c = banner->BannerBackColor;
      s->SetBannerBackgroundColor(ID(), c.r, c.g, c.b, c.a);
    }
  }
  if (s) {
    auto& n = s->Banner;
    Subscribe(n.OnAdLoadedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Banner* u) {
        u->lasMediation = info.NetworkName;
        u->fristLoad = true;
        u->OnBannerLoaded.Invoke(u, info);
      });
    });
    Subscribe(n.OnAdLoadFailedEvent, [this](const std::string& id, const ErrorInfo& error) {
      HandOver(this, id, [error](Ad_Banner* u) {
        if (Online()) Trace::LogError_NoReport("Ads: Banner Failed To Load: " + error.Message);
        u->OnBannerFailedToLoaded.Invoke(u, error);
      });
    });
    Subscribe(n.OnAdCollapsedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Banner* u) { u->OnBannerCollapse.Invoke(u, info); });
    });
    Subscribe(n.OnAdExpandedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Banner* u) { u->OnBannerExpanded.Invoke(u, info); });
    });
    Subscribe(n.OnAdRevenuePaidEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Banner* u) { u->OnBannerPaidEvent.Invoke(u, info); });
    });
    Subscribe(n.OnAdClickedEvent, [this](const std::string& id, const AdInfo& info) {
      HandOver(this, id, [info](Ad_Banner* u) { u->OnBannerClickedEvent.Invoke(u, info); });
    });
  }
  if (AdManager_Template::hooks.creationExtras) {
    AdManager_Template::hooks.creationExtras(this, [this] { CreateBanner(); });
  } else {
    CreateBanner();
  }
}

void Ad_Banner::CreateBanner() {
  if (auto* s = Service()) {
    s->CreateBanner(ID(), BannerPosition);
    s->SetBannerPlacement(ID(), myConfig() ? myConfig()->Placement : std::string());
  }
  firstInit = true;
  if (loadAfterInit) {
    loadAfterInit = false;
    _LoadAd(false, false);
  }
}

bool Ad_Banner::Show() {
  if (GetNoAds() || _Banner_Shown) return false;
  if (!fristLoad) {
    Trace::LogWarning(
        "ADS: Banner_Shown ha sido llamado pero no hay instancia de Banner. ¿Se ha llamado a la creación del banner del "
        "servicio? Se aborta.");
    return false;
  }
  if (auto* s = Service()) s->ShowBanner(ID());
  _Banner_Shown = true;
  OnBannerShowCalled.Invoke(this);
  return true;
}

void Ad_Banner::Hide() {
  if (!_Banner_Shown || !fristLoad) return;
  if (auto* s = Service()) s->HideBanner(ID());
  _Banner_Shown = false;
  OnBannerHideCalled.Invoke(this);
}

void Ad_Banner::LoadTheAd(bool, Action, Action) {
  Trace::LogWarningFormat(
      "Ads: Banner AutoRefresh está deshabilitado. Comenta #FORCE_AUTOREFRESH en Ad_Banner y lee como funciona aquí\n" +
      AutoRefreshHelpUrl);
  Trace::LogWarningFormat(
      "Ads: Banner_LoadAd y métodos derivados de carga de Banner no se deben llamar en Banner si #FORCE_AUTOREFRESH está activo");
}

float Ad_Banner::Banner_Height() { return Service() ? Service()->GetAdaptiveBannerHeight(-1) : 90.0f; }

float Ad_Banner::Banner_Width() const {
  switch (BannerPosition) {
    case AdViewPosition::TopCenter:
    case AdViewPosition::BottomCenter:
      return static_cast<float>(eng::Screen::width());
    default:
      return 320.0f;
  }
}

}  // namespace TolvanAds
