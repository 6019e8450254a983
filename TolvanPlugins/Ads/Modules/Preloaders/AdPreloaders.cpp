#include "TolvanPlugins/Ads/Modules/Preloaders/AdPreloaders.h"

#include <algorithm>
#include <climits>

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Modules/FormatModules.h"
#include "TolvanPlugins/AppMaximizedPausePanel/AppMaximizedRC.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/DeviceContext/DeviceContext.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/reset.h"

// ---- the remote record ----

namespace {
std::shared_ptr<PlinkettPreloadSettings> g_emptyPreloads;
}

const PlinkettPreloadSettings::PreloadRCSettings& PlinkettPreloadSettings::DefaultPreloads() {
  if (!defaultPreloads) defaultPreloads = std::make_shared<PreloadRCSettings>();
  return *defaultPreloads;
}
const PlinkettPreloadSettings::PreloadRCSettings& PlinkettPreloadSettings::InterstitialPreloads() {
  if (!interstitialPreloads) interstitialPreloads = std::make_shared<PreloadRCSettings>(DefaultPreloads());
  return *interstitialPreloads;
}
const PlinkettPreloadSettings::PreloadRCSettings& PlinkettPreloadSettings::HiTierInterstitialsPreloads() {
  if (!hiTierInterstitialsPreloads) hiTierInterstitialsPreloads = std::make_shared<PreloadRCSettings>(InterstitialPreloads());
  return *hiTierInterstitialsPreloads;
}
const PlinkettPreloadSettings::PreloadRCSettings& PlinkettPreloadSettings::AppOpenPreloads() {
  if (!appOpenPreloads) appOpenPreloads = std::make_shared<PreloadRCSettings>(DefaultPreloads());
  return *appOpenPreloads;
}

std::shared_ptr<PlinkettPreloadSettings> PlinkettPreloadSettings::Current() {
  if (auto remote = RemoteConfigManager::PreloadsConfig()) return remote;
  if (!g_emptyPreloads) g_emptyPreloads = std::make_shared<PlinkettPreloadSettings>();
  return g_emptyPreloads;
}

