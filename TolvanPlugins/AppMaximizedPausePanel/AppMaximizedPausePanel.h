#pragma once
// The return-to-app ad of the level scene. When the player leaves the app in the middle of a level
// and comes back, it runs the interstitial pacing check for "PAUSE" to "GAMEPLAY" (point, no-ads and
// time) and, when an ad is due, covers the screen with a small waiting panel with a spinning icon
// while the ad loads (at least the minimum time, at most the maximum), shows an app-open ad or the
// interstitial the check chose (remote "APP_MAXIMIZED_AD"), brings the banner back and reports the
// outcome with GEvent_Ads_AppMaximizedAd. Leaving for an ad of the game itself, with a pop-up open,
// or outside play (a new or finished level) is not a return.
//
// Every wait ends: the load at the maximum time; the shown ad when it closes or fails to show (the ad
// manager clears the loading screen's wait flag), or at AdWaitLimit with a warning.
//
// When the feature is off, the level's ordinary pause panel handles leaving the app
// (MinimizingTriggersNormalPause).
#include <memory>
#include <string>

#include "TolvanPlugins/AppMaximizedPausePanel/AppMaximizedRC.h"
#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "platform/ads/ad_event.h"

namespace TolvanAds {
class Ad_Video_Interstitial;
}

class AppMaximizedPausePanel : public eng::Behaviour {
 public:
  static inline const std::string CUSTOM_SCENE_ORIGIN = "PAUSE";
  static inline const std::string CUSTOM_SCENE_DESTINY = "GAMEPLAY";
  // Point + NoAds + Time.
  static constexpr CheckStepParameters CheckParams = static_cast<CheckStepParameters>(11);
  static inline const std::string KEY = "PAUSE_GAMEPLAY";

  // ---- authored ----
  eng::GameObject* PausePanel = nullptr;  // the waiting panel
  eng::Transform* iconLoading = nullptr;  // turns while the panel is up

  static eng::Ref<AppMaximizedPausePanel> i;
  // Declared for listeners; nothing raises it.
  static inline platform::ads::AdEvent<bool> OnPause;
  // Some launch in this run found no ad loaded (never reset within the run).
  static inline bool failedOnce = false;
  // The longest a shown ad may keep play waiting for its close (seconds of real time).
  static inline float AdWaitLimit = 60;

  bool canAppOpenPause = false;
  eng::RoutineHandle LoadCor;
  bool bannerShown = false;
  eng::Ref<TolvanAds::Ad_Video_Interstitial> intInstance;
  eng::RoutineHandle spinCor;

  // ---- the remote record ----
  static bool IsAppMaximizedAdActive() { return AppMaximizedRC::Current()->IsAppMaximizedAdActive(); }
  static bool IsAppMaximizedAppOpen() { return AppMaximizedRC::Current()->IsAppMaximizedAppOpen(); }
  static float AppMaximizedMinLoadTime() { return AppMaximizedRC::Current()->AppMaximizedMinLoadTime(); }
  static float AppMaximizedMaxLoadTime() { return AppMaximizedRC::Current()->AppMaximizedMaxLoadTime(); }
  static bool KeepAnAdAlwaysLoaded() { return AppMaximizedRC::Current()->KeepAnAdAlwaysLoaded(); }
  static bool IfFailOnceOnlyShowLoaded() { return AppMaximizedRC::Current()->IfFailOnceOnlyShowWhenLoaded(); }
  static bool MinimizingTriggersNormalPause() { return !IsAppMaximizedAdActive(); }
  // Before the first failure every return waits for a load; afterwards only without the option.
  static bool ShouldWaitToLoad() { return !failedOnce || !IfFailOnceOnlyShowLoaded(); }

  // App-open mode: the default app-open unit; interstitial mode: intInstance.
  bool isLoaded() const;
  void LoadAd();
  // Shows the loaded ad and sets the loading screen's wait flag; false (and failedOnce) without one.
  bool LaunchAd();
  void FireEvent(bool shown, const std::string& key);
  void LaunchMaximizedAppAd();

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;

  static void ResetStatics();

 private:
  // Whether a focus change counts as leaving or returning during play.
  bool FocusCounts() const;
  eng::Routine LoadAndShow();
  eng::Routine Spin();
  void Complete();
};
