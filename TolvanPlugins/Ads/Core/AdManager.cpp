#include "TolvanPlugins/Ads/Core/AdManager.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

using TolvanAds::Ad_Video_AppOpen;
using TolvanAds::Ad_Video_Interstitial;
using TolvanAds::LoadAdResponse;
using Steps = CheckStepParameters;

namespace {

[[maybe_unused]] const bool g_reset = eng::OnReset([] { AdManager::ResetPolicy(); });

// A unit by alias without the registry's error: a missing optional unit is not a fault here.
template <class Map>
auto* Quiet(Map& dic, const std::string& alias) {
  using Unit = typename std::remove_reference_t<decltype(*dic)>::mapped_type::element_type;
  if (!dic) return static_cast<Unit*>(nullptr);
  auto it = dic->find(alias);
  return it == dic->end() ? static_cast<Unit*>(nullptr) : it->second.get();
}

bool Preloading(bool hiTier) { return AdManager::PreloadingOn && AdManager::PreloadingOn(hiTier); }

// Time the app spent away (paused or without focus), measured on the wall clock: the engine's clock
// stands still while the window is minimised, yet the cool-downs must count the time away.
struct AwayTime {
  bool away = false;
  int64_t wallAtLeave = 0;    // wall-clock ticks (UTC) when the app was left
  double engineAtLeave = 0;   // the engine's unscaled seconds then
  double added = 0;           // seconds of earlier absences
};
AwayTime g_away;

// Seconds of the current absence that the engine's clock did not count (never negative: a wall
// clock set back while away takes nothing off).
double OngoingAway(int64_t wallNow, double engineNow) {
  if (!g_away.away) return 0;
  const double wall = static_cast<double>(wallNow - g_away.wallAtLeave) / eng::TimeSpan::TicksPerSecond;
  return std::max(0.0, wall - (engineNow - g_away.engineAtLeave));
}

// What one check has found so far (the event reports it as it stands).
struct Working {
  std::string key;
  Steps checks = Steps::none;
  std::optional<CheckPointResult> point;
  std::optional<bool> noAds;
  std::optional<CheckTimeResult> launch;
};

void LaunchIntCheckEvent(const Working& w, const std::string& status, bool check, bool shown) {
  GEvent_Ads_AdOnIntCheck e;
  e.Key = w.key;
  e.Checks = w.checks;
  e.CheckPointResult = w.point;
  e.NoAdsStatus = w.noAds;
  e.CheckTimeResult = w.launch;
  e.Status = status;
  e.Check = check;
  e.Shown = shown;
  e.FireEvent();
}

void ResetTimers() {
  // The start ad pending on the loading screen keeps the first cool-down as it was set up.
  if (LoadingScreenManager::InitInterstitial) return;
  const double now = AdManager::MonotonicNow();
  AdManager::InterstitialTime = now + AdManager::TIME_WITHOUT_AD();
  AdManager::InterstitialTime_HiTier = now + AdManager::TIME_WITHOUT_AD_HITIER();
}

}  // namespace

// ---- the game's hooks ----

bool AdManager::No_Ads_Profile() {
  if (Profile::ConsentNoAds) return true;
  if (GameFlow_Template::isInstanceNull()) return false;
  auto* flow = GameFlow_Template::i();
  auto* profile = flow ? flow->Profile() : nullptr;
  return profile && profile->NoAds();
}

void AdManager::InfoToTheUser(const std::string& info) { Toast::ShowToast(info); }

void AdManager::SendErrorToUser(int code) {
  if (code == static_cast<int>(Ads_Error_Code::NoInternet)) InfoToTheUser(Localization::Translate("<NET_ERROR>"));
}

// ---- checks ----

AdManager::CheckResults AdManager::AdCheck_SetScene(const std::string& newScene, CheckStepParameters Checks) {
  LAST_SCENE = CURRENT_SCENE;
  CURRENT_SCENE = newScene;
  return check(LAST_SCENE + "_" + newScene, LAST_SCENE, newScene, Checks);
}

AdManager::CheckResults AdManager::AdCheck_SetScene(const std::string& newScene, bool showAfterLoad) {
  return AdCheck_SetScene(newScene, showAfterLoad ? DefaultAdCheck : DontShowAdCheck);
}