namespace TolvanAds::Internal {

// ---- base ----

void AdPreloaderBase::Log(const std::string& message) { Trace::Log("ADS_Preload: " + message); }

AdPreloaderBase::~AdPreloaderBase() {
  for (auto& detach : detach_) detach();
}

void AdPreloaderBase::Run(eng::Routine routine) {
  if (auto* manager = AdManager_Template::i()) manager->StartCoroutine(std::move(routine));
}

template <class Unit, class Event, class F>
static std::function<void()> Listen(Unit* unit, Event& event, F handler) {
  const int id = event.Add(std::move(handler));
  eng::Ref<Unit> ref(unit);
  return [ref, &event, id] {
    if (ref) event.Remove(id);  // the event lives as long as its unit
  };
}

void AdPreloaderBase::Watch(Ad_Video_Interstitial* unit) {
  auto self = Weak();
  detach_.push_back(Listen(unit, unit->OnInterstitialLoaded, [self](Ad_Video_Interstitial* u, const AdInfo& info) {
    if (auto p = self.lock()) p->Loaded(u, info);
  }));
  detach_.push_back(Listen(unit, unit->OnInterstitialFailedToLoad, [self](Ad_Video_Interstitial* u, const ErrorInfo& e) {
    if (auto p = self.lock()) p->failedLoad(u, e);
  }));
  detach_.push_back(Listen(unit, unit->OnInterstitialClosed, [self](Ad_Video_Interstitial* u, const AdInfo& info) {
    if (auto p = self.lock()) p->closed(u, info);
  }));
  detach_.push_back(Listen(unit, unit->OnInterstitialFailedToShow,
                           [self](Ad_Video_Interstitial* u, const ErrorInfo& e, const AdInfo& info) {
                             if (auto p = self.lock()) p->failedShow(u, e, info);
                           }));
}

void AdPreloaderBase::Watch(Ad_Video_AppOpen* unit) {
  auto self = Weak();
  detach_.push_back(Listen(unit, unit->OnAppOpenLoaded, [self](Ad_Video_AppOpen* u, const AdInfo& info) {
    if (auto p = self.lock()) p->Loaded(u, info);
  }));
  detach_.push_back(Listen(unit, unit->OnAppOpenFailedToLoad, [self](Ad_Video_AppOpen* u, const ErrorInfo& e) {
    if (auto p = self.lock()) p->failedLoad(u, e);
  }));
  detach_.push_back(Listen(unit, unit->OnAppOpenClosed, [self](Ad_Video_AppOpen* u, const AdInfo& info) {
    if (auto p = self.lock()) p->closed(u, info);
  }));
  detach_.push_back(Listen(unit, unit->OnAppOpenFailedToOpen, [self](Ad_Video_AppOpen* u, const ErrorInfo& e, const AdInfo& info) {
    if (auto p = self.lock()) p->failedShow(u, e, info);
  }));
}

void AdPreloaderBase::Loaded(Ad_Video* unit, const AdInfo&) {
  unit->FailedPreloads = 0;
  Log("Loaded " + unit->Alias());
}
void AdPreloaderBase::failedLoad(Ad_Video* unit, const ErrorInfo&) { PreloadWait(unit, PreloadLoadEvent::FailedToLoad); }
void AdPreloaderBase::closed(Ad_Video* unit, const AdInfo&) { PreloadWait(unit, PreloadLoadEvent::AdClosed); }
void AdPreloaderBase::failedShow(Ad_Video* unit, const ErrorInfo&, const AdInfo&) {
  PreloadWait(unit, PreloadLoadEvent::FailedToShow);
}

void AdPreloaderBase::PreloadWait(Ad_Video* unit, PreloadLoadEvent preloadEvent) {
  if (!unit) return;
  int wait = PreloadCooldown();
  if (preloadEvent != PreloadLoadEvent::AdClosed) {
    wait = FailPreloadCooldown();
    ++unit->FailedPreloads;
  }
  if (unit->FailedPreloads > ExtremeFailThreshold()) wait = ExtremePreloadCooldown();
  Log("Reload of " + unit->Alias() + " in " + std::to_string(wait) + " s");
  Run(WaitThenLoad(Weak(), eng::Ref<Ad_Video>(unit), static_cast<float>(wait)));
}

eng::Routine AdPreloaderBase::WaitThenLoad(std::weak_ptr<AdPreloaderBase> self, eng::Ref<Ad_Video> unit, float seconds) {
  co_await eng::WaitForSecondsRealtime{seconds};
  auto preloader = self.lock();
  if (preloader && unit) preloader->Load(unit.get());
}

void AdPreloaderBase::Load(Ad_Video* unit) {
  if (unit) Run(GuardedLoad(Weak(), eng::Ref<Ad_Video>(unit)));
}

eng::Routine AdPreloaderBase::GuardedLoad(std::weak_ptr<AdPreloaderBase> self, eng::Ref<Ad_Video> unit) {
  bool told = false;
  for (;;) {
    // Gone units and preloaders end the wait.
    if (!unit) co_return;
    bool wait = false;
    {
      auto preloader = self.lock();
      if (!preloader) co_return;
      if (!unit->Initialized()) {
        wait = true;
      } else if (preloader->NoAds() || !DeviceContext::HasInternet()) {
        wait = true;
        if (!told) Log("Load of " + unit->Alias() + " waits for " + (preloader->NoAds() ? "the no-ads state" : "the connection"));
        told = true;
      }
    }
    if (!wait) break;
    co_await eng::WaitForSecondsRealtime{1};
  }
  unit->LoadAd(false);
}

}  // namespace TolvanAds::Internal

namespace TolvanAds::Modules {

namespace {

std::shared_ptr<InterstitialPreloader> g_interstitial;
std::shared_ptr<InterstitialHiTierPreloader> g_hiTier;
std::shared_ptr<AppOpenPreloader> g_appOpen;

// Listeners on the format modules' notifications, by preloader (their ids; 0: not attached).
struct Attachment {
  platform::ads::AdEvent<>* event;
  int id = 0;
};
Attachment g_onInterstitial{&OnInterstitialModuleFinished}, g_onHiTier{&OnInterstitialModuleFinished},
    g_onAppOpen{&OnAppOpenModuleFinished};

void AttachOnce(Attachment& a, void (*initialize)()) {
  if (!a.id) a.id = a.event->Add([initialize] { initialize(); });
}

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  g_interstitial.reset();
  g_hiTier.reset();
  g_appOpen.reset();
  g_emptyPreloads.reset();
  // The notifications outlive the engine: a new run registers again.
  for (auto* a : {&g_onInterstitial, &g_onHiTier, &g_onAppOpen}) {
    if (a->id) a->event->Remove(a->id);
    a->id = 0;
  }
});

bool ProfileNoAds() { return Internal::AdManager_Template::GetNoAds(); }

// The checks ask the records whether a preloader keeps their unit loaded.
void AnswerChecks() {
  AdManager::PreloadingOn = [](bool hiTier) {
    auto settings = PlinkettPreloadSettings::Current();
    return hiTier ? settings->HiTierInterstitialsPreloads().Preload() : settings->InterstitialPreloads().Preload();
  };
}

}  // namespace

