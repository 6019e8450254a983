#pragma once
// The ad manager: the game's one entry to the ad mediation service (module "Ads").
//
// It loads the ad settings, asks the ad modules for the unit ids, starts the service with them (at
// once online; offline once the connection has stayed for three checks), and lets the modules create
// the units. It keeps one registry of units per format, the first unit of each being the format's
// default, and offers load / ready / show on the default units. Units hand the work of the service's
// notifications to the manager, which runs it on the main thread once per frame. Every unit event is
// republished as a static event of the manager after the manager's own side effects (the full-screen
// flag, the loading screen's wait, the interstitial timers' reset).
//
// The module always reports ready: a missing settings asset is logged and defaults are used, and a
// start-up of the service that takes longer than StartupBudgetSeconds reports ready and goes on.
//
// The game's class AdManager (AdManager.h) derives from this one.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TolvanPlugins/Ads/Core/AdConfig.h"
#include "TolvanPlugins/Ads/Core/AdModules.h"
#include "TolvanPlugins/Ads/Core/Ad_Banner.h"
#include "TolvanPlugins/Ads/Core/Ad_Video.h"
#include "TolvanPlugins/Ads/Core/Ad_Video_AppOpen.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"

class AdManager;

namespace TolvanAds::Internal {

using platform::ads::AdEvent;
using TolvanAds::Ad_Banner;
using TolvanAds::Ad_Video;
using TolvanAds::Ad_Video_AppOpen;
using TolvanAds::Ad_Video_Interstitial;
using TolvanAds::Ad_Video_Rewarded;
using TolvanAds::AdInfo;
using TolvanAds::ErrorInfo;
using TolvanAds::LoadAdResponse;
using TolvanAds::Reward;

using AdInterstitialHandler = Ad_Video_Interstitial::Handler;
using AdInterstitialHandler_FailedToLoad = Ad_Video_Interstitial::Handler_FailedToLoad;
using AdInterstitialHandler_FailedToShow = Ad_Video_Interstitial::Handler_FailedToShow;
using AdRewardedHandler = Ad_Video_Rewarded::Handler;
using AdRewardedHandler_FailedToLoad = Ad_Video_Rewarded::Handler_FailedToLoad;
using AdRewardedHandler_FailedToShow = Ad_Video_Rewarded::Handler_FailedToShow;
using AdRewardedHandler_EarnedReward = Ad_Video_Rewarded::Handler_EarnedReward;
using AdRewardedHandler_Simple = Ad_Video_Rewarded::Handler_Simple;
using AdBannerHandler = Ad_Banner::Handler;
using AdBannerHandler_FailedToLoad = Ad_Banner::Handler_FailedToLoad;
using AdBannerHandler_Simple = Ad_Banner::Handler_Simple;
using AdAppOpenHandler = Ad_Video_AppOpen::Handler;
using AdAppOpenHandler_FailedToLoad = Ad_Video_AppOpen::Handler_FailedToLoad;
using AdAppOpenHandler_FailedToShow = Ad_Video_AppOpen::Handler_FailedToShow;
using GenericHandler = AdEvent<>;

// Work handed to the main thread. The drain takes what is waiting under the lock and runs it outside,
// so a notification arriving meanwhile never waits for game code; it runs in the next drain. Work
// that the main thread queues during a drain runs in the same drain, after what was there.
class AdExecutionQueue {
 public:
  void Enqueue(std::function<void()> action);
  // Main thread. Returns the number of items run. An item that throws is logged; the rest still run.
  size_t Drain();
  size_t Pending() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> pending_;
  bool draining_ = false;
  std::thread::id drainer_;
  std::deque<std::function<void()>>* batch_ = nullptr;
};

class AdManager_Template : public eng::Behaviour {
 public:
  using Action = std::function<void()>;

  // ---- statics (for the run; the reset registry clears them) ----
  static inline const std::string prefsPathFromResources = "AdSettings";
  static constexpr bool USE_AMAZON = true;
  // How long start-up may wait for the service before the module reports ready anyway (real seconds).
  static inline float StartupBudgetSeconds = 10;
  // How long a show request may go without the ad appearing (or failing) before the full-screen
  // flags are cleared (real seconds while the app is not paused).
  static inline float ShowAnswerSeconds = 5;

  static AdManager* i();
  static AdManager* instance() { return i(); }
  static void SetInstance(AdManager* manager);

  static inline bool Initialized = false;
  static inline bool MinimizedForAd = false;
  static AdExecutionQueue& _executionQueue();
  static inline GenericHandler AdTimersShouldReset;
  static inline AdEvent<> OnAppUnpaused;