AdManager::CheckResults AdManager::AdCheck_SetToLastScene(CheckStepParameters Checks) {
  const std::string last = LAST_SCENE;
  return AdCheck_SetScene(last, Checks);
}

AdManager::CheckResults AdManager::AdCheck_PreCheck(const std::string& newScene, CheckStepParameters Checks) {
  return check(CURRENT_SCENE + "_" + newScene, CURRENT_SCENE, newScene, Checks);
}

AdManager::CheckResults AdManager::AdCheck_CustomCheck(const std::string& lastScene, const std::string& newScene,
                                                      CheckStepParameters Checks) {
  return check(lastScene + "_" + newScene, lastScene, newScene, Checks);
}

AdManager::CheckResults AdManager::AdCheck_ReCheck(CheckStepParameters Checks) {
  return check(LAST_SCENE + "_" + CURRENT_SCENE, LAST_SCENE, CURRENT_SCENE, Checks);
}

void AdManager::AdCheck_ForceLastScene(const std::string& scene) { LAST_SCENE = scene; }

AdManager::CheckResults AdManager::check(const std::string& key, const std::string& lastScene, const std::string& newScene,
                                         CheckStepParameters Checks) {
  Working w{key, Checks, {}, {}, {}};
  auto has = [Checks](Steps flag) { return HasFlag(Checks, flag); };
  // Every way out fires the event once and names the unit of the point result found so far.
  auto out = [&w, Checks](const std::string& status, bool check, bool shown, CheckFailedEnum failed, bool withUnit) {
    LaunchIntCheckEvent(w, status, check, shown);
    const CheckPointResult point = withUnit ? w.point.value_or(CheckPointResult::none) : CheckPointResult::none;
    return CheckResults(check, shown, point, withUnit ? decideInterstitialInstance(point) : nullptr, Checks, failed);
  };
  try {
    if (!Initialized) return out("Not Initialized Fail", false, false, CheckFailedEnum::AdManagerNotInitialized, false);

    if (has(Steps::HiTier)) {
      auto* hiTier = Quiet(dic_interstitial, HITIER_INTERSTITIAL_adsCheck);
      if (hiTier && hiTier->isLoaded() && IsInterstitialCheckKey_All(key)) {
        w.point = CheckPointResult::HiTier;
      } else if (hiTier && has(Steps::Load) && !Preloading(true) && IsInterstitialCheckAnyKey()) {
        hiTier->LoadAd(false);
      }
    }

    const bool isHiTier = w.point == CheckPointResult::HiTier;
    if (has(Steps::Point) && (!isHiTier || has(Steps::HiTierRespectPoint))) {
      const CheckPointResult r = checkAdPoint(key, lastScene, newScene, has(Steps::Show));
      if (!isHiTier) w.point = r;
      if (r == CheckPointResult::none) return out("CheckPoint Failed", false, false, CheckFailedEnum::PointFailed, false);
    }

    if (has(Steps::NoAds)) {
      if (GetNoAds()) {
        ResetTimers();
        w.noAds = true;
        return out("NoAds Failed", false, false, CheckFailedEnum::NoAdsIsActive, true);
      }
      w.noAds = false;
    }

    const CheckPointResult point = w.point.value_or(CheckPointResult::none);
    auto* self = i();
    if (has(Steps::Time)) {
      const double deadline = point == CheckPointResult::HiTier ? InterstitialTime_HiTier : InterstitialTime;
      if (deadline >= MonotonicNow()) {
        if (has(Steps::LoadAfterNoTime)) w.launch = self ? self->LaunchInterstitial(point, false) : CheckTimeResult::InstanceNull;
        return out("Time Failed", false, false, CheckFailedEnum::TimeHasNotYetPass, true);
      }
    }

    if (!has(Steps::Load)) return out("Did not lauch - Load check not enabled", true, false, CheckFailedEnum::LoadStepMissing, true);
    const CheckTimeResult o = self ? self->LaunchInterstitial(point, has(Steps::Show)) : CheckTimeResult::InstanceNull;
    switch (o) {
      case CheckTimeResult::Shown:
        return out("Check OK - Shown", true, true, CheckFailedEnum::none, true);
      case CheckTimeResult::NotLoaded:
        return out("Check OK - Ad was not loaded", true, false, CheckFailedEnum::AdWasNotLoaded, true);
      case CheckTimeResult::InstanceNull:
        return out("Check OK - Ad is null", true, false, CheckFailedEnum::ErrorInstanceNull, true);
      case CheckTimeResult::NotShownAfterLoad:
        break;
    }
    return out("Check OK - Not showing - ShowStep missing", true, false, CheckFailedEnum::ShowStepMissing, true);
  } catch (const std::exception& e) {
    // A check never throws to the screen that asked: it answers "no interstitial".
    Trace::LogError("Ads: the interstitial check " + key + " failed: " + e.what());
    return CheckResults(false, false, CheckPointResult::none, nullptr, Checks, CheckFailedEnum::ErrorInstanceNull);
  }
}