// ---- interstitial ----

const std::string& InterstitialPreloader::STATIC_ALIAS() { return AdManager::STATIC_INTERSTITIAL_adsCheck; }
const std::string& InterstitialPreloader::VIDEO_ALIAS() { return AdManager::VIDEO_INTERSTITIAL_adsCheck; }
int InterstitialPreloader::LevelID() { return Profile::TotalLevelID(); }

const std::optional<nlohmann::json>* InterstitialPreloader::IntCheckDic() {
  auto table = AdManager::InterstitialChecks();
  return table ? &table->intCheckDic : nullptr;
}

std::optional<std::pair<int, int>> InterstitialPreloader::deserializeIntCheckItem(const std::string& key,
                                                                                   const nlohmann::json& value) {
  return InterstitialChecks_RC::ReadValue(key, value);
}

InterstitialPreloader::InterstitialPreloader(PreloadRCSettings settings, bool checkPIs, std::vector<std::string> PreloadInstances)
    : AdPreloaderBase(std::move(settings)), CheckPIs(checkPIs), aliases_(std::move(PreloadInstances)) {}

std::shared_ptr<InterstitialPreloader> InterstitialPreloader::Instance() { return g_interstitial; }

void InterstitialPreloader::InitializePreload() {
  AnswerChecks();
  if (g_interstitial) return;
  g_interstitial = std::make_shared<InterstitialPreloader>(PlinkettPreloadSettings::Current()->InterstitialPreloads(), true,
                                                           std::vector<std::string>{STATIC_ALIAS(), VIDEO_ALIAS()});
  g_interstitial->Start();
}

void InterstitialPreloader::AttachToModule() { AttachOnce(g_onInterstitial, &InitializePreload); }

bool InterstitialPreloader::NoAds() const { return ProfileNoAds(); }

void InterstitialPreloader::Start() {
  if (!Preload()) return;  // never preloaded, never reloaded
  for (const auto& alias : aliases_) {
    auto* unit = AdManager::GetInterstitial(alias);
    if (!unit) continue;
    Watch(unit);
    if (unit->isLoaded()) continue;
    if (CheckPIs) {
      auto r = CheckPI(unit);
      if (r.state == PIState::Delayed) {
        DelayedPIPreload(unit, r);
        continue;
      }
      if (r.state == PIState::Off) continue;  // no check will need it any more
    }
    unit->PreloadOrigin = PRELOAD_ORIGIN;
    Load(unit);
  }
}

void InterstitialPreloader::Loaded(Ad_Video* unit, const AdInfo&) {
  unit->FailedPreloads = 0;
  const bool ours = unit->PreloadOrigin.empty() || unit->PreloadOrigin == PRELOAD_ORIGIN;
  if (ours && (!CheckPIs || CheckPI(unit).state == PIState::On)) Log("Loaded " + unit->Alias());
}

void InterstitialPreloader::PreloadWait(Ad_Video* unit, PreloadLoadEvent preloadEvent) {
  if (!unit) return;
  // Another part loaded this unit for itself and reloads it itself.
  if (!unit->PreloadOrigin.empty() && unit->PreloadOrigin != PRELOAD_ORIGIN) return;
  unit->PreloadOrigin.clear();
  if (CheckPIs && CheckPI(unit).state != PIState::On) {
    Log("No check will need " + unit->Alias() + " any more; it is not reloaded");
    return;
  }
  unit->PreloadOrigin = PRELOAD_ORIGIN;
  AdPreloaderBase::PreloadWait(unit, preloadEvent);
}

InterstitialPreloader::CheckPIResult InterstitialPreloader::CheckPI(Ad_Video* unit) const {
  CheckPIResult r;
  r.Alias = unit ? unit->Alias() : std::string();
  if (r.Alias != STATIC_ALIAS() && r.Alias != VIDEO_ALIAS()) {
    r.piRef = PIRef{0, 0, 0, 0};
    return r;
  }
  r.piRef = GetPI();
  const int level = LevelID();
  const PIRef& p = r.piRef;
  if (r.Alias == STATIC_ALIAS()) {
    if (level + 1 < p.minStatic) {
      r.state = PIState::Delayed;
    } else if (level + 1 < p.maxStatic || level + 1 < p.maxVideo) {
      r.state = PIState::On;
    } else {
      r.state = PIState::Off;
    }
  } else {
    r.state = level + 2 < p.minVideo ? PIState::Delayed : PIState::On;
  }
  return r;
}

InterstitialPreloader::PIRef InterstitialPreloader::GetPI() {
  auto low = GetPIminmax(false);
  auto high = GetPIminmax(true);
  return PIRef{low.first, high.first, low.second, high.second};
}

