/*
 * Starts the ad service, builds the ad units of each format from the settings and runs their
 * full-screen and banner shows. Initialize fetches the unit ids, hands the consent flags over and
 * starts the service, at once or when the internet is back; the service's answer then starts the
 * ad modules. Work from other threads passes through one queue that Update drains on the main
 * thread. The units' events reach the rest of the game through static events, after the shared
 * state of a full-screen show has been put back. Nearly all state is static, so ResetStatics must
 * put it back between runs.
 */
#include "TolvanPlugins/Ads/Core/AdManager_Template.h"

#include <cmath>

#include "TolvanPlugins/Ads/Core/AdLevelHooks.h"
#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/BasicTools/Utils/DeviceContext/DeviceContext.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TolvanCMP/Actions/CMP_Actions.h"
#include "TolvanPlugins/TolvanCMP/Actions/ConsentFlags.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"
#include "platform/ads/mediation.h"

namespace TolvanAds::Internal {

namespace {

// Awake sets it for the first manager and i() finds it on demand. OnDestroy clears it only for the
// object it points to.
eng::Ref<AdManager> g_instance;
// The consent flags have been handed to the service once (a later change is handed over again).
bool sdkRequestedOnce = false;

// A full-screen show that has been asked for and not yet answered. waited grows by the unscaled
// frame time in WatchShows, and there is at most one entry per unit.
struct ShowWatch {
  eng::Ref<Ad_Video> unit;
  double waited = 0;
};
std::vector<ShowWatch> g_watches;

// The variable exists only so that its initialiser registers the reset before the game runs.
[[maybe_unused]] const bool g_reset = eng::OnReset([] { AdManager_Template::ResetStatics(); });

// Ends the state of a full-screen show. The listeners call it before they invoke the static event,
// so whoever listens there already finds the game out of the ad.
void EndFullScreen() {
  AdManager_Template::MinimizedForAd = false;
  LoadingScreenManager::SetWaitInterstitial(false);
}

void ReportFailure(Analytics::Ad_Type type, const std::string& alias, int code) {
  if (auto* a = Analytics::i()) a->OnAdFailed(type, alias, code);
}

void ReportPaid(const AdInfo& info) {
  if (auto* a = Analytics::i()) {
    // The record lives on this stack frame, so the pointer handed over is good only during the
    // call.
    AnalyticsAdInfo paid{info.NetworkName, info.AdUnitIdentifier, info.AdFormat, info.Revenue};
    a->OnAdPaid(&paid);
  }
}

// The analytics' listeners of the manager's static events: revenue and failures.
void SubscribeAnalytics() {
  using AT = Analytics::Ad_Type;
  // The listeners are added to the static events, not to single units, so they also cover units
  // created later by the set-up methods.
  AdManager_Template::OnInterstitialPaidEvent.Add([](Ad_Video_Interstitial*, const AdInfo& i) { ReportPaid(i); });
  AdManager_Template::OnBannerPaidEvent.Add([](Ad_Banner*, const AdInfo& i) { ReportPaid(i); });
  AdManager_Template::OnRewardedPaidEvent.Add([](Ad_Video_Rewarded*, const AdInfo& i) { ReportPaid(i); });
  AdManager_Template::OnInterstitialFailedToLoad.Add(
      [](Ad_Video_Interstitial* u, const ErrorInfo& e) { ReportFailure(AT::Interstitial, u->Alias(), e.Code); });
  AdManager_Template::OnInterstitialFailedToShow.Add([](Ad_Video_Interstitial* u, const ErrorInfo& e, const AdInfo&) {
    ReportFailure(AT::Interstitial, u->Alias(), e.Code);
  });
  AdManager_Template::OnAppOpenFailToLoad.Add(
      [](Ad_Video_AppOpen* u, const ErrorInfo& e) { ReportFailure(AT::AppOpenAd, u->Alias(), e.Code); });
  AdManager_Template::OnAppOpenFailedToShow.Add(
      [](Ad_Video_AppOpen* u, const ErrorInfo& e, const AdInfo&) { ReportFailure(AT::AppOpenAd, u->Alias(), e.Code); });
  AdManager_Template::OnBannerFailedToLoad.Add(
      [](Ad_Banner* u, const ErrorInfo& e) { ReportFailure(AT::Banner, u->Alias(), e.Code); });
  AdManager_Template::OnRewardedFailedToLoad.Add(
      [](Ad_Video_Rewarded* u, const ErrorInfo& e) { ReportFailure(AT::Rewarded, u->Alias(), e.Code); });
  AdManager_Template::OnRewardedFailedToShow.Add(
      [](Ad_Video_Rewarded* u, const ErrorInfo& e, const AdInfo&) { ReportFailure(AT::Rewarded, u->Alias(), e.Code); });
}

// Finds a unit by alias. The two failures are logged apart: the format has not been set up, or the
// alias is not in its list; both give null. The pointer returned is owned by the dictionary and
// ends with it, when the format is set up again or the statics are reset.
template <class Map>
auto* Lookup(Map& dic, const std::string& alias, const char* noDictionary, const std::string& notListed) {
  using Unit = typename std::remove_reference_t<decltype(*dic)>::mapped_type::element_type;
  if (!dic) {
    Trace::LogError(noDictionary);
    // The cast gives each return the same type, which the deduced return type needs.
    return static_cast<Unit*>(nullptr);
  }
  auto it = dic->find(alias);
  if (it == dic->end()) {
    Trace::LogError(notListed);
    return static_cast<Unit*>(nullptr);
  }
  return it->second.get();
}

}  // namespace

// ---- queue ----

void AdExecutionQueue::Enqueue(std::function<void()> action) {
  // Calling an empty function would throw, so it is dropped here and not at the drain.
  if (!action) return;
  std::unique_lock lock(mutex_);
  // Work queued by a running action joins the batch being run, so it still runs in this drain. The
  // lock can go first because only the draining thread touches the batch. An action that queues
  // itself again each time would therefore keep Drain from returning.
  if (draining_ && std::this_thread::get_id() == drainer_) {
    lock.unlock();
    batch_->push_back(std::move(action));
    return;
  }
  pending_.push_back(std::move(action));
}

// Takes all waiting work in one swap and runs it without the lock, so other threads can queue
// meanwhile. Example: A and B wait and A queues C; A, B and C run and 3 is returned. D, queued by
// another thread during this, waits for the next drain.
size_t AdExecutionQueue::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    if (draining_) return 0;  // a drain inside a drain: the outer one runs everything
    batch.swap(pending_);
    draining_ = true;
    drainer_ = std::this_thread::get_id();
    batch_ = &batch;
  }
  size_t ran = 0;
  while (!batch.empty()) {
    auto action = std::move(batch.front());
    batch.pop_front();
    ++ran;
    // A failing action is logged and the rest of the batch still runs; it has already been counted
    // as run.
    try {
      action();
    } catch (const std::exception& e) {
      Trace::LogError(std::string("Ads: handed-over work failed: ") + e.what());
    }
  }
  std::lock_guard lock(mutex_);
  draining_ = false;
  batch_ = nullptr;
  return ran;
}

