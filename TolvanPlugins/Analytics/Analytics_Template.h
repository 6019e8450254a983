#pragma once
// The analytics service: configurable slot events, custom events, the ad revenue event and screen
// views. Every event but the ad revenue event passes the service bootstrap's gate
// (Firebase_Template::DoFirebaseAction): its name and parameters are fixed when it is asked for, and
// it is sent at once or when the suite is ready.
//
// What the analytics needs from modules that are built after it (the profile's counters, the language,
// the level in play, the currency costs) comes through Analytics_Template::hooks, which those modules
// fill when they start. Without a hook the answer is "none" (no counters, language "UNK", no level
// scene, cost 0).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "TolvanPlugins/Analytics/AnalyticsSettings.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "platform/firebase/analytics.h"

class Analytics;

// The mediation service's information about one ad, as the ad revenue event needs it.
struct AnalyticsAdInfo {
  std::string NetworkName;
  std::string AdUnitIdentifier;
  std::string AdFormat;
  double Revenue = 0;
};

class Analytics_Template : public eng::Behaviour {
 public:
  static inline const std::string prefsPathFromResources = "AnalyticsSettings";

  struct GameHooks {
    // The profile's analytics counters (null: no counters).
    std::function<SerializedAmountOfAnalyticDictionary*()> countDictionary;
    // The first short code of the selected language ("EN"); "UNK" without a hook.
    std::function<std::string()> languageCode;
    // Whether the game flow counts the scene as a level scene, and the level id of the current session.
    std::function<bool(const std::string& sceneName)> isLevelScene;
    std::function<int32_t()> currentLevelId;
    // The level id of a level session.
    std::function<int32_t(const LevelSession*)> sessionLevelId;
    // The currency manager's cost of an alias ("Rocket", "Bullseye").
    std::function<int32_t(const std::string& alias)> cost;
    // The profile's count of review prompts (rateTrys).
    std::function<int32_t()> rateTrys;
  };
  static GameHooks hooks;

  std::shared_ptr<AnalyticsSettings> Anal_Settings_Object;
  std::shared_ptr<AnalyticsSettings> AnalyticsSettings_;

  // The registered ad units (the ad manager registers them when it sets them up).
  static std::vector<const void*> inters_instances, rewards_instances, banners_instances, appOpen_instances;

  // The instance: the first Analytics created, else one found in the loaded scenes.
  static Analytics* i();
  static Analytics* instance() { return i(); }
  // The same instance, as this base.
  static Analytics_Template* Base();

  // ---- virtual operations ----
  virtual SerializedAmountOfAnalyticDictionary* CountDictionary() = 0;
  void Awake() override;  // the creation hook: the singleton rule
  virtual void Initialize(std::shared_ptr<AnalyticsSettings> settings);
  void OnDisable() override;  // the disable hook
  void OnDestroy() override;
  virtual void AppOpenClosed(const std::string& /*alias*/, const AnalyticsAdInfo* /*info*/) {}
  virtual void AppOpenPaidEvent(const std::string& /*alias*/, const AnalyticsAdInfo* /*info*/) {}
  virtual void RewardedCompleted_Listener(const std::string& alias, const AnalyticsAdInfo* info);
  virtual void InterstitialClosed_Listener(const std::string& alias, const AnalyticsAdInfo* info);
  virtual void InterstitialLoaded_Listener(const std::string& /*alias*/, const AnalyticsAdInfo* /*info*/) {}
  virtual void SetScene(const std::string& sceneName, const std::string& className);
  virtual void SetScene_ID(const std::string& sceneName, int32_t levelId, const std::string& className);
  virtual void Notifications_Listener(GEVent_Not_NotificationClicked& e);
  virtual void PlayerGoesIntoSession_Listener(GEvent_GF_PlayerGoesIntoNewSession& e);
  virtual void PlayerFinishesSession_Listener(GEvent_GF_PlayerFinishSession& e);

  // ---- properties ----
  AnalyticsSettings* set();
  static std::string lang();

