#pragma once
// Ad units. One unit stands for one unit id of the mediation service and one configuration record: it
// loads the unit's ad, tells whether one is ready, shows it with the record's placement, and turns the
// service's notifications for its id into its own events, raised on the main thread through the ad
// manager's queue. Ad_Video is the base of the four formats; this file also holds the interstitial and
// the rewarded units (the banner and app-open units have their own files).
//
// The service may call the notification handlers on any thread. There a handler only compares the
// unit id (and, for the interstitial's close, flips its closed-once flag); all other work, the one-time
// load results and the shows they start included, runs on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Ads/Core/AdConfig.h"
#include "engine/core/object.h"
#include "platform/ads/ad_event.h"
#include "platform/ads/mediation.h"

namespace TolvanAds {

using Internal::Ad_Type;
using Internal::AdConfig;
using AdInfo = platform::ads::AdInfo;
using ErrorInfo = platform::ads::ErrorInfo;
using Reward = platform::ads::Reward;

enum class LoadAdResponse : int32_t {
  NotInialziedError = 0,
  NoAds = 1,
  Loading = 2,
  Loaded = 3,
  Error = 4,
  Started = 5,
  Banner_AlreadyExists = 6,
  Showing = 7,
};

class Ad_Video : public eng::Object {
 public:
  using Action = std::function<void()>;
  using ChangeThreadAction = std::function<void(Action)>;
  using GetNoAds_Handler = std::function<bool()>;

  Ad_Video() = default;
  ~Ad_Video() override;

  // ---- state ----
  int FailedPreloads = 0;       // failed preloads in a row (kept by the preloaders)
  std::string PreloadOrigin;    // who drives this unit's reloads
  bool playOnLoad = false;      // the play-after-load wish of the last load request
  bool editor_loaded = false;
  bool loadAfterInit = false;   // a load was asked for before the unit was initialised
  bool playAfter_loaded = false;

  // ---- properties ----
  virtual AdConfig* myConfig() const { return config_.get(); }
  AdConfig* GetAdConfig() const { return myConfig(); }
  virtual bool showing() const { return showing_; }
  virtual void SetShowing(bool value) { showing_ = value; }
  virtual std::string LastMediationClassName() const = 0;
  virtual Ad_Type GetAdType() const = 0;
  virtual bool GetLoaded() = 0;
  virtual void LoadTheAd(bool playAfter, Action Loaded, Action FailedToLoad) = 0;

  // Stores the record, the no-ads test and the hand-off to the main thread; the formats then
  // subscribe to the service.
  virtual void Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread);
  // The unit id is set and the ad manager has started the service.
  virtual bool Initialized() const;
  virtual LoadAdResponse LoadAd(bool PlayAfterLoad);
  // Shows the ad. True only when a show request went out to the service.
  virtual bool Show() { return false; }

  std::string ID() const { return config_ ? config_->Real_AdUnitID : std::string(); }
  std::string Alias() const { return config_ ? config_->Alias : std::string(); }
  bool NoAdsDependant() const { return config_ && config_->NoAdsDependant; }
  bool isLoaded() { return GetLoaded(); }
  bool isShowing() const { return showing(); }

  // A load asked for before initialisation starts now, without play-after-load.
  void FinishedInitializing();
  // Runs `act` on the main thread (through the hand-off; at once when there is none).
  void ChangeThread(Action act);
  // True only for a no-ads-dependant unit while the no-ads test answers true.
  bool GetNoAds() const;

  static std::string GetAdTypeString(Ad_Type type);
  // Ad information made up by the game (no notification carries one): the service's own network name,
  // revenue -1.
  AdInfo SyntheticAdInfo(const std::string& format, const std::string& placementPrefix) const;