// Counts the work waiting for the next drain; what is left of a batch being run is not included.
size_t AdExecutionQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

// Drops waiting work only. A batch already taken by Drain runs to its end.
void AdExecutionQueue::Clear() {
  std::lock_guard lock(mutex_);
  pending_.clear();
}

AdExecutionQueue& AdManager_Template::_executionQueue() {
  // Built at the first call, which the language makes safe across threads, so a service thread may
  // be the first to queue.
  static AdExecutionQueue queue;
  return queue;
}

// ---- singleton and life cycle ----

AdManager* AdManager_Template::i() {
  // Looks for the object only while an engine exists and no instance is held, so the search is not
  // repeated on later calls.
  if (!g_instance && eng::Engine::Current()) g_instance.Reset(eng::FindObjectOfType<AdManager>());
  return g_instance.get();
}

void AdManager_Template::SetInstance(AdManager* manager) { g_instance.Reset(manager); }

void AdManager_Template::Awake() {
  // Null when the object is not an AdManager; it then never becomes the instance.
  auto* self = dynamic_cast<AdManager*>(this);
  AdManager* current = g_instance.get();
  if (!current) {
    if (self) {
      g_instance.Reset(self);
      SubscribeAnalytics();
      TolvanAds::ConnectLevelHooks();
      TolvanCMP::ConsentFlags::OnChanged().Add([] {
        // Until the start has handed the flags over, a change needs no action: the first hand-over
        // reads the flags current at that time.
        if (!sdkRequestedOnce) return;
        // The Meta options follow the new answer too (a CCPA opt-out given or withdrawn).
        TolvanCMP::Actions::CMP_Action_MaxCCPAConsent::CheckMetaLDU();
        ApplyConsent();
      });
    }
  } else if (current != self) {
    // A second manager removes itself, and the first keeps its units, listeners and state.
    eng::Destroy(gameObject());
  }
  eng::DontDestroyOnLoad(gameObject());
}

void AdManager_Template::OnDestroy() {
  // The check matters when a duplicate is destroyed: the real instance must stay.
  if (g_instance.get() == dynamic_cast<AdManager*>(this)) g_instance.Reset();
}

void AdManager_Template::Update() {
  // While the app is paused (a full-screen ad covers it) the game does not run, as on a phone: what
  // the service sent meanwhile runs when the game comes back.
  if (eng::Engine::Get().paused()) return;
  // Drained before the watches are counted, so an answer that arrived since the last frame removes
  // its watch before that watch can expire.
  _executionQueue().Drain();
  WatchShows();
}

void AdManager_Template::OnApplicationPause(bool paused) {
  if (paused) return;
  Trace::Log("Ads: AppUnpause");
  OnAppUnpaused.Invoke();
}

// ---- start ----