// ---- the table ----

std::shared_ptr<InterstitialChecks_RC> AdManager::InterstitialChecks() {
  auto table = RemoteConfigManager::Interstitial_Checks<InterstitialChecks_RC>();
  return table ? table : std::make_shared<InterstitialChecks_RC>();
}

InterstitialChecks_RC::MinVideo AdManager::GetInterstitialCheckMin(const std::string& key) {
  return InterstitialChecks()->GetInterstitialCheckMin(key);
}
bool AdManager::IsInterstitialCheckKey(const std::string& key) { return InterstitialChecks()->IsInterstitialCheckKey(key); }
bool AdManager::IsInterstitialCheckKey_All(const std::string& key) {
  try {
    return InterstitialChecks()->IsInterstitialCheckKey_All(key);
  } catch (const std::exception&) {
    return false;
  }
}
bool AdManager::IsInterstitialCheckAnyKey() { return InterstitialChecks()->IsInterstitialCheckAnyKey(); }

int AdManager::ProgressionLevel() { return Profile::TotalLevelID(); }

// ---- steps ----

CheckPointResult AdManager::checkAdPoint(const std::string& key, const std::string& lastScene, const std::string& newScene,
                                         bool /*ShowInterstitial*/) {
  auto table = InterstitialChecks();
  std::string chosen;
  for (const std::string& candidate : {key, ADCHECK_ALL_SUFFIX + "_" + newScene, lastScene + "_" + ADCHECK_ALL_SUFFIX}) {
    if (table->IsInterstitialCheckKey(candidate)) {
      chosen = candidate;
      break;
    }
  }
  if (chosen.empty()) {
    Trace::Log("Ads: no interstitial entry for " + key);
    return CheckPointResult::none;
  }
  const auto [min, video] = table->GetInterstitialCheckMin(chosen);
  const int level = ProgressionLevel();
  Trace::Log("Ads: interstitial entry " + chosen + " min " + std::to_string(min) + " video " + std::to_string(video) +
             " at level " + std::to_string(level));
  if (min < 0 || level < min) return CheckPointResult::none;
  if (video < 0) return CheckPointResult::Static;
  return level >= video ? CheckPointResult::Video : CheckPointResult::Static;
}

Ad_Video_Interstitial* AdManager::decideInterstitialInstance(CheckPointResult pointResult) {
  switch (pointResult) {
    case CheckPointResult::Video:
      return GetInterstitial(VIDEO_INTERSTITIAL_adsCheck);
    case CheckPointResult::HiTier:
      return GetInterstitial(HITIER_INTERSTITIAL_adsCheck);
    default:
      return GetInterstitial(STATIC_INTERSTITIAL_adsCheck);
  }
}

CheckTimeResult AdManager::LaunchInterstitial(CheckPointResult pointResult, bool ShowAfterLoad) {
  auto* unit = decideInterstitialInstance(pointResult);
  if (!unit) return CheckTimeResult::InstanceNull;
  auto show = [unit] {
    LoadingScreenManager::SetWaitInterstitial(true);
    if (unit->Show()) return CheckTimeResult::Shown;
    // No show request went out (the unit refused it): nothing will close, so nobody may wait for it.
    LoadingScreenManager::SetWaitInterstitial(false);
    return CheckTimeResult::NotLoaded;
  };
  if (Preloading(pointResult == CheckPointResult::HiTier) && ShowAfterLoad) {
    // Keeping the unit loaded is the preloader's job: show what is there, start nothing.
    return unit->isLoaded() ? show() : CheckTimeResult::NotLoaded;
  }
  const LoadAdResponse r = unit->LoadAd(false);
  if (r != LoadAdResponse::Loaded) return CheckTimeResult::NotLoaded;
  return ShowAfterLoad ? show() : CheckTimeResult::NotShownAfterLoad;
}