  // ---- launchers ----
  void LaunchEvent(SingleAnalyticConfig& slot, std::optional<int32_t> amount = std::nullopt, const std::string& extra = "");
  int32_t LaunchEvent(SingleAnalyticConfig_x& slot, std::optional<int32_t> amount, bool UseCounter,
                      const std::string& extra = "");
  void LaunchEvent(SingleAnaltticConfig_SpecialGrouping& slot, std::optional<int32_t> amount,
                   std::optional<int32_t> amountToGroupBy, bool swap);
  void LaunchEvent_(SingleAnalyticConfig& slot, bool withLanguage, std::optional<int32_t> amount, bool grouped,
                    const std::string& label, bool swap, const std::string& extra);
  void LaunchEvent_Legacy(SingleAnalyticConfig& slot, bool withLanguage, std::optional<int32_t> amount, bool grouped,
                          const std::string& label, bool swap, const std::string& extra);
  void LaunchEvent_New(SingleAnalyticConfig& slot, bool withLanguage, std::optional<int32_t> amount, bool grouped,
                       const std::string& label, const std::string& extra);
  // The name a legacy or non-legacy slot event gets (the launchers above send it).
  static std::string LegacyName(SingleAnalyticConfig& slot, bool withLanguage, std::optional<int32_t> amount,
                                bool grouped, const std::string& label, bool swap, const std::string& extra,
                                const std::string& language);
  static std::string NewName(const SingleAnalyticConfig& slot, bool withLanguage, bool grouped,
                             const std::string& label, const std::string& extra, const std::string& language);

  static void LaunchAnalytic(const std::string& name, std::optional<platform::firebase::Parameter> parameter = std::nullopt);
  static void LaunchCustomEvent(const std::string& name, const SingleAnalyticConfig* slot = nullptr);
  // The ad revenue event, sent at once (not through the gate); nothing without information.
  static void AdImpresion(const AnalyticsAdInfo* info);
  static void SetCurrentScene(const std::string& screenName, const std::string& className);

  // ---- ad units ----
  // Each unit is listed; the listeners of the instance hear its events. A unit type exposes Alias() and
  // eng::Signal members named as the ad module names them (OnInterstitialClosed, OnInterstitialLoaded,
  // OnRewardedUserEarnedReward, OnAppOpenPaidEvent, OnAppOpenClosed) whose arguments end with the ad
  // information (any type with NetworkName, AdUnitIdentifier, AdFormat and Revenue, or a pointer to it).
  template <class Unit> static void RegisterMediationAd_Interstitial(Unit* unit);
  template <class Unit> static void RegisterMediationAd_Rewarded(Unit* unit);
  template <class Unit> static void RegisterMediationAd_Banner(Unit* unit) { banners_instances.push_back(unit); }
  template <class Unit> static void RegisterMediationAd_AppOpen(Unit* unit);
  static void UnRegisterFromAds();

  // ---- helpers ----
  // The level id rounded up to a multiple of the step; 0 above the maximum (when it is positive) and
  // for ids of 0 or less. A step of 0 or less does not round.
  static int32_t GroupLevelID(int32_t levelId, int32_t step, int32_t maximum);
  // The player's wealth in coins when a finished level is closed: coins plus the helps at their cost.
  static int64_t calculateHintsPlusCoins(const GEvent_GF_PlayerFinishSession& e);
  // The value in decimal with at least `digits` digits ("D" format).
  static std::string FormatDigits(int64_t value, int32_t digits);

  static void ResetStatics();

 protected:
  void RegisterBaseListeners();
  void UnregisterBaseListeners();
  void DailyGift_Listener(GEvent_Day_DailyGiftRecieved& e);
  void SceneChange_Listener(GEvent_GF_SceneChange& e);
  void Notifications_Dispatch(GEVent_Not_NotificationClicked& e) { Notifications_Listener(e); }
  void GoesIntoSession_Dispatch(GEvent_GF_PlayerGoesIntoNewSession& e) { PlayerGoesIntoSession_Listener(e); }
  void FinishesSession_Dispatch(GEvent_GF_PlayerFinishSession& e) { PlayerFinishesSession_Listener(e); }