void AdManager_Template::Initialize(std::shared_ptr<AdSettings> mySettings,
                                    std::shared_ptr<TolvanAds::Modules::AdModulesSettings> modules, Action callback) {
  // The callback waits here for whichever comes first: the service's start, the start-up budget or
  // the offline start. Each of these empties the member, so the ones that come later find nothing
  // to call.
  finishInitCallback = std::move(callback);
  Ad_Settings_Object = mySettings;
  Ad_Modules_Object = modules;
  // Settings that are already in place win over the ones passed in.
  if (!adSettings) adSettings = mySettings;
  if (!adModuleSettings) adModuleSettings = modules;
  // A missing asset is reported, and the ads start on defaults: the game must not wait for them.
  if (!adSettings) {
    Trace::LogError("Ads: AdManager Cannot Initialize, It has No Settings!");
    adSettings = std::make_shared<AdSettings>();
  }
  if (!adModuleSettings) {
    Trace::LogError("Ads: AdManager Cannot Initialize, It has No Module Settings!");
    adModuleSettings = std::make_shared<TolvanAds::Modules::AdModulesSettings>();
  }
  // The ids may arrive after this manager is gone; the reference then gives null and the answer is
  // dropped.
  eng::Ref<AdManager_Template> ref(this);
  TolvanAds::Modules::AdModulesManager::GetAdUnitIDs(
      adModuleSettings,
      [ref](std::vector<std::string> ids) {
        if (auto* m = ref.get()) m->AfterGetingID(std::move(ids));
      },
      dynamic_cast<AdManager*>(this));
}

void AdManager_Template::AfterGetingID(std::vector<std::string> adUnitIDs) {
  TolvanCMP::Actions::CMP_Action_MaxCCPAConsent::CheckMetaLDU();
  // The consent flags go to the service before InitializeSdk, so that it starts with the player's
  // answer. From sdkRequestedOnce on, later changes are passed on by the listener set in Awake.
  ApplyConsent();
  // Kept as a member because the offline start needs the ids long after this call has returned.
  unitIds_ = std::move(adUnitIDs);
  sdkRequestedOnce = true;
  // Online, the game waits for the service, but no longer than the budget. Offline, it goes on at
  // once and the service is started when the connection is back.
  if (DeviceContext::HasInternet()) {
    InitializeSDK(unitIds_);
    StartCoroutine(StartupBudget());
  } else {
    StartCoroutine(OfflineInitialization());
  }
}

void AdManager_Template::InitializeSDK(const std::vector<std::string>& adUnitIDs) {
  auto service = platform::ads::Current();
  // With no service nothing is started here; the online start still lets the game go on through
  // StartupBudget.
  if (!service) return;
  // The listener is added once, even if the start is asked for again.
  if (!sdkRequested_) {
    sdkRequested_ = true;
    // The service may answer on its own thread: the rest of the start runs on the main thread.
    sdkInitId_ = service->OnSdkInitializedEvent.Add([] {
      _executionQueue().Enqueue([] {
        // The instance is looked up when the work runs, so a manager destroyed in between is not
        // called.
        if (auto* m = i()) m->OnServiceInitialized();
      });
    });
  }
  service->InitializeSdk(adUnitIDs);
}

void AdManager_Template::OnServiceInitialized() {
  // A repeated answer from the service must not start the modules a second time.
  if (Initialized) return;
  Initialized = true;
  SetRequestConfiguration();
  // If the budget or the offline start has already called it, this is empty and the modules start
  // without holding the game.
  Action callback = std::move(finishInitCallback);
  // A moved-from function has no guaranteed value, and StartupBudget tests this member, so it is
  // emptied explicitly.
  finishInitCallback = nullptr;
  InitializeModules(std::move(callback));
}

void AdManager_Template::ReportReady() {
  Action callback = std::move(finishInitCallback);
  // Emptied before the call, so a callback that leads back here cannot run twice.
  finishInitCallback = nullptr;
  if (callback) callback();
}

// Limits how long the game waits for the service, in real seconds. With a budget of 10, an answer
// after 4 s takes the callback and nothing happens at 10. With an answer after 14 s the game goes
// on at 10 and the modules start at 14.
eng::Routine AdManager_Template::StartupBudget() {
  co_await eng::WaitForSecondsRealtime{StartupBudgetSeconds};
  if (finishInitCallback) {
    Trace::LogWarning("Ads: the ad service has not started within " + Trace::ToText(StartupBudgetSeconds) +
                      " s; the game goes on and the ads start when the service does");
    ReportReady();
  }
}

// Lets the game go on first, then starts the service after three rounds, each waiting for a
// connection and then one real second. If the connection comes back at 20 s and stays, the service
// starts at about 23 s. A drop in between makes the next round wait but does not restart the
// count.
eng::Routine AdManager_Template::OfflineInitialization() {
  ReportReady();
  for (int cycle = 0; cycle < 3; ++cycle) {
    while (!DeviceContext::HasInternet()) co_await eng::NextFrame{};
    co_await eng::WaitForSecondsRealtime{1};
  }
  InitializeSDK(unitIds_);
}

void AdManager_Template::InitializeModules(Action callback) {
  TolvanAds::Modules::AdModulesManager::InitializeModules(adModuleSettings, std::move(callback), dynamic_cast<AdManager*>(this));
}

void AdManager_Template::AfterMaxInit() {
  SetRequestConfiguration();
  InitializeModules(finishInitCallback);
}

eng::Routine AdManager_Template::waitFor(float time, Action act) {
  co_await eng::WaitForSeconds{time};
  if (act) act();
}