  static inline Ad_Video_AppOpen* default_AppOpen = nullptr;
  static inline Ad_Banner* default_banner = nullptr;
  static inline Ad_Video_Interstitial* default_interstitial = nullptr;
  static inline Ad_Video_Rewarded* default_rewarded = nullptr;
  // Alias -> unit, per format (null until the format is set up). The registries own the units.
  static inline std::unique_ptr<std::map<std::string, std::unique_ptr<Ad_Video_AppOpen>>> dic_appOpen;
  static inline std::unique_ptr<std::map<std::string, std::unique_ptr<Ad_Banner>>> dic_banner;
  static inline std::unique_ptr<std::map<std::string, std::unique_ptr<Ad_Video_Interstitial>>> dic_interstitial;
  static inline std::unique_ptr<std::map<std::string, std::unique_ptr<Ad_Video_Rewarded>>> dic_rewarded;

  // Hooks into modules that start later or are built by others; each has a safe answer without them.
  struct Hooks {
    // The header-bidding extras of a new unit; must call `done` (at once without extras).
    std::function<void(Ad_Video* unit, Action done)> creationExtras;
    // The header-bidding set-up (AmazonSetUp); nothing without it.
    std::function<void()> headerBiddingSetUp;
  };
  static inline Hooks hooks;

  // ---- static events (raised on the main thread, after the manager's side effects) ----
  static inline AdInterstitialHandler OnInterstitialLoaded;
  static inline AdInterstitialHandler_FailedToLoad OnInterstitialFailedToLoad;
  static inline AdInterstitialHandler_FailedToShow OnInterstitialFailedToShow;
  static inline AdInterstitialHandler OnInterstitialOpening;
  static inline AdInterstitialHandler OnInterstitialClosed;
  static inline AdInterstitialHandler OnInterstitialClicked;
  static inline AdInterstitialHandler OnInterstitialPaidEvent;
  static inline AdRewardedHandler OnRewardedLoaded;
  static inline AdRewardedHandler_FailedToLoad OnRewardedFailedToLoad;
  static inline AdRewardedHandler_FailedToShow OnRewardedFailedToShow;
  static inline AdRewardedHandler OnRewardedOpening;
  static inline AdRewardedHandler OnRewardedAdDidRecordImpression;
  static inline AdRewardedHandler OnRewardedClosed;
  static inline AdRewardedHandler_EarnedReward OnRewardedUserEarnedReward;
  static inline AdRewardedHandler OnRewardedPaidEvent;
  static inline AdRewardedHandler_Simple OnRewardedStartedLoading;
  static inline AdRewardedHandler_Simple OnRewardedStoppedLoading;
  static inline AdBannerHandler OnBannerLoaded;
  static inline AdBannerHandler_FailedToLoad OnBannerFailedToLoad;
  static inline AdBannerHandler OnBannerOpening;
  static inline AdBannerHandler OnBannerCollapsed;
  static inline AdBannerHandler OnBannerPaidEvent;
  static inline AdBannerHandler OnBannerClickedEvent;
  static inline AdBannerHandler_Simple OnBannerHideCalled;
  static inline AdBannerHandler_Simple OnBannerShowCalled;
  static inline AdAppOpenHandler OnAppOpenClosed;
  static inline AdAppOpenHandler_FailedToShow OnAppOpenFailedToShow;
  static inline AdAppOpenHandler OnAppOpenOpening;
  static inline AdAppOpenHandler OnAppOpenRecordImpression;
  static inline AdAppOpenHandler OnAppOpenPaidEvent;
  static inline AdAppOpenHandler OnAppOpenLoaded;
  static inline AdAppOpenHandler_FailedToLoad OnAppOpenFailToLoad;

  // ---- instance ----
  std::shared_ptr<AdSettings> Ad_Settings_Object, adSettings;
  std::shared_ptr<TolvanAds::Modules::AdModulesSettings> Ad_Modules_Object, adModuleSettings;
  Action finishInitCallback;
  eng::RoutineHandle _hideBannerCor;

  // The game's hooks.
  virtual bool No_Ads_Profile() = 0;
  virtual void InfoToTheUser(const std::string& info) = 0;
  virtual void SendErrorToUser(int code) = 0;
  virtual void SetRequestConfiguration() {}
  virtual void AmazonSetUp();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // ---- start ----
  void Initialize(std::shared_ptr<AdSettings> mySettings, std::shared_ptr<TolvanAds::Modules::AdModulesSettings> modules,
                  Action callback);
  // Loads a settings asset in a later frame and hands it (null when missing) to `callback`.
  template <class T>
  void ScriptableObjectLoader(const std::string& location, std::function<void(std::shared_ptr<T>)> callback);
  void InitializeModules(Action callback);
  void AfterGetingID(std::vector<std::string> adUnitIDs);

  // ---- hand-off ----
  void Enqueue(Action action);
  void EnqueueRoutine(std::function<eng::Routine()> routine);