std::string AdManager::CheckTimeToString(CheckTimeResult result) {
  switch (result) {
    case CheckTimeResult::Shown:
      return "shown";
    case CheckTimeResult::NotLoaded:
      return "noVid";
    case CheckTimeResult::InstanceNull:
      return "null";
    case CheckTimeResult::NotShownAfterLoad:
      return "noShow";
  }
  return std::to_string(static_cast<int>(result));
}

// ---- timers ----

double AdManager::MonotonicNow() {
  auto* engine = eng::Engine::Current();
  if (!engine) return 0.0;
  const double engineNow = engine->unscaledTime();
  const int64_t wallNow = eng::Clock::Get()->UtcNowTicks();
  const bool awayNow = engine->paused() || !engine->focused();
  if (awayNow && !g_away.away) {
    g_away.away = true;
    g_away.wallAtLeave = wallNow;
    g_away.engineAtLeave = engineNow;
  } else if (!awayNow && g_away.away) {
    g_away.added += OngoingAway(wallNow, engineNow);
    g_away.away = false;
  }
  return engineNow + g_away.added + OngoingAway(wallNow, engineNow);
}

void AdManager::OnApplicationPause(bool paused) {
  AdManager_Template::OnApplicationPause(paused);
  MonotonicNow();  // notes when the app was left or came back
}

void AdManager::OnApplicationFocus(bool) { MonotonicNow(); }

void AdManager::SetUp_AdsCheck() {
  if (timersResetId_ == 0) timersResetId_ = AdTimersShouldReset.Add([] { ResetTimers(); });
  const double now = MonotonicNow();
  InterstitialTime = now + FIRST_TIME_WITHOUT_AD();
  InterstitialTime_HiTier = now + TIME_WITHOUT_AD_HITIER();
}

void AdManager::UpdateAdDateTime() { ResetTimers(); }

int AdManager::TIME_WITHOUT_AD() { return RemoteConfigManager::TIME_WITHOUT_AD(); }
int AdManager::FIRST_TIME_WITHOUT_AD() { return RemoteConfigManager::FIRST_TIME_WITHOUT_AD(); }
int AdManager::TIME_WITHOUT_AD_HITIER() { return RemoteConfigManager::TIME_WITHOUT_AD_HITIER(); }

// ---- start ad ----

int AdManager::THRLVL_INITIAL_DYNAMIC_AD() { return RemoteConfigManager::THRLVL_INITIAL_INTERSTITIAL(); }
bool AdManager::DYNAMIC_AD_IS_APPOPEN() { return RemoteConfigManager::INITIAL_AD_IS_APPOPEN() > 0; }
// The wait comes from a remote number: it is bounded, so that a huge value cannot keep a returning
// player on the loading screen when the start ad never answers.
float AdManager::DYNAMIC_AD_TIMEOUT() {
  return std::clamp(RemoteConfigManager::INITIAL_AD_TIMEOUT(), 0.0f, MaxInitialAdWaitSeconds);
}

bool AdManager::ShowInitDynamicAd() { return TolvanCMPManager::CMP_Popups_Opened.empty() && Initialized; }

namespace {

bool NewProfile() {
  auto* profile = Profile::instance();
  return !profile || profile->NewProfile;
}

bool StartAdLevelReached() {
  const int threshold = AdManager::THRLVL_INITIAL_DYNAMIC_AD();
  return threshold >= 0 && AdManager::ProgressionLevel() >= threshold;
}

}  // namespace

void AdManager::InitStartBehaviour(Action finishInitCallback) {
  bool called = false;
  auto finish = [&called, &finishInitCallback] {
    if (called) return;
    called = true;
    if (finishInitCallback) finishInitCallback();
  };
  if (StartBehaviour != Ad_Start_Behaviour::notchecked) {
    finish();
    return;
  }
  try {
    // The run that creates the profile never gets the start ad.
    if (NewProfile()) {
      finish();
      return;
    }
    DecideStartBehaviour(ProgressionLevel(), finish);
  } catch (const std::exception& e) {
    Trace::LogError(std::string("Ads: the start ad could not be decided: ") + e.what());
  }
  finish();
}