void AdManager_Template::stopWaitHide() {
  if (_hideBannerCor) StopCoroutine(_hideBannerCor);
  // The handle is emptied so that the next Banner_Hide can start a new wait.
  _hideBannerCor = {};
}

// ---- hand-off ----

void AdManager_Template::Enqueue(Action action) { _executionQueue().Enqueue(std::move(action)); }

void AdManager_Template::EnqueueRoutine(std::function<eng::Routine()> routine) {
  eng::Ref<AdManager_Template> ref(this);
  // The routine is created and started inside the queued work, so both happen on the thread that
  // drains, and only if the manager still exists.
  _executionQueue().Enqueue([ref, routine] {
    if (auto* m = ref.get(); m && routine) m->StartCoroutine(routine());
  });
}

// ---- set-up ----

namespace {

// Given to each unit as its way to the main thread: what the unit passes to it runs at the next
// drain.
Ad_Video::ChangeThreadAction HandOff() {
  return [](Ad_Video::Action act) { AdManager_Template::_executionQueue().Enqueue(std::move(act)); };
}

// Creates one unit per record, in list order; the first becomes the default.
template <class Unit, class Config, class Dic, class Register>
void SetUpFormat(std::vector<Config>& configs, Ad_Type type, Dic& dic,
                 Unit*& defaultUnit, Register registerUnit) {
  // Replacing the dictionary destroys the units of an earlier set-up, so pointers to those units
  // end here.
  dic = std::make_unique<typename Dic::element_type>();
  auto keys = AdManager_Template::adKeys();
  for (Config& config : configs) {
    // The remote keys are merged before the unit id is read below; the other way round, the unit
    // would be built with the id from the settings. The loop works on references, so the merged
    // values also stay in the settings list.
    Config::Merge(&config, keys ? keys->GetKey(config.Alias) : nullptr);
    config.AdType = type;
    config.Real_AdUnitID = config.AdUnitID_Android;
    AdManager_Template::checkUnitID(config);
    if (dic->count(config.Alias)) {
      Trace::LogError("Ads: the alias " + config.Alias + " is listed twice for one format; the first is kept");
      continue;
    }
    auto unit = std::make_unique<Unit>();
    Unit* raw = unit.get();
    // The unit gets its own copy, so later changes to the settings list do not reach it.
    std::shared_ptr<AdConfig> record(std::make_shared<Config>(config));
    // The no-ads state is passed as a function and not as a value, because it can change after the
    // unit is built.
    raw->Initialize(record, &AdManager_Template::GetNoAds, HandOff());
    dic->emplace(config.Alias, std::move(unit));
    // The raw pointer stays good after the move above: only the ownership went to the dictionary,
    // the unit itself did not move.
    if (!defaultUnit) defaultUnit = raw;
    registerUnit(raw);
  }
}

}  // namespace

void AdManager_Template::SetUp_Interstitials(AdSettings_Interstitial& settings) {
  // Cleared first, because the set-up only fills an empty default and the old one would point to a
  // destroyed unit.
  default_interstitial = nullptr;
  SetUpFormat<Ad_Video_Interstitial>(settings.InterstitialConfigs, Ad_Type::Interstitial, dic_interstitial,
                                     default_interstitial, [this](Ad_Video_Interstitial* u) {
                                       SubscribeDefaultListeners(u);
                                       Analytics_Template::RegisterMediationAd_Interstitial(u);
                                     });
}

void AdManager_Template::SetUp_Rewardeds(AdSettings_Rewarded& settings) {
  default_rewarded = nullptr;
  SetUpFormat<Ad_Video_Rewarded>(settings.RewardedConfigs, Ad_Type::Rewarded, dic_rewarded, default_rewarded,
                                 [this](Ad_Video_Rewarded* u) {
                                   SubscribeDefaultListeners(u);
                                   Analytics_Template::RegisterMediationAd_Rewarded(u);
                                 });
}

void AdManager_Template::SetUp_Banner(AdSettings_Banner& settings) {
  default_banner = nullptr;
  SetUpFormat<Ad_Banner>(settings.BannerConfigs, Ad_Type::Banner, dic_banner, default_banner,
                         [this](Ad_Banner* u) {
                           SubscribeDefaultListeners(u);
                           Analytics_Template::RegisterMediationAd_Banner(u);
                         });
}

void AdManager_Template::SetUp_AppOpen(AdSettings_AppOpen& settings) {
  default_AppOpen = nullptr;
  SetUpFormat<Ad_Video_AppOpen>(settings.AppOpenConfigs, Ad_Type::AppOpenAd, dic_appOpen, default_AppOpen,
                                [this](Ad_Video_AppOpen* u) {
                                  SubscribeDefaultListeners(u);
                                  Analytics_Template::RegisterMediationAd_AppOpen(u);
                                });
}