 protected:
  LoadAdResponse _LoadAd(bool PlayAfterLoad, bool preserveInstance);
  platform::ads::MediationService* Service() const { return service_.get(); }
  // Subscribes to a service notification; removed when the unit goes.
  template <class Event, class F>
  int Subscribe(Event& event, F handler) {
    int id = event.Add(std::move(handler));
    unsubscribes_.push_back([&event, id] { event.Remove(id); });
    return id;
  }
  // Whether the device has internet (log lines depend on it).
  static bool Online();

  std::shared_ptr<AdConfig> config_;
  GetNoAds_Handler getNoAds_;
  ChangeThreadAction changeThreadAction_;
  std::shared_ptr<platform::ads::MediationService> service_;
  std::vector<std::function<void()>> unsubscribes_;
  bool showing_ = false;
};

// One-time load-result handlers of the full-screen formats: subscribed once per load to the format's
// loaded and load-failed notifications; the first result for the unit's id removes both and runs its
// stored action once, on the main thread.
class OneTimeLoad {
 public:
  template <class Callbacks>
  void Arm(Ad_Video* unit, Callbacks& callbacks, Ad_Video::Action loaded, Ad_Video::Action failed);
  void Disarm();
  ~OneTimeLoad() { Disarm(); }

 private:
  std::function<void()> disarm_;
};

class Ad_Video_Interstitial : public Ad_Video {
 public:
  using Handler = platform::ads::AdEvent<Ad_Video_Interstitial*, const AdInfo&>;
  using Handler_FailedToLoad = platform::ads::AdEvent<Ad_Video_Interstitial*, const ErrorInfo&>;
  using Handler_FailedToShow = platform::ads::AdEvent<Ad_Video_Interstitial*, const ErrorInfo&, const AdInfo&>;

  ~Ad_Video_Interstitial() override;

  bool firstInit = false;
  Action Loaded_Action, NoLoaded_Action;
  std::atomic<bool> closed_event_launched{false};
  std::string lastMediation;

  Handler OnInterstitialLoaded;
  Handler_FailedToLoad OnInterstitialFailedToLoad;
  Handler_FailedToShow OnInterstitialFailedToShow;
  Handler OnInterstitialClosed;
  Handler OnInterstitialPaidEvent;
  Handler OnInterstitialClickedEvent;

  bool showing() const override { return showing_; }
  void SetShowing(bool value) override { showing_ = value; }
  std::string LastMediationClassName() const override { return lastMediation; }
  Ad_Type GetAdType() const override { return Ad_Type::Interstitial; }
  bool GetLoaded() override;
  void LoadTheAd(bool playAfter, Action Loaded, Action NotLoaded) override;
  void Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread) override;
  bool Initialized() const override { return Ad_Video::Initialized() && firstInit; }
  bool Show() override;

  // The close of the current show (the service's displayed notification, or the app's return):
  // raised at most once per show.
  void _InterstitialClosed(const std::string& adUnitId, const AdInfo& info);
  // The app came back from pause: a show still open is closed with a made-up record.
  void AppUnpaused();
  AdInfo DebugAdInfo() const { return SyntheticAdInfo("INTER", "Interstitial_"); }

 private:
  OneTimeLoad oneTime_;
  int unpausedId_ = 0;
};

class Ad_Video_Rewarded : public Ad_Video {
 public:
  using Handler = platform::ads::AdEvent<Ad_Video_Rewarded*, const AdInfo&>;
  using Handler_FailedToLoad = platform::ads::AdEvent<Ad_Video_Rewarded*, const ErrorInfo&>;
  using Handler_FailedToShow = platform::ads::AdEvent<Ad_Video_Rewarded*, const ErrorInfo&, const AdInfo&>;
  using Handler_EarnedReward = platform::ads::AdEvent<Ad_Video_Rewarded*, const Reward&, const AdInfo&>;
  using Handler_Simple = platform::ads::AdEvent<Ad_Video_Rewarded*>;

  bool firstInit = false;
  Action Loaded_Action, NoLoaded_Action;
  std::string lastMediation;