std::pair<int, int> InterstitialPreloader::GetPIminmax(bool max) {
  const auto* table = IntCheckDic();
  if (!table || !*table) {
    Trace::LogError("INTERSTITIAL_CHECKS is not Deserializable!");
    return {-1, -1};
  }
  int mins = -1, videos = -1;
  auto keep = [max](int& best, int value) {
    if (value < 0) return;
    if (best < 0 || (max ? value > best : value < best)) best = value;
  };
  for (const auto& [key, value] : (*table)->items()) {
    auto pair = deserializeIntCheckItem(key, value);
    if (!pair) continue;
    keep(mins, pair->first);
    keep(videos, pair->second);
  }
  return {mins, videos};
}

void InterstitialPreloader::DelayedPIPreload(Ad_Video* unit, const CheckPIResult& results) {
  if (!unit) return;
  int level = 0;
  if (unit->Alias() == STATIC_ALIAS()) level = results.piRef.minStatic;
  if (unit->Alias() == VIDEO_ALIAS()) level = results.piRef.minVideo;
  Run(DelayedLoad(Weak(), eng::Ref<Ad_Video>(unit), level));
}

eng::Routine InterstitialPreloader::DelayedLoad(std::weak_ptr<AdPreloaderBase> self, eng::Ref<Ad_Video> unit, int level) {
  co_await eng::WaitForSecondsRealtime{2};
  while (unit && LevelID() + 1 < level) co_await eng::WaitForSecondsRealtime{2};
  auto preloader = self.lock();
  if (!preloader || !unit) co_return;
  unit->PreloadOrigin = PRELOAD_ORIGIN;
  preloader->Load(unit.get());
}

// ---- hi-tier ----

InterstitialHiTierPreloader::InterstitialHiTierPreloader(PreloadRCSettings settings, std::vector<std::string> preloadInstances)
    : AdPreloaderBase(std::move(settings)), PreloadInstances(std::move(preloadInstances)) {}

std::shared_ptr<InterstitialHiTierPreloader> InterstitialHiTierPreloader::Instance() { return g_hiTier; }

void InterstitialHiTierPreloader::InitializePreload() {
  AnswerChecks();
  if (g_hiTier) return;
  g_hiTier = std::make_shared<InterstitialHiTierPreloader>(PlinkettPreloadSettings::Current()->HiTierInterstitialsPreloads(),
                                                           std::vector<std::string>{AdManager::HITIER_INTERSTITIAL_adsCheck});
  g_hiTier->Start();
}

void InterstitialHiTierPreloader::AttachToModule() { AttachOnce(g_onHiTier, &InitializePreload); }

bool InterstitialHiTierPreloader::NoAds() const { return ProfileNoAds(); }

void InterstitialHiTierPreloader::Start() { WatchAndLoad(PreloadInstances, &AdManager::GetInterstitial); }

// ---- app-open ----

AppOpenPreloader::AppOpenPreloader(PreloadRCSettings settings, std::vector<std::string> PreloadInstances)
    : AdPreloaderBase(std::move(settings)), aliases_(std::move(PreloadInstances)) {}

std::shared_ptr<AppOpenPreloader> AppOpenPreloader::Instance() { return g_appOpen; }

void AppOpenPreloader::InitializePreload() {
  if (g_appOpen || !AppMaximizedRC::Current()->IsAppMaximizedAppOpen()) return;
  // The unit each caller shows: the return-to-app ad shows the default app-open unit, the start ad
  // its own one.
  std::vector<std::string> aliases;
  if (auto* shown = AdManager::default_AppOpen) aliases.push_back(shown->Alias());
  if (std::find(aliases.begin(), aliases.end(), AdManager::INIT_APPOPEN_UNIT_ID) == aliases.end())
    aliases.push_back(AdManager::INIT_APPOPEN_UNIT_ID);
  g_appOpen = std::make_shared<AppOpenPreloader>(PlinkettPreloadSettings::Current()->AppOpenPreloads(), std::move(aliases));
  g_appOpen->Start();
}

void AppOpenPreloader::AttachToModule() { AttachOnce(g_onAppOpen, &InitializePreload); }

bool AppOpenPreloader::NoAds() const { return ProfileNoAds(); }

void AppOpenPreloader::Start() { WatchAndLoad(aliases_, &AdManager::GetAppOpen); }

void AttachPreloaders() {
  InterstitialPreloader::AttachToModule();
  InterstitialHiTierPreloader::AttachToModule();
  AppOpenPreloader::AttachToModule();
}

}  // namespace TolvanAds::Modules