Ad_Video_Interstitial* AdManager_Template::GetInterstitial(const std::string& alias) {
  return Lookup(dic_interstitial, alias, "Ads: ERROR NO INTERSTITIAL DICTIONARY", "Ads: ERROR Alias is not on interstitial dictionary");
}
Ad_Video_Rewarded* AdManager_Template::GetRewarded(const std::string& alias) {
  return Lookup(dic_rewarded, alias, "Ads: ERROR NO REWARDED DICTIONARY", "Ads: ERROR Alias is not on rewarded dictionary");
}
Ad_Banner* AdManager_Template::GetBanner(const std::string& alias) {
  return Lookup(dic_banner, alias, "Ads: ERROR NO BANNER DICTIONARY", "Ads: ERROR Alias " + alias + " is not on banner dictionary");
}
Ad_Video_AppOpen* AdManager_Template::GetAppOpen(const std::string& alias) {
  return Lookup(dic_appOpen, alias, "Ads: ERROR NO APPOPEN DICTIONARY", "Ads: ERROR Alias is not on appopen dictionary");
}

// ---- default listeners ----

void AdManager_Template::SubscribeDefaultListeners(Ad_Video_Interstitial* u) {
  // The order matters: the watch ends, the full-screen state is put back and the timers move on,
  // and only then do the outside listeners hear of it.
  u->OnInterstitialClosed.Add([](Ad_Video_Interstitial* unit, const AdInfo& info) {
    ShowAnswered(unit);
    EndFullScreen();
    FireTimersReset();
    OnInterstitialClosed.Invoke(unit, info);
  });
  u->OnInterstitialFailedToLoad.Add([](Ad_Video_Interstitial* unit, const ErrorInfo& e) { OnInterstitialFailedToLoad.Invoke(unit, e); });
  // Unlike a close, a failed show leaves the timers alone.
  u->OnInterstitialFailedToShow.Add([](Ad_Video_Interstitial* unit, const ErrorInfo& e, const AdInfo& info) {
    ShowAnswered(unit);
    EndFullScreen();
    OnInterstitialFailedToShow.Invoke(unit, e, info);
  });
  u->OnInterstitialPaidEvent.Add([](Ad_Video_Interstitial* unit, const AdInfo& info) { OnInterstitialPaidEvent.Invoke(unit, info); });
  u->OnInterstitialLoaded.Add([](Ad_Video_Interstitial* unit, const AdInfo& info) { OnInterstitialLoaded.Invoke(unit, info); });
  u->OnInterstitialClickedEvent.Add([](Ad_Video_Interstitial* unit, const AdInfo& info) { OnInterstitialClicked.Invoke(unit, info); });
}

void AdManager_Template::SubscribeDefaultListeners(Ad_Video_Rewarded* u) {
  u->OnRewardedLoaded.Add([](Ad_Video_Rewarded* unit, const AdInfo& info) { OnRewardedLoaded.Invoke(unit, info); });
  // Closing a rewarded ad does not reset the timers; the earned reward below does. A player who
  // leaves without the reward keeps the old deadlines.
  u->OnRewardedClosed.Add([](Ad_Video_Rewarded* unit, const AdInfo& info) {
    ShowAnswered(unit);
    EndFullScreen();
    OnRewardedClosed.Invoke(unit, info);
  });
  u->OnRewardedFailedToLoad.Add([](Ad_Video_Rewarded* unit, const ErrorInfo& e) { OnRewardedFailedToLoad.Invoke(unit, e); });
  u->OnRewardedFailedToShow.Add([](Ad_Video_Rewarded* unit, const ErrorInfo& e, const AdInfo& info) {
    ShowAnswered(unit);
    EndFullScreen();
    OnRewardedFailedToShow.Invoke(unit, e, info);
  });
  // The ad has appeared, so the watch ends, but the full-screen state stays until the ad closes or
  // fails.
  u->OnRewardedOpening.Add([](Ad_Video_Rewarded* unit, const AdInfo& info) {
    ShowAnswered(unit);
    OnRewardedOpening.Invoke(unit, info);
  });
  u->OnRewardedUserEarnedReward.Add([](Ad_Video_Rewarded* unit, const Reward& r, const AdInfo& info) {
    FireTimersReset();
    OnRewardedUserEarnedReward.Invoke(unit, r, info);
  });
  u->OnRewardedPaidEvent.Add([](Ad_Video_Rewarded* unit, const AdInfo& info) { OnRewardedPaidEvent.Invoke(unit, info); });
  // The unit has two revenue events and each goes to its own static event. The analytics listen
  // only to OnRewardedPaidEvent.
  u->OnRewardedAdRevenuePaidEvent.Add(
      [](Ad_Video_Rewarded* unit, const AdInfo& info) { OnRewardedAdDidRecordImpression.Invoke(unit, info); });
  u->OnRewardedStartedLoading.Add([](Ad_Video_Rewarded* unit) { OnRewardedStartedLoading.Invoke(unit); });
  u->OnRewardedStoppedLoading.Add([](Ad_Video_Rewarded* unit) { OnRewardedStoppedLoading.Invoke(unit); });
}