  Handler_Simple OnRewardedStartedLoading;
  Handler_Simple OnRewardedStoppedLoading;
  Handler OnRewardedLoaded;
  Handler_FailedToLoad OnRewardedFailedToLoad;
  Handler_FailedToShow OnRewardedFailedToShow;
  Handler OnRewardedOpening;
  Handler OnRewardedAdRevenuePaidEvent;
  Handler OnRewardedClosed;
  Handler_EarnedReward OnRewardedUserEarnedReward;
  Handler OnRewardedPaidEvent;

  std::string LastMediationClassName() const override { return lastMediation; }
  Ad_Type GetAdType() const override { return Ad_Type::Rewarded; }
  bool GetLoaded() override;
  void LoadTheAd(bool playAfter, Action Loaded, Action NotLoaded) override;
  void Initialize(std::shared_ptr<AdConfig> conf, GetNoAds_Handler getNoAds, ChangeThreadAction changeThread) override;
  bool Initialized() const override { return Ad_Video::Initialized() && firstInit; }
  bool Show() override;
  AdInfo DebugAdInfo() const { return SyntheticAdInfo("REWARDED", "Rewarded_"); }

 private:
  std::string MediationSuffix() const { return lastMediation.empty() ? "" : " with mediation: " + lastMediation; }
  OneTimeLoad oneTime_;
};

// ---- templates ----

template <class Callbacks>
void OneTimeLoad::Arm(Ad_Video* unit, Callbacks& callbacks, Ad_Video::Action loaded, Ad_Video::Action failed) {
  Disarm();
  // Shared between the two handlers: the first result for this unit's id wins.
  struct State {
    std::atomic<bool> done{false};
    int loadedId = 0, failedId = 0;
  };
  auto state = std::make_shared<State>();
  eng::Ref<Ad_Video> ref(unit);
  std::string id = unit->ID();
  auto finish = [&callbacks, state, ref](Ad_Video::Action action) {
    if (state->done.exchange(true)) return;
    callbacks.OnAdLoadedEvent.Remove(state->loadedId);
    callbacks.OnAdLoadFailedEvent.Remove(state->failedId);
    if (auto* u = ref.get()) u->ChangeThread(std::move(action));
  };
  state->loadedId = callbacks.OnAdLoadedEvent.Add([id, finish, loaded](const std::string& unitId, const AdInfo&) {
    if (unitId == id) finish(loaded);
  });
  state->failedId = callbacks.OnAdLoadFailedEvent.Add([id, finish, failed](const std::string& unitId, const ErrorInfo&) {
    if (unitId == id) finish(failed);
  });
  disarm_ = [&callbacks, state] {
    if (state->done.exchange(true)) return;
    callbacks.OnAdLoadedEvent.Remove(state->loadedId);
    callbacks.OnAdLoadFailedEvent.Remove(state->failedId);
  };
}

// Stores a load's two actions in the unit and arms its one-time handlers: the first result runs its
// stored action once (then `afterLoaded` for a success), on the main thread.
template <class Unit, class Callbacks>
void ArmStoredActions(Unit* unit, OneTimeLoad& oneTime, Callbacks& callbacks, Ad_Video::Action loaded,
                      Ad_Video::Action failed, Ad_Video::Action afterLoaded = nullptr) {
  unit->Loaded_Action = std::move(loaded);
  unit->NoLoaded_Action = std::move(failed);
  auto runOnce = [](Ad_Video::Action& stored) {
    auto act = std::move(stored);
    stored = nullptr;
    if (act) act();
  };
  oneTime.Arm(
      unit, callbacks,
      [unit, runOnce, afterLoaded] {
        runOnce(unit->Loaded_Action);
        if (afterLoaded) afterLoaded();
      },
      [unit, runOnce] { runOnce(unit->NoLoaded_Action); });
}

inline void OneTimeLoad::Disarm() {
  if (disarm_) disarm_();
  disarm_ = nullptr;
}

}  // namespace TolvanAds