  template <class Info>
  static std::optional<AnalyticsAdInfo> InfoOf(const Info& info);
  static std::vector<std::function<void()>> ad_unsubscribes_;

  bool base_listeners_ = false;
};

// ---- templates ----

template <class Info>
std::optional<AnalyticsAdInfo> Analytics_Template::InfoOf(const Info& info) {
  if constexpr (std::is_pointer_v<Info>) {
    if (!info) return std::nullopt;
    return InfoOf(*info);
  } else if constexpr (std::is_same_v<Info, AnalyticsAdInfo>) {
    return info;
  } else {
    return AnalyticsAdInfo{info.NetworkName, info.AdUnitIdentifier, info.AdFormat, static_cast<double>(info.Revenue)};
  }
}

namespace analytics_detail {
// The last argument of a unit's event is its ad information.
template <class... A>
decltype(auto) Last(A&&... args) {
  return std::get<sizeof...(A) - 1>(std::forward_as_tuple(std::forward<A>(args)...));
}
}  // namespace analytics_detail

template <class Unit>
void Analytics_Template::RegisterMediationAd_Interstitial(Unit* unit) {
  inters_instances.push_back(unit);
  eng::Ref<Unit> ref(unit);
  int closed = unit->OnInterstitialClosed.Add([unit](auto&&... args) {
    if (auto* a = Base()) {
      auto info = InfoOf(analytics_detail::Last(args...));
      a->InterstitialClosed_Listener(unit->Alias(), info ? &*info : nullptr);
    }
  });
  int loaded = unit->OnInterstitialLoaded.Add([unit](auto&&... args) {
    if (auto* a = Base()) {
      auto info = InfoOf(analytics_detail::Last(args...));
      a->InterstitialLoaded_Listener(unit->Alias(), info ? &*info : nullptr);
    }
  });
  ad_unsubscribes_.push_back([ref, closed, loaded] {
    if (auto* u = ref.get()) {
      u->OnInterstitialClosed.Remove(closed);
      u->OnInterstitialLoaded.Remove(loaded);
    }
  });
}

template <class Unit>
void Analytics_Template::RegisterMediationAd_Rewarded(Unit* unit) {
  rewards_instances.push_back(unit);
  eng::Ref<Unit> ref(unit);
  int earned = unit->OnRewardedUserEarnedReward.Add([unit](auto&&... args) {
    if (auto* a = Base()) {
      auto info = InfoOf(analytics_detail::Last(args...));
      a->RewardedCompleted_Listener(unit->Alias(), info ? &*info : nullptr);
    }
  });
  ad_unsubscribes_.push_back([ref, earned] {
    if (auto* u = ref.get()) u->OnRewardedUserEarnedReward.Remove(earned);
  });
}

template <class Unit>
void Analytics_Template::RegisterMediationAd_AppOpen(Unit* unit) {
  appOpen_instances.push_back(unit);
  eng::Ref<Unit> ref(unit);
  int paid = unit->OnAppOpenPaidEvent.Add([unit](auto&&... args) {
    if (auto* a = Base()) {
      auto info = InfoOf(analytics_detail::Last(args...));
      AdImpresion(info ? &*info : nullptr);
      a->AppOpenPaidEvent(unit->Alias(), info ? &*info : nullptr);
    }
  });
  int closed = unit->OnAppOpenClosed.Add([unit](auto&&... args) {
    if (auto* a = Base()) {
      auto info = InfoOf(analytics_detail::Last(args...));
      a->AppOpenClosed(unit->Alias(), info ? &*info : nullptr);
    }
  });
  ad_unsubscribes_.push_back([ref, paid, closed] {
    if (auto* u = ref.get()) {
      u->OnAppOpenPaidEvent.Remove(paid);
      u->OnAppOpenClosed.Remove(closed);
    }
  });
}