void AdManager_Template::SubscribeDefaultListeners(Ad_Banner* u) {
  u->OnBannerCollapse.Add([](Ad_Banner* unit, const AdInfo& info) { OnBannerCollapsed.Invoke(unit, info); });
  u->OnBannerFailedToLoaded.Add([](Ad_Banner* unit, const ErrorInfo& e) { OnBannerFailedToLoad.Invoke(unit, e); });
  u->OnBannerPaidEvent.Add([](Ad_Banner* unit, const AdInfo& info) { OnBannerPaidEvent.Invoke(unit, info); });
  u->OnBannerClickedEvent.Add([](Ad_Banner* unit, const AdInfo& info) { OnBannerClickedEvent.Invoke(unit, info); });
  u->OnBannerLoaded.Add([](Ad_Banner* unit, const AdInfo& info) {
    // A refresh may bring a taller banner: one that no longer fits its room steps aside.
    if (unit == default_banner && unit->Shown()) {
      const auto pixels = Banner_HeightPixels();
      // A height that cannot be used counts as too tall. This runs before the static event, so its
      // listeners see whether the banner stayed.
      if (!pixels || !Banner_Fits(*pixels)) unit->Hide();
    }
    OnBannerLoaded.Invoke(unit, info);
  });
  u->OnBannerExpanded.Add([](Ad_Banner* unit, const AdInfo& info) { OnBannerOpening.Invoke(unit, info); });
  u->OnBannerHideCalled.Add([](Ad_Banner* unit) { OnBannerHideCalled.Invoke(unit); });
  u->OnBannerShowCalled.Add([](Ad_Banner* unit) { OnBannerShowCalled.Invoke(unit); });
}

void AdManager_Template::SubscribeDefaultListeners(Ad_Video_AppOpen* u) {
  u->OnAppOpenClosed.Add([](Ad_Video_AppOpen* unit, const AdInfo& info) {
    ShowAnswered(unit);
    EndFullScreen();
    FireTimersReset();
    OnAppOpenClosed.Invoke(unit, info);
  });
  u->OnAppOpenLoaded.Add([](Ad_Video_AppOpen* unit, const AdInfo& info) { OnAppOpenLoaded.Invoke(unit, info); });
  u->OnAppOpenFailedToLoad.Add([](Ad_Video_AppOpen* unit, const ErrorInfo& e) { OnAppOpenFailToLoad.Invoke(unit, e); });
  u->OnAppOpenFailedToOpen.Add([](Ad_Video_AppOpen* unit, const ErrorInfo& e, const AdInfo& info) {
    ShowAnswered(unit);
    EndFullScreen();
    OnAppOpenFailedToShow.Invoke(unit, e, info);
  });
  u->OnAppOpenOpening.Add([](Ad_Video_AppOpen* unit, const AdInfo& info) {
    ShowAnswered(unit);
    OnAppOpenOpening.Invoke(unit, info);
  });
  u->OnAppOpenPaidEvent.Add([](Ad_Video_AppOpen* unit, const AdInfo& info) { OnAppOpenPaidEvent.Invoke(unit, info); });
  u->OnAppOpenClickedEvent.Add([](Ad_Video_AppOpen* unit, const AdInfo& info) { OnAppOpenRecordImpression.Invoke(unit, info); });
}

// ---- show watch ----

void AdManager_Template::ShowRequested(Ad_Video* unit) {
  // An older watch of the same unit is dropped, so a new show counts from zero.
  ShowAnswered(unit);
  g_watches.push_back(ShowWatch{eng::Ref<Ad_Video>(unit), 0});
}

void AdManager_Template::ShowAnswered(Ad_Video* unit) {
  // Also clears watches whose unit no longer exists.
  std::erase_if(g_watches, [unit](const ShowWatch& w) { return !w.unit || w.unit.get() == unit; });
}

// Lets the game go on when a show gets no answer. Update skips this while the engine is paused, so
// time under an ad that pauses the app is not counted. With a limit of 5 and frames of 0.5 s, the
// tenth pass ends the wait.
void AdManager_Template::WatchShows() {
  if (g_watches.empty()) return;
  double dt = eng::Engine::Get().unscaledDeltaTime();
  // Expired watches are copied out first, because ShowAnswered erases from g_watches and would
  // break a loop running over it.
  std::vector<ShowWatch> expired;
  for (auto& w : g_watches) {
    w.waited += dt;
    if (w.waited >= ShowAnswerSeconds) expired.push_back(w);
  }
  for (auto& w : expired) {
    Ad_Video* unit = w.unit.get();
    ShowAnswered(unit);
    if (!unit) continue;
    Trace::LogWarning("Ads: no ad appeared within " + Trace::ToText(ShowAnswerSeconds) + " s of the show of " + unit->Alias() +
                      "; the game goes on");
    // Without these two calls the unit would still count as showing and the loading screen would
    // go on waiting for the ad. The timers are not reset here.
    unit->SetShowing(false);
    EndFullScreen();
  }
}

// ---- default units ----