  // ---- registries ----
  void SetUp_Interstitials(AdSettings_Interstitial& settings);
  void SetUp_Rewardeds(AdSettings_Rewarded& settings);
  void SetUp_Banner(AdSettings_Banner& settings);
  void SetUp_AppOpen(AdSettings_AppOpen& settings);
  static Ad_Video_Interstitial* GetInterstitial(const std::string& alias);
  static Ad_Video_Rewarded* GetRewarded(const std::string& alias);
  static Ad_Banner* GetBanner(const std::string& alias);
  static Ad_Video_AppOpen* GetAppOpen(const std::string& alias);
  static Ad_Video_Rewarded* GetDefaultRewarded() { return default_rewarded; }

  // ---- default units ----
  static LoadAdResponse Interstitial_LoadAd(bool PlayAfterLoad);
  static bool Interstitial_isLoaded();
  static bool Interstitial_Show();  // true when a show request went out
  static LoadAdResponse Rewarded_LoadAd(bool PlayAfterLoad);
  static bool Rewarded_isLoaded();
  static bool Rewarded_Show();
  static LoadAdResponse AppOpen_LoadAd(bool PlayAfterLoad);
  static bool AppOpen_isLoaded();
  static bool AppOpen_Show();
  static LoadAdResponse Banner_LoadAd(bool ShowAfterLoad);
  static bool Banner_isLoaded();
  static float Banner_Height();
  static float Banner_Width();
  static bool Banner_Shown();
  // Shows the default banner where the banner may appear (not on the menu or the loading screen unless
  // forced, from THRLVL_BANNER won levels, not in the no-ads state), unless it is taller than the room
  // the screens keep for a banner (Banner_Fits).
  static void Banner_Show(bool force = false);
  static void Banner_Hide();
  // Whether a banner is due on the screen now: there is a default banner and Banner_Show(false) would
  // show it (once it has loaded; a loaded one too tall for its room is not due). The screens keep
  // room for it only then.
  static bool Banner_Due();
  // The most of the screen's height a banner may take: the level's layout keeps its board, wheel and
  // helps usable with a banner up to this (a phone's adaptive banner is 50 to 90 dp, 7 to 12 %).
  static constexpr float BannerMaxScreenFraction = 0.12f;
  // That bound in screen pixels, for the screen of now.
  static float BannerMaxPixels();
  // The default banner's height in screen pixels, from the service's units; nothing when there is no
  // banner or the service's height is not a finite number of at least 0.
  static std::optional<float> Banner_HeightPixels();
  // Whether a banner of that height (screen pixels) fits the room: a taller one is not shown, since
  // it would cover the wheel.
  static bool Banner_Fits(float pixels);

  // ---- no-ads state and messages ----
  static bool NoAds() { return GetNoAds(); }
  static bool GetNoAds();
  static void SendInfoToUser(const std::string& info);
  static void SendErrortoUser(int error);

  static void FireTimersReset();
  // Hands the consent module's flags to the service (those no consent action set are left alone).
  // Run before the service starts and again whenever the consent answer changes.
  static void ApplyConsent();
  // The remote record "ADKEYS", or an empty one.
  static std::shared_ptr<AdKeysRCSettings> adKeys();
  static bool checkUnitID(const AdConfig&) { return true; }
  static bool checkUnitID(const std::string&, Ad_Type, const std::string&) { return true; }

  // ---- show watch ----
  // A full-screen show request went out; the flags it set are cleared when no answer follows.
  static void ShowRequested(Ad_Video* unit);
  // The service answered a show (displayed or failed).
  static void ShowAnswered(Ad_Video* unit);

  eng::Routine waitFor(float time, Action act);
  void AfterMaxInit();
  void stopWaitHide();

  static void ResetStatics();

 protected:
  eng::Routine OfflineInitialization();
  eng::Routine StartupBudget();
  eng::Routine HideBannerWhenShown();
  void InitializeSDK(const std::vector<std::string>& adUnitIDs);
  void OnServiceInitialized();
  void ReportReady();
  void SubscribeDefaultListeners(Ad_Video_Interstitial* unit);
  void SubscribeDefaultListeners(Ad_Video_Rewarded* unit);
  void SubscribeDefaultListeners(Ad_Banner* unit);
  void SubscribeDefaultListeners(Ad_Video_AppOpen* unit);
  void WatchShows();

 private:
  std::vector<std::string> unitIds_;
  int sdkInitId_ = 0;
  bool sdkRequested_ = false;
};

// ---- templates ----

template <class T>
void AdManager_Template::ScriptableObjectLoader(const std::string& location, std::function<void(std::shared_ptr<T>)> callback) {
  auto request = eng::Resources::LoadAsync<T>(location);
  auto body = [](std::shared_ptr<eng::ResourceRequest<T>> req, std::string where,
                 std::function<void(std::shared_ptr<T>)> cb) -> eng::Routine {
    co_await std::static_pointer_cast<eng::AsyncOperation>(req);
    try {
      if (cb) cb(req->asset);
    } catch (const std::exception& e) {
      Trace::LogError("AdModuleManager Failed To load from " + where + " has Failed to Initialize: " + e.what());
    }
  };
  StartCoroutine(body(request, location, std::move(callback)));
}

}  // namespace TolvanAds::Internal
