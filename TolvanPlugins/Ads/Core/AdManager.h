#pragma once
// The game's ad manager: the no-ads state from the player profile, messages to the player as toasts,
// and the game's interstitial policy.
//
// Interstitial checks. At every moment an interstitial may appear (a level starts or is won, the
// settings open or close, the pause panel is left, the app comes back) the caller runs a check for
// the transition between two places ("GAMEPLAY", "SETTINGS", "PAUSE", "SPLASH"). The check is a fixed
// pipeline of steps, each switched on by a flag (CheckStepParameters): the hi-tier unit, the point
// (the remote table "INTERSTITIAL_CHECKS" and the player's progress), the no-ads state, the cool-down
// timers, the load and the show. Every check returns a CheckResults and fires GEvent_Ads_AdOnIntCheck.
//
// Timers. No static or video interstitial before InterstitialTime, no hi-tier one before
// InterstitialTime_HiTier. Both are seconds on the engine's unscaled clock plus the time the app spent
// away (paused or without focus), which the wall clock measures, since the engine's clock stands still
// while the window is minimised. A change of the device's date, time zone or daylight saving during
// play moves neither, and a clock set back while away takes nothing off. Set by SetUp_AdsCheck and moved forward
// by UpdateAdDateTime when an ad closes, a reward is paid, the app is left from the pause panels or a
// check meets the no-ads state.
//
// Start ad. Decided once per run while the ad modules start (InitStartBehaviour); its unit is loaded
// at once; the loading screen shows it (ShowInitialDynamicAd) for a returning player who resumes an
// unfinished level. Its wait always ends: at the remote time-out, or at StartAdNoLimitSeconds when the
// time-out is 0 or less, counted in real time while no ad is on screen.
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/Ads/Core/InterstitialChecks.h"
#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"

class AdManager : public TolvanAds::Internal::AdManager_Template {
 public:
  using Action = std::function<void()>;
  using CheckStepParameters = ::CheckStepParameters;
  using CheckPointResult = ::CheckPointResult;
  using CheckTimeResult = ::CheckTimeResult;

  enum class Ads_Error_Code : int32_t { NoInternet = 0 };
  enum class CheckFailedEnum : int32_t {
    none = 0,
    PointFailed = 1,
    NoAdsIsActive = 2,
    LoadStepMissing = 3,
    AdWasNotLoaded = 4,
    TimeHasNotYetPass = 5,
    ShowStepMissing = 6,
    ErrorInstanceNull = 7,
    AdManagerNotInitialized = 8,
  };
  enum class Ad_Start_Behaviour : int32_t { notchecked = 0, none = 1, Ad = 2 };

  class CheckResults {
   public:
    bool Check = false;   // the policy passed and the check reached its load step
    bool Shown = false;   // this check showed an interstitial
    TolvanAds::Ad_Video_Interstitial* VideoInstance = nullptr;
    CheckStepParameters Checks = CheckStepParameters::none;
    CheckFailedEnum StepFailed = CheckFailedEnum::none;
    CheckPointResult PointResult = CheckPointResult::none;

    CheckResults() = default;
    CheckResults(bool check, bool shown, CheckPointResult pointResult, TolvanAds::Ad_Video_Interstitial* unit,
                 CheckStepParameters checks, CheckFailedEnum failed)
        : Check(check), Shown(shown), VideoInstance(unit), Checks(checks), StepFailed(failed), PointResult(pointResult) {}
    bool IsVideo() const { return PointResult == CheckPointResult::Video; }
    bool IsStatic() const { return PointResult == CheckPointResult::Static; }
    bool IsHiTier() const { return PointResult == CheckPointResult::HiTier; }
  };

  // ---- unit aliases ----
  static inline const std::string STATIC_INTERSTITIAL_adsCheck = "StaticInterstitial";
  static inline const std::string VIDEO_INTERSTITIAL_adsCheck = "Video";
  static inline const std::string HITIER_INTERSTITIAL_adsCheck = "InterstitialHiTier";
  static inline const std::string INIT_INTERSTITIAL_UNIT_ID = "InitialInterstitial";
  static inline const std::string INIT_APPOPEN_UNIT_ID = "InitialAppOpen";

  // ---- places ----
  static inline const std::string ADCHECK_GAMEPLAY = "GAMEPLAY";
  static inline const std::string ADCHECK_SETTINGS = "SETTINGS";
  static inline const std::string ADCHECK_PAUSE = "PAUSE";
  static inline const std::string ADCHECK_SPLASH = "SPLASH";
  static inline const std::string ADCHECK_BG_SELECTOR = "BACKGROUNDS";
  static inline const std::string ADCHECK_HINT = "HINT";
  static inline const std::string ADCHECK_HOME = "HOME";
  static inline const std::string ADCHECK_CALENDAR = "CALENDAR";
  static inline const std::string ADCHECK_STATISTICS = "STATISTICS";
  static inline const std::string ADCHECK_SENDGAME = "SENDGAME";
  static inline const std::string ADCHECK_TOURNAMENTS = "TOURNAMENTS";
  static inline const std::string ADCHECK_CAMINO = "CAMINO";
  static inline const std::string ADCHECK_QUESTS = "QUESTS";
  static inline const std::string ADCHECK_BADGES = "BADGES";
  static inline const std::string ADCHECK_BET = "BET";
  static inline const std::string ADCHECK_WIN = "WIN";
  static inline const std::string ADCHECK_ALL_SUFFIX = "ALL";