LoadAdResponse AdManager_Template::Interstitial_LoadAd(bool p) {
  // The calls for the default units answer Error or false when the format has no unit, so callers
  // need no check of their own.
  return default_interstitial ? default_interstitial->LoadAd(p) : LoadAdResponse::Error;
}
bool AdManager_Template::Interstitial_isLoaded() { return default_interstitial && default_interstitial->isLoaded(); }
bool AdManager_Template::Interstitial_Show() { return default_interstitial && default_interstitial->Show(); }
LoadAdResponse AdManager_Template::Rewarded_LoadAd(bool p) {
  return default_rewarded ? default_rewarded->LoadAd(p) : LoadAdResponse::Error;
}
bool AdManager_Template::Rewarded_isLoaded() { return default_rewarded && default_rewarded->isLoaded(); }
bool AdManager_Template::Rewarded_Show() { return default_rewarded && default_rewarded->Show(); }
LoadAdResponse AdManager_Template::AppOpen_LoadAd(bool p) {
  return default_AppOpen ? default_AppOpen->LoadAd(p) : LoadAdResponse::Error;
}
bool AdManager_Template::AppOpen_isLoaded() { return default_AppOpen && default_AppOpen->isLoaded(); }
bool AdManager_Template::AppOpen_Show() { return default_AppOpen && default_AppOpen->Show(); }
LoadAdResponse AdManager_Template::Banner_LoadAd(bool p) {
  return default_banner ? default_banner->LoadAd(p) : LoadAdResponse::Error;
}
bool AdManager_Template::Banner_isLoaded() { return default_banner && default_banner->isLoaded(); }
// Without a default banner the answer is 90, in the same units the banner itself reports;
// Banner_HeightPixels does the conversion to pixels.
float AdManager_Template::Banner_Height() { return default_banner ? default_banner->Banner_Height() : 90.0f; }
float AdManager_Template::Banner_Width() { return default_banner ? default_banner->Banner_Width() : 0.0f; }
bool AdManager_Template::Banner_Shown() { return default_banner && default_banner->Shown(); }

namespace {
// Whether the banner may appear on the screen now (the banner's loading and size aside).
bool BannerAllowedHere(bool force) {
  // force lifts only the ban on the menu and loading scenes; the level threshold below holds in
  // both cases.
  if (!force && !GameFlow_Template::isInstanceNull()) {
    if (auto* flow = GameFlow_Template::i(); flow && (flow->IsMenuScene() || flow->IsLoadingScene())) return false;
  }
  // The level about to be played is compared. With a threshold of 5, a TotalLevelID of 3 gives 4
  // and no banner, and 4 gives 5 and a banner.
  return Profile::TotalLevelID() + 1 >= RemoteConfigManager::THRLVL_BANNER();
}

float g_refusedHeight = -1;  // the last too tall height warned about (once per height, not per show)
[[maybe_unused]] const bool kBannerReset = eng::OnReset([] { g_refusedHeight = -1; });
}  // namespace

bool AdManager_Template::Banner_Due() {
  if (!default_banner || GetNoAds() || !BannerAllowedHere(false)) return false;
  // A loaded banner too tall for its room is never shown: no room is kept for it either.
  if (!default_banner->isLoaded()) return true;
  // The same test as in Banner_Show, so the room kept and the banner shown agree.
  const auto pixels = Banner_HeightPixels();
  return pixels && Banner_Fits(*pixels);
}

float AdManager_Template::BannerMaxPixels() {
  // With a fraction of 0.25 and a screen 2000 px high, the limit would be 500 px.
  return BannerMaxScreenFraction * static_cast<float>(eng::Screen::height());
}

std::optional<float> AdManager_Template::Banner_HeightPixels() {
  if (!default_banner) return std::nullopt;
  const float units = default_banner->Banner_Height();
  auto service = platform::ads::Current();
  // With no service to convert them, the units count as pixels one to one.
  const float pixels = service ? service->BannerUnitsToPixels(units) : units;
  // Infinite, undefined and negative heights give no value, and the callers treat that as a banner
  // that does not fit.
  if (!std::isfinite(pixels) || pixels < 0) return std::nullopt;
  return pixels;
}

bool AdManager_Template::Banner_Fits(float pixels) { return pixels <= BannerMaxPixels(); }

void AdManager_Template::Banner_Show(bool force) {
  if (!default_banner) return;
  if (!BannerAllowedHere(force)) return;
  // Only a loaded banner is measured here. One still loading is passed on to Show, and the
  // listener for its load checks the size when it arrives.
  if (default_banner->isLoaded()) {
    const auto pixels = Banner_HeightPixels();
    if (!pixels || !Banner_Fits(*pixels)) {
      const float shown = pixels ? *pixels : -1;
      // Only the last refused height is remembered: refusals at 400, 400, 500 and 400 px warn
      // three times.
      if (shown != g_refusedHeight) {
        g_refusedHeight = shown;
        Trace::LogWarning("Ads: the banner is " + (pixels ? Trace::ToText(*pixels) + " px" : std::string("of no usable height")) +
                          " high, more than the " + Trace::ToText(BannerMaxPixels()) +
                          " px the screens keep for it; it is not shown");
      }
      return;
    }
  }
  // A hide still waiting for the banner would take it away as soon as it appeared, so it is
  // stopped first.
  if (auto* m = i()) m->stopWaitHide();
  default_banner->Show();
}

void AdManager_Template::Banner_Hide() {
  if (!default_banner) return;
  auto* m = i();
  // A banner not yet on screen may still appear after this call, so a routine waits for it and
  // hides it then. The running check keeps a second hide from starting another wait.
  if (m && !default_banner->Shown() && !m->_hideBannerCor.isRunning()) {
    m->_hideBannerCor = m->StartCoroutine(m->HideBannerWhenShown());
  }
  default_banner->Hide();
}