void AdManager::DecideStartBehaviour(int levelID, Action callback) {
  StartBehaviour = Ad_Start_Behaviour::none;
  const int threshold = THRLVL_INITIAL_DYNAMIC_AD();
  if (threshold >= 0 && levelID >= threshold) {
    StartBehaviour = Ad_Start_Behaviour::Ad;
    if (auto* m = i()) m->LoadDynamicAd();
  }
  if (callback) callback();
}

void AdManager::LoadDynamicAd() {
  if (DYNAMIC_AD_IS_APPOPEN()) {
    if (auto* unit = Quiet(dic_appOpen, INIT_APPOPEN_UNIT_ID)) unit->LoadAd(false);
  } else if (auto* unit = Quiet(dic_interstitial, INIT_INTERSTITIAL_UNIT_ID)) {
    unit->LoadAd(false);
  }
}

bool AdManager::HasInitialDynamicAd() {
  if (!ShowInitDynamicAd() || NewProfile() || GetNoAds()) return false;
  return StartAdLevelReached();
}

void AdManager::ShowInitialDynamicAd(Action After) {
  if (!HasInitialDynamicAd()) {
    Trace::Log("Ads: no start ad in this run");
    if (After) After();
    return;
  }
  WaitForDynamicAd(DYNAMIC_AD_TIMEOUT(), std::move(After));
}

void AdManager::WaitForDynamicAd(float timeout, Action After) {
  if (DYNAMIC_AD_IS_APPOPEN()) {
    if (auto* unit = Quiet(dic_appOpen, INIT_APPOPEN_UNIT_ID)) {
      StartCoroutine(_waitForAppOpen(timeout, unit, std::move(After)));
      return;
    }
  } else if (auto* unit = Quiet(dic_interstitial, INIT_INTERSTITIAL_UNIT_ID)) {
    StartCoroutine(_waitForInitialInterstitial(timeout, unit, std::move(After)));
    return;
  }
  if (After) After();
}

void AdManager::RegisterDynamicAd() { GEvent_GF_InitialAd::RegisterListener({this, &AdManager::ShowAfterSplash}); }

void AdManager::ShowAfterSplash(GEvent_GF_InitialAd& info) {
  GEvent_GF_InitialAd::UnregisterListener({this, &AdManager::ShowAfterSplash});
  ShowInitialDynamicAd(info.AdFinished);
}

void AdManager::InitializeDynamicAd(Action FinalizeInitialization) {
  if (FinalizeInitialization) FinalizeInitialization();
}

void AdManager::OnDestroy() {
  GEvent_GF_InitialAd::UnregisterListener({this, &AdManager::ShowAfterSplash});
  AdManager_Template::OnDestroy();
}