  // Point, NoAds, Load, Time, Show, HiTier; and the same without Show.
  static constexpr CheckStepParameters DefaultAdCheck = static_cast<CheckStepParameters>(111);
  static constexpr CheckStepParameters DontShowAdCheck = static_cast<CheckStepParameters>(79);

  // ---- state for the run (reset with the engine) ----
  static inline std::string CURRENT_SCENE = "SPLASH";
  static inline std::string LAST_SCENE = "SPLASH";
  // Deadlines in seconds of the unscaled clock (see MonotonicNow); the lowest value until set up.
  static inline double InterstitialTime = std::numeric_limits<double>::lowest();
  static inline double InterstitialTime_HiTier = std::numeric_limits<double>::lowest();
  static inline Ad_Start_Behaviour StartBehaviour = Ad_Start_Behaviour::notchecked;
  // The start ad's wait when its time-out is 0 or less (real seconds without an ad on screen).
  static inline float StartAdNoLimitSeconds = 10;
  // The longest a start ad may stay on screen before the loading screen goes on (real seconds).
  static inline float StartAdOnScreenSeconds = 120;

  // Whether a preloader keeps this kind loaded (hiTier: the hi-tier record, else the interstitial
  // one). Set by the preloaders; unset: nothing is preloaded and a check loads for itself.
  static inline std::function<bool(bool hiTier)> PreloadingOn;

  // ---- the game's hooks ----
  bool No_Ads_Profile() override;
  void InfoToTheUser(const std::string& info) override;
  void SendErrorToUser(int code) override;

  // ---- checks ----
  // Moves the place record (the current place becomes the last) and checks CURRENT_SCENE_newScene.
  static CheckResults AdCheck_SetScene(const std::string& newScene, CheckStepParameters Checks);
  static CheckResults AdCheck_SetScene(const std::string& newScene, bool showAfterLoad);
  // AdCheck_SetScene with LAST_SCENE: the way back from a panel.
  static CheckResults AdCheck_SetToLastScene(CheckStepParameters Checks);
  // CURRENT_SCENE_newScene, without moving the place record.
  static CheckResults AdCheck_PreCheck(const std::string& newScene, CheckStepParameters Checks);
  static CheckResults AdCheck_CustomCheck(const std::string& lastScene, const std::string& newScene, CheckStepParameters Checks);
  // LAST_SCENE_CURRENT_SCENE, without moving the place record.
  static CheckResults AdCheck_ReCheck(CheckStepParameters Checks);
  static void AdCheck_ForceLastScene(const std::string& scene);
  // The pipeline for key = lastScene + "_" + newScene.
  static CheckResults check(const std::string& key, const std::string& lastScene, const std::string& newScene,
                            CheckStepParameters Checks);

  // ---- the table ----
  static std::shared_ptr<InterstitialChecks_RC> InterstitialChecks();
  static InterstitialChecks_RC::MinVideo GetInterstitialCheckMin(const std::string& key);
  static bool IsInterstitialCheckKey(const std::string& key);
  static bool IsInterstitialCheckKey_All(const std::string& key);
  static bool IsInterstitialCheckAnyKey();
  // The profile's won levels.
  static int ProgressionLevel();

  // ---- steps ----
  static CheckPointResult checkAdPoint(const std::string& key, const std::string& lastScene, const std::string& newScene,
                                       bool ShowInterstitial);
  static TolvanAds::Ad_Video_Interstitial* decideInterstitialInstance(CheckPointResult pointResult);
  CheckTimeResult LaunchInterstitial(CheckPointResult pointResult, bool ShowAfterLoad);
  static std::string CheckTimeToString(CheckTimeResult result);

  // ---- timers ----
  // The clock of the deadlines, in seconds: the engine's unscaled time (stepped in tests) plus the time
  // spent away from the app, measured on the wall clock (eng::Clock, faked in tests). It never goes back.
  static double MonotonicNow();
  void SetUp_AdsCheck();
  void UpdateAdDateTime();
  static int TIME_WITHOUT_AD();
  static int FIRST_TIME_WITHOUT_AD();
  static int TIME_WITHOUT_AD_HITIER();

  // ---- start ad ----
  static int THRLVL_INITIAL_DYNAMIC_AD();
  static bool DYNAMIC_AD_IS_APPOPEN();
  // INITIAL_AD_TIMEOUT, kept within 0 .. MaxInitialAdWaitSeconds.
  static float DYNAMIC_AD_TIMEOUT();
  static constexpr float MaxInitialAdWaitSeconds = 30.0f;
  // No consent pop-up opened in this run and the service is initialised.
  static bool ShowInitDynamicAd();
  static void InitStartBehaviour(Action finishInitCallback);
  static void DecideStartBehaviour(int levelID, Action callback);
  void LoadDynamicAd();
  static bool HasInitialDynamicAd();
  // Shows the start ad when it applies; After runs exactly once when it is over (at once otherwise).
  void ShowInitialDynamicAd(Action After);
  void WaitForDynamicAd(float timeout, Action After);
  // An entry by event for a game flow that announces the end of its splash with GEvent_GF_InitialAd
  // (this game flow asks through the loading screen instead).
  void RegisterDynamicAd();
  void ShowAfterSplash(GEvent_GF_InitialAd& info);
  void InitializeDynamicAd(Action FinalizeInitialization);

  static void ResetPolicy();

 protected:
  eng::Routine _waitForInitialInterstitial(float timeout, TolvanAds::Ad_Video_Interstitial* initInt, Action After);
  eng::Routine _waitForAppOpen(float timeout, TolvanAds::Ad_Video_AppOpen* initAppOpen, Action After);
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focus) override;

 private:
  int timersResetId_ = 0;
};