// Looks once a frame, with no time limit, until the banner appears or Banner_Show stops the wait.
// It hides the banner one frame after it was seen. The default banner is read afresh after each
// wait, as it can be replaced or removed meanwhile.
eng::Routine AdManager_Template::HideBannerWhenShown() {
  co_await eng::NextFrame{};
  while (!default_banner || !default_banner->Shown()) co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  if (default_banner) default_banner->Hide();
  _hideBannerCor = {};
}

// ---- no-ads state, messages, timers, keys ----

bool AdManager_Template::GetNoAds() {
  auto* m = i();
  // With no manager the answer is false, which means ads are not switched off.
  return m && m->No_Ads_Profile();
}

void AdManager_Template::SendInfoToUser(const std::string& info) {
  if (auto* m = i()) m->InfoToTheUser(info);
}

void AdManager_Template::SendErrortoUser(int error) {
  if (auto* m = i()) m->SendErrorToUser(error);
}

void AdManager_Template::ApplyConsent() {
  auto service = platform::ads::Current();
  if (!service) return;
  const auto& f = TolvanCMP::ConsentFlags::Current();
  // The test is whether an answer exists, not what it is: a refusal is sent too. A flag without an
  // answer is not sent, so the service keeps what it had.
  if (f.hasUserConsent) service->SetHasUserConsent(*f.hasUserConsent);
  if (f.ageRestrictedUser) service->SetIsAgeRestrictedUser(*f.ageRestrictedUser);
  if (f.doNotSell) service->SetDoNotSell(*f.doNotSell);
  service->SetMetaDataProcessingOptions(f.meta.options, f.meta.country, f.meta.state);
}

void AdManager_Template::FireTimersReset() {
  if (!AdTimersShouldReset.empty()) AdTimersShouldReset.Invoke();
}

std::shared_ptr<AdKeysRCSettings> AdManager_Template::adKeys() {
  auto keys = RemoteConfigManager::AdKeys();
  // Callers get an empty record instead of null when there are no remote keys.
  return keys ? keys : std::make_shared<AdKeysRCSettings>();
}

void AdManager_Template::AmazonSetUp() {
  Trace::Log("Ads: Amazon: Initialize Amazon");
  // The hook is optional, and a failure in it is only logged, so the other ads still start.
  try {
    if (hooks.headerBiddingSetUp) hooks.headerBiddingSetUp();
  } catch (const std::exception& e) {
    Trace::LogError(std::string("Ads: Amazon: APS failed to Init: ") + e.what());
  }
}

void AdManager_Template::ResetStatics() {
  g_watches.clear();
  // Work queued in the ended run must not run in the next one.
  _executionQueue().Clear();
  Initialized = false;
  MinimizedForAd = false;
  // The defaults point into the dictionaries, so they are cleared before the units are destroyed
  // below.
  default_AppOpen = nullptr;
  default_banner = nullptr;
  default_interstitial = nullptr;
  default_rewarded = nullptr;
  dic_appOpen.reset();
  dic_banner.reset();
  dic_interstitial.reset();
  dic_rewarded.reset();
  AdTimersShouldReset.Clear();
  OnAppUnpaused.Clear();
  hooks = Hooks{};
  sdkRequestedOnce = false;
  // These limits can be changed during a run, so each run begins with their normal values again.
  StartupBudgetSeconds = 10;
  ShowAnswerSeconds = 5;
  // The listeners must go, because Awake adds the analytics' ones again in the next run and each
  // event would be reported twice. Events of the same type share a loop; those with other
  // arguments are cleared one by one.
  for (auto* e : {&OnInterstitialLoaded, &OnInterstitialOpening, &OnInterstitialClosed, &OnInterstitialClicked, &OnInterstitialPaidEvent})
    e->Clear();
  OnInterstitialFailedToLoad.Clear();
  OnInterstitialFailedToShow.Clear();
  for (auto* e : {&OnRewardedLoaded, &OnRewardedOpening, &OnRewardedAdDidRecordImpression, &OnRewardedClosed, &OnRewardedPaidEvent})
    e->Clear();
  OnRewardedFailedToLoad.Clear();
  OnRewardedFailedToShow.Clear();
  OnRewardedUserEarnedReward.Clear();
  OnRewardedStartedLoading.Clear();
  OnRewardedStoppedLoading.Clear();
  for (auto* e : {&OnBannerLoaded, &OnBannerOpening, &OnBannerCollapsed, &OnBannerPaidEvent, &OnBannerClickedEvent}) e->Clear();
  OnBannerFailedToLoad.Clear();
  OnBannerHideCalled.Clear();
  OnBannerShowCalled.Clear();
  for (auto* e : {&OnAppOpenClosed, &OnAppOpenOpening, &OnAppOpenRecordImpression, &OnAppOpenPaidEvent, &OnAppOpenLoaded}) e->Clear();
  OnAppOpenFailedToShow.Clear();
  OnAppOpenFailToLoad.Clear();
  // Awake sets up its listeners only when it finds no instance, so the next run depends on this
  // being empty.
  g_instance.Reset();
  TolvanAds::Modules::AdModulesManager::ResetStatics();
}

}  // namespace TolvanAds::Internal