namespace {

// The four events a start-ad wait listens to, per unit kind.
struct InterstitialEvents {
  static auto& Loaded(Ad_Video_Interstitial* u) { return u->OnInterstitialLoaded; }
  static auto& FailedToLoad(Ad_Video_Interstitial* u) { return u->OnInterstitialFailedToLoad; }
  static auto& Closed(Ad_Video_Interstitial* u) { return u->OnInterstitialClosed; }
  static auto& FailedToShow(Ad_Video_Interstitial* u) { return u->OnInterstitialFailedToShow; }
};
struct AppOpenEvents {
  static auto& Loaded(Ad_Video_AppOpen* u) { return u->OnAppOpenLoaded; }
  static auto& FailedToLoad(Ad_Video_AppOpen* u) { return u->OnAppOpenFailedToLoad; }
  static auto& Closed(Ad_Video_AppOpen* u) { return u->OnAppOpenClosed; }
  static auto& FailedToShow(Ad_Video_AppOpen* u) { return u->OnAppOpenFailedToOpen; }
};

// Waits for the start-ad unit: shows it when it has an ad, else loads it and shows it when it
// arrives. Ends, calling After once, at the ad's close, a failure to load or show, or the time limit.
// The limit counts real time while no ad is on screen (an ad on screen holds the game's time, so a
// count of game time could stand still); a time-out of 0 or less means StartAdNoLimitSeconds. An ad
// on screen is given up to StartAdOnScreenSeconds.
template <class Unit, class Events>
eng::Routine StartAdWait(float timeout, eng::Ref<Unit> ref, AdManager::Action After) {
  struct State {
    bool waiting = false;
    int loaded = 0, failedToLoad = 0, closed = 0, failedToShow = 0;
  };
  auto st = std::make_shared<State>();
  auto detach = [ref, st] {
    if (auto* u = ref.get()) {
      if (st->loaded) Events::Loaded(u).Remove(st->loaded);
      if (st->failedToLoad) Events::FailedToLoad(u).Remove(st->failedToLoad);
      if (st->closed) Events::Closed(u).Remove(st->closed);
      if (st->failedToShow) Events::FailedToShow(u).Remove(st->failedToShow);
    }
    st->loaded = st->failedToLoad = st->closed = st->failedToShow = 0;
  };
  auto end = [detach, st] {
    detach();
    st->waiting = false;
  };
  auto show = [ref, st, end] {
    auto* u = ref.get();
    if (!u) return end();
    if (!st->closed) st->closed = Events::Closed(u).Add([end](auto*, const auto&) { end(); });
    if (!st->failedToShow) st->failedToShow = Events::FailedToShow(u).Add([end](auto*, const auto&, const auto&) { end(); });
    st->waiting = true;
    if (!u->Show()) {
      Trace::Log("Ads: the start ad " + u->Alias() + " could not be shown");
      end();
    }
  };
  Unit* unit = ref.get();
  if (unit && unit->isLoaded()) {
    show();
  } else if (unit) {
    st->failedToLoad = Events::FailedToLoad(unit).Add([end](auto*, const auto&) { end(); });
    st->loaded = Events::Loaded(unit).Add([detach, show, st](auto*, const auto&) {
      detach();
      if (st->waiting) show();
    });
    st->waiting = true;
    unit->LoadAd(false);
  }
  const bool noLimit = timeout <= 0;
  const double limit = noLimit ? AdManager::StartAdNoLimitSeconds : timeout;
  double waited = 0, onScreen = 0;
  while (st->waiting) {
    auto* u = ref.get();
    if (!u) break;
    const bool up = u->isShowing() || AdManager::MinimizedForAd;
    if (!up && waited >= limit) {
      if (noLimit) {
        Trace::LogWarning("Ads: the start ad " + u->Alias() + " did not end within " + Trace::ToText(limit) +
                          " s; the loading screen goes on");
      } else {
        Trace::Log("Ads: the start ad " + u->Alias() + " timed out");
      }
      break;
    }
    if (up && onScreen >= AdManager::StartAdOnScreenSeconds) {
      Trace::LogWarning("Ads: the start ad " + u->Alias() + " stayed on screen " + Trace::ToText(onScreen) +
                        " s without closing; the loading screen goes on");
      break;
    }
    co_await eng::NextFrame{};
    const double dt = eng::Engine::Get().unscaledDeltaTime();
    (up ? onScreen : waited) += dt;
  }
  end();
  if (After) After();
}

}  // namespace

eng::Routine AdManager::_waitForInitialInterstitial(float timeout, Ad_Video_Interstitial* initInt, Action After) {
  return StartAdWait<Ad_Video_Interstitial, InterstitialEvents>(timeout, eng::Ref<Ad_Video_Interstitial>(initInt),
                                                                std::move(After));
}

eng::Routine AdManager::_waitForAppOpen(float timeout, Ad_Video_AppOpen* initAppOpen, Action After) {
  return StartAdWait<Ad_Video_AppOpen, AppOpenEvents>(timeout, eng::Ref<Ad_Video_AppOpen>(initAppOpen), std::move(After));
}

void AdManager::ResetPolicy() {
  CURRENT_SCENE = ADCHECK_SPLASH;
  LAST_SCENE = ADCHECK_SPLASH;
  InterstitialTime = std::numeric_limits<double>::lowest();
  InterstitialTime_HiTier = std::numeric_limits<double>::lowest();
  g_away = {};
  StartBehaviour = Ad_Start_Behaviour::notchecked;
  StartAdNoLimitSeconds = 10;
  StartAdOnScreenSeconds = 120;
  PreloadingOn = nullptr;
}
