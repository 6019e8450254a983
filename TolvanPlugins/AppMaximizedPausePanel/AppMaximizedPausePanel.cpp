#include "TolvanPlugins/AppMaximizedPausePanel/AppMaximizedPausePanel.h"

#include <cmath>

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

eng::Ref<AppMaximizedPausePanel> AppMaximizedPausePanel::i;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] { AppMaximizedPausePanel::ResetStatics(); });

std::string Mode() { return AppMaximizedPausePanel::IsAppMaximizedAppOpen() ? "AppOpen" : "Interstitial"; }
}  // namespace

void AppMaximizedPausePanel::ResetStatics() {
  i.Reset();
  failedOnce = false;
  AdWaitLimit = 60;
  OnPause.Clear();
}

// ---- the ad ----

bool AppMaximizedPausePanel::isLoaded() const {
  if (IsAppMaximizedAppOpen()) return AdManager::AppOpen_isLoaded();
  auto* unit = intInstance.get();
  return unit && unit->isLoaded();
}

void AppMaximizedPausePanel::LoadAd() {
  if (IsAppMaximizedAppOpen()) {
    AdManager::AppOpen_LoadAd(false);
  } else if (auto* unit = intInstance.get()) {
    unit->LoadAd(false);
  }
}

bool AppMaximizedPausePanel::LaunchAd() {
  if (!isLoaded()) {
    failedOnce = true;
    return false;
  }
  // The flag goes up before the show, so a failure reported at once clears it again.
  LoadingScreenManager::SetWaitInterstitial(true);
  auto* unit = intInstance.get();
  const bool sent = IsAppMaximizedAppOpen() ? AdManager::AppOpen_Show() : unit && unit->Show();
  if (!sent) LoadingScreenManager::SetWaitInterstitial(false);
  return sent;
}

void AppMaximizedPausePanel::FireEvent(bool shown, const std::string& key) {
  GEvent_Ads_AppMaximizedAd e;
  e.Key = key;
  e.Shown = shown;
  e.FireEvent();
}

// ---- focus ----

void AppMaximizedPausePanel::Awake() { i.Reset(this); }

void AppMaximizedPausePanel::Start() {
  // In interstitial mode there is no unit before the first check: only app-open ads load here.
  if (KeepAnAdAlwaysLoaded() && !isLoaded()) LoadAd();
}

void AppMaximizedPausePanel::OnDisable() {
  // The routines stop with the component, without their completion; the engine stops them only when
  // the object goes inactive, not when the component alone is disabled.
  if (eng::Engine::Current()) {
    if (LoadCor.isRunning()) StopCoroutine(LoadCor);
    if (spinCor.isRunning()) StopCoroutine(spinCor);
  }
  LoadCor = {};
  spinCor = {};
}

void AppMaximizedPausePanel::OnDestroy() {
  if (i.get() == this) i.Reset();
}

bool AppMaximizedPausePanel::FocusCounts() const {
  if (!IsAppMaximizedAdActive()) return false;
  if (AdManager::MinimizedForAd) return false;  // the app was left for an ad of the game
  if (LevelNeighbours::AnyPopUp()) return false;
  auto* controller = GameController::i();
  auto* session = controller ? controller->currentSession() : nullptr;
  return session && !session->NewSession && !session->FinishedSession;
}

void AppMaximizedPausePanel::OnApplicationFocus(bool focus) {
  if (!FocusCounts()) return;
  if (!focus) {
    canAppOpenPause = true;
    AdManager::FireTimersReset();
    return;
  }
  if (!canAppOpenPause) return;
  canAppOpenPause = false;
  LaunchMaximizedAppAd();
}

void AppMaximizedPausePanel::LaunchMaximizedAppAd() {
  if (LoadCor.isRunning()) return;
  Trace::Log("AppMaximized: Checking If we have Ad...");
  auto r = AdManager::AdCheck_CustomCheck(CUSTOM_SCENE_ORIGIN, CUSTOM_SCENE_DESTINY, CheckParams);
  if (!r.Check) {
    FireEvent(false, KEY);
    return;
  }
  if (!intInstance || !intInstance->isLoaded()) intInstance.Reset(r.VideoInstance);
  if (ShouldWaitToLoad() || isLoaded()) {
    if (AppMaximizedMinLoadTime() > 0) {
      if (PausePanel) PausePanel->SetActive(true);
      spinCor = StartCoroutine(Spin());
    }
    bannerShown = AdManager::Banner_Shown();
    AdManager::Banner_Hide();
    LoadCor = StartCoroutine(LoadAndShow());
    return;
  }
  // An earlier return found nothing: only an ad loaded by now may be shown.
  LoadAd();
  FireEvent(false, KEY);
}

// ---- routines ----

eng::Routine AppMaximizedPausePanel::LoadAndShow() {
  if (!isLoaded()) LoadAd();
  co_await eng::NextFrame{};
  const float minTime = AppMaximizedMinLoadTime(), maxTime = AppMaximizedMaxLoadTime();
  float counter = 0;
  while ((counter < maxTime && !isLoaded()) || counter < minTime) {
    counter += eng::Time::unscaledDeltaTime();
    co_await eng::NextFrame{};
  }
  if (counter >= maxTime) {
    Trace::Log("AppMaximized: Waiting " + Mode() + " timeout");
    FireEvent(false, KEY);
  } else {
    Trace::Log("AppMaximized: Waiting " + Mode() + " aborted early");
    if (LaunchAd()) {
      FireEvent(true, KEY);
      // The ad manager clears the flag when the ad closes or fails to show.
      const float until = eng::Time::realtimeSinceStartup() + AdWaitLimit;
      while (LoadingScreenManager::WaitInterstitial() && eng::Time::realtimeSinceStartup() < until) co_await eng::NextFrame{};
      if (LoadingScreenManager::WaitInterstitial()) {
        Trace::LogWarning("AppMaximized: the " + Mode() + " ad did not report its close within " + Trace::ToText(AdWaitLimit) +
                          " s; play resumes");
        LoadingScreenManager::SetWaitInterstitial(false);
      }
    } else {
      FireEvent(false, KEY);
    }
  }
  Complete();
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  if (KeepAnAdAlwaysLoaded() && !isLoaded()) LoadAd();
}

void AppMaximizedPausePanel::Complete() {
  if (bannerShown) AdManager::Banner_Show(false);
  if (spinCor.isRunning()) StopCoroutine(spinCor);
  spinCor = {};
  if (PausePanel) PausePanel->SetActive(false);
  LoadCor = {};
}

eng::Routine AppMaximizedPausePanel::Spin() {
  for (;;) {
    if (iconLoading) {
      auto e = iconLoading->localEulerAngles();
      e.z = std::fmod(e.z + 50.0f * eng::Time::unscaledDeltaTime(), 360.0f);
      iconLoading->SetLocalEulerAngles(e);
    }
    co_await eng::NextFrame{};
  }
}
