#pragma once
// The game's analytics: which moments of the game become events, the counters the counted slots use,
// and the session events (play-time and launch-count marks).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "TolvanPlugins/Analytics/Analytics_Template.h"
#include "TolvanPlugins/Analytics_SessionAnalytics/AnalyticsSessionRCSettings.h"
#include "engine/core/routine.h"

class Analytics : public Analytics_Template {
 public:
  // Ad types of the ad units, as their names enter the ad error events.
  enum class Ad_Type { Undefined = 0, Banner = 1, Interstitial = 2, Rewarded = 3, RewardedInterstitial = 4, AppOpenAd = 5, MRECT = 6 };
  // Reward types of the smart rewarded video.
  enum class RewardType { EaseIn = 0, Normal = 1, HiTier = 2 };

  static inline const std::string SESSION_TIME_ANALYTIC_NAME = "SESSION_TIME_";
  static inline const std::string SESSION_AMOUNT_ANALYTIC_NAME = "SESSION_AMOUNT_";
  static inline const std::string SESSION_AMOUNT_ANALYTIC_ID = "SessionAmount";

  static const char* AdTypeName(Ad_Type type);
  // The mediation service's name of an error code ("NoFill"); the number itself for other codes.
  static std::string MaxErrorCodeName(int code);

  // ---- overrides ----
  SerializedAmountOfAnalyticDictionary* CountDictionary() override;
  void Initialize(std::shared_ptr<AnalyticsSettings> settings) override;
  void OnDisable() override;
  void RewardedCompleted_Listener(const std::string& alias, const AnalyticsAdInfo* info) override;
  void InterstitialClosed_Listener(const std::string& alias, const AnalyticsAdInfo* info) override;
  void InterstitialLoaded_Listener(const std::string& alias, const AnalyticsAdInfo* info) override;
  void Notifications_Listener(GEVent_Not_NotificationClicked& e) override;
  void PlayerFinishesSession_Listener(GEvent_GF_PlayerFinishSession& e) override;

  // ---- the game's events ----
  static void FireRewaredViewed(const std::string& origin, int32_t levelId, bool isRoulette, const std::string& currencyId);
  static void FireTotalRewaredViewed(const std::string& origin, int32_t levelId, bool isRoulette, const std::string& currencyId);
  // A grouped slot with the label given; nothing when the slot is off.
  void LaunchEventSpecial(SingleAnaltticConfig_SpecialGrouping& slot, std::optional<int32_t> amount,
                          const std::string& label, bool swap);
  // "MaxError_" + ad type + "_" + alias + "_" + the error code's name.
  static void LaunchAdErrorAnalytic(Ad_Type adType, const std::string& alias, int errorCode);

  // Handlers the ad module, the smart rewarded video and the review prompt call with their events.
  void OnAdPaid(const AnalyticsAdInfo* info) { AdImpresion(info); }
  void OnAdFailed(Ad_Type adType, const std::string& alias, int errorCode) { LaunchAdErrorAnalytic(adType, alias, errorCode); }
  void SmartRewarded_Listener(RewardType type);
  void SmartHiTierLoaded_Listener();
  void Review_Listener(bool shown);

  // ---- session analytics ----
  void StartTimer(std::shared_ptr<AnalyticsSessionRCSettings> record);
  eng::Routine SessionTimeRoutine(std::shared_ptr<AnalyticsSessionRCSettings> record);
  void FireEvent(float seconds);
  void SetAmountOfSessions(std::shared_ptr<AnalyticsSessionRCSettings> record);

 protected:
  void RewardedViewed_Listener(GEvent_RewardedViewed& e);
  void HintGiven_Listener(GEvent_Data_HintGiven& e);
  void NewUser_Listener(GEvent_GF_NewUser& e);
  void Level1Choice_Listener(GEvent_Game_Level1Choice& e);
  void AdOnIntCheck_Listener(GEvent_Ads_AdOnIntCheck& e);
  void AppMaximizedAd_Listener(GEvent_Ads_AppMaximizedAd& e);

 private:
  void RegisterGameListeners();
  void UnregisterGameListeners();
  bool game_listeners_ = false;
  int review_listener_ = -1;  // on the in-app review's outcome
};
