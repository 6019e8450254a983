#pragma once
// Every tuning value of the game: one static accessor per remote-configuration key.
//
// Scalar keys are looked up on every read (GetValue<T>, see RemoteConfigManager_Template); numeric ones
// are then held to their range (BoundedInt, BoundedFloat), falling back to the shipped value. JSON keys are
// read as text once, parsed into their record (members the text lacks keep the record's constructor
// values) and the record is kept for the rest of the run, even if newer values are activated later.
//
// The record types belong to the modules that read them. Their accessors are templates whose type
// argument defaults to that record, so this header needs only their names: the body is compiled where
// the reader includes both this header and its record's header. A record type is any class with a
// Fields visitor (engine/core/record.h); two have extra needs:
//   InterstitialChecks_RC   a constructor taking std::optional<nlohmann::json> (the check table, an object)
//   LocalizationRCData      void SetDictionary(const nlohmann::json& localizationData) (an object)
//
// A record starts from the key's shipped default (its text in the defaults asset, the value a player
// with no remote value gets), and the remote text is read over it: members the remote text lacks, or
// holds with the wrong kind, keep the shipped values. A remote text that cannot be read at all (empty,
// malformed, not an object, nested deeper than any record) is refused with a warning naming the key,
// and the shipped default alone is the record, cached. Only when the key has no shipped default either
// does an empty text give no record (null; the next read tries again); CalendarSettings then logs
// "CALENDAR_GIFT está mal serializado!" and answers a record of constructor values.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/Analytics_SessionAnalytics/AnalyticsSessionRCSettings.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystemRCData.h"
#include "engine/core/record.h"

// Records of other modules (defined by them).
class SmartRewardedVideoRCSettings;
class PlinkettPreloadSettings;
class RateRCSettings;
class AdKeysRCSettings;
class Roulette_Data;
class CalendarGift_RCSettings;
class RotatoryRC_Settings;
class NotificationRCConfig;
class InterstitialChecks_RC;
class AppMaximizedRC;
class LocalizationRCData;
namespace TolvanCMP::Data {
class CMP_RCData;
}
class TolvanSplashRC;

class RemoteConfigManager : public RemoteConfigManager_Template {
 public:
  std::string PREDICTION_PREFIX() const override { return "PREDREP"; }

  // ---- record caches (one per JSON key; set once, kept for the run) ----
  static std::shared_ptr<void> _smartRewardedVideoRCSettings, _preloads, _rate, _adKeys, rouletteData,
      calendarSettings, rotatoryHint, _nots, _intChecks, appMaxAd, timeReg, locData, cmpData, splash, analsSesson;
  static void ResetCaches();

  // ---- accessors, in catalogue order ----
  static int32_t COINS_REWARDED_STORE() { return BoundedInt("COINS_REWARDED_STORE"); }
  static int32_t COINS_REWARDED_STORE_HITIER() { return BoundedInt("COINS_REWARDED_STORE_HITIER"); }
  template <class R = SmartRewardedVideoRCSettings>
  static std::shared_ptr<R> SmartRewardedVideoSettings() { return Cached<R>(_smartRewardedVideoRCSettings, "SMART_REWARDED_VIDEO"); }
  template <class R = PlinkettPreloadSettings>
  static std::shared_ptr<R> PreloadsConfig() { return Cached<R>(_preloads, "PRELOAD_ADS_CONFIG"); }
  template <class R = RateRCSettings>
  static std::shared_ptr<R> Rate() { return Cached<R>(_rate, "RATE"); }
  template <class R = AdKeysRCSettings>
  static std::shared_ptr<R> AdKeys() { return Cached<R>(_adKeys, "ADKEYS"); }
  static int32_t TIME_WITHOUT_AD() { return BoundedInt("TIME_WITHOUT_AD"); }
  static int32_t FIRST_TIME_WITHOUT_AD() { return BoundedInt("FIRST_TIME_WITHOUT_AD"); }
  static int32_t TIME_WITHOUT_AD_HITIER() { return BoundedInt("TIME_WITHOUT_AD_HITIER"); }
  static int32_t EXP_TO_NEXT_LEVEL() { return BoundedInt("EXP_TO_NEXT_LEVEL"); }
  static int32_t EXP_PER_LEVEL() { return BoundedInt("EXP_PER_LEVEL"); }
  static int32_t TIME_SALE_ROULETTE() { return BoundedInt("TIME_SALE_ROULETTE"); }
  static int32_t NUM_EXCLAMATION_WORDS() { return BoundedInt("NUM_EXCLAMATION_WORDS"); }
  static int32_t NOTIFICATION_COINS_REWARD() { return BoundedInt("NOTIFICATION_COINS_REWARD"); }
  static std::string LEVEL_ORDER_EN_1() { return GetValue<std::string>("LEVEL_ORDER_EN_1"); }
  static std::string LEVEL_ORDER_EN_2() { return GetValue<std::string>("LEVEL_ORDER_EN_2"); }
  static std::string LEVEL_ORDER_ES_1() { return GetValue<std::string>("LEVEL_ORDER_ES_1_r2"); }
  static std::string LEVEL_ORDER_ES_2() { return GetValue<std::string>("LEVEL_ORDER_ES_2_r2"); }
  static std::string LEVEL_ORDER_FR_1() { return GetValue<std::string>("LEVEL_ORDER_FR_1_r2"); }
  static std::string LEVEL_ORDER_FR_2() { return GetValue<std::string>("LEVEL_ORDER_FR_2_r2"); }
  static std::string LEVEL_ORDER_DE_1() { return GetValue<std::string>("LEVEL_ORDER_DE_1"); }
  static std::string LEVEL_ORDER_DE_2() { return GetValue<std::string>("LEVEL_ORDER_DE_2"); }
  static int32_t PROGLVL_ROULETTE() { return BoundedInt("PROGLVL_ROULETTE"); }
  static int32_t NEW_LEVEL_REWARD() { return BoundedInt("NEW_LEVEL_REWARD"); }
  static int32_t PROGLVL_HINT_BULLSEYE() { return BoundedInt("PROGLVL_HINT_BULLSEYE"); }
  static int32_t PROGLVL_HINT_BULLSEYE_AMOUNT() { return BoundedInt("PROGLVL_HINT_BULLSEYE_AMOUNT"); }
  static int32_t PROGLVL_HINT_ROCKET() { return BoundedInt("PROGLVL_HINT_ROCKET"); }
  static int32_t PROGLVL_HINT_ROCKET_AMOUNT() { return BoundedInt("PROGLVL_HINT_ROCKET_AMOUNT"); }
  static int32_t THRLVL_INITIAL_INTERSTITIAL() { return BoundedInt("THRLVL_INITIAL_INTERSTITIAL"); }
  static int32_t THRLVL_STATIC_INTERSTITIAL() { return BoundedInt("THRLVL_STATIC_INTERSTITIAL"); }
  static int32_t THRLVL_VIDEO_INTERSTITIAL() { return BoundedInt("THRLVL_VIDEO_INTERSTITIAL"); }
  static int32_t THRLVL_BANNER() { return BoundedInt("THRLVL_BANNER"); }
  static int32_t HINT_COST() { return BoundedInt("HINT_COST"); }
  static int32_t ROCKET_COST() { return BoundedInt("ROCKET_COST"); }
  static int32_t BULLSEYE_COST() { return BoundedInt("BULLSEYE_COST"); }
  static int32_t BEES_NO_BEES_UNTIL_LEVEL() { return BoundedInt("BEES_NO_BEES_UNTIL_LEVEL"); }
  static int32_t BEES_USED_AT_START() { return BoundedInt("BEES_USED_AT_START"); }
  static int32_t PROGLVL_STARTER_KIT_LEVEL() { return BoundedInt("PROGLVL_STARTER_KIT_LEVEL"); }
  static std::string PROGLVL_STARTER_KIT_REWARD() { return GetValue<std::string>("PROGLVL_STARTER_KIT_REWARD"); }
  template <class R = Roulette_Data>
  static std::shared_ptr<R> ROULETTE() { return Cached<R>(rouletteData, "ROULETTE"); }
  static int32_t HINT_SHAKE_SECONDS_FIRST() { return BoundedInt("HINT_SHAKE_SECONDS_FIRST"); }
  static int32_t HIDDEN_REWARD_COINS_PER_WORD() { return BoundedInt("HIDDEN_REWARD_COINS_PER_WORD"); }
  static float VIP_REWARDED_MULTIPLIER() { return BoundedFloat("VIP_REWARDED_MULTIPLIER"); }
  static int32_t INIHINTS_PERC() { return BoundedInt("INIHINTS_PERC"); }
  // "INIHINTS_LEVELS_" + the language code in upper case.
  static std::string Get_INIHINTS_LEVELS_(const std::string& languageCode);
  static std::string DAILYGIFTS() { return GetValue<std::string>("DAILYGIFTS"); }
  static int32_t DAILYGIFT_RESET_ON_FAIL() { return BoundedInt("DAILYGIFT_RESET_ON_FAIL"); }
  static int32_t DAILYGIFT_AUTOPICK_TIME() { return BoundedInt("DAILYGIFT_AUTOPICK_TIME"); }
  static int32_t STREAK_OVERTIME() { return BoundedInt("STREAK_OVERTIME"); }
  static std::string STREAK_REWARDS() { return GetValue<std::string>("STREAK_REWARDS"); }
  static int32_t PROGLVL_STREAK_POPUP() { return BoundedInt("PROGLVL_STREAK_POPUP"); }
  static int32_t HIDDEN_WORD_MIN_LENGTH() { return BoundedInt("HIDDEN_WORD_MIN_LENGTH"); }
  static int32_t NO_COINS_BEHAVIOUR() { return BoundedInt("NO_COINS_BEHAVIOUR_2"); }
  static float INITIAL_AD_TIMEOUT() { return BoundedFloat("INITIAL_AD_TIMEOUT"); }
  static std::string CALENDAR_GIFT_json() { return GetValue<std::string>("CALENDAR_GIFT"); }
  template <class R = CalendarGift_RCSettings>
  static std::shared_ptr<R> CalendarSettings();
  static std::string ROTATORY_HINT_json() { return GetValue<std::string>("ROTATORY_HINT"); }
  template <class R = RotatoryRC_Settings>
  static std::shared_ptr<R> RotatorySettings() { return Cached<R>(rotatoryHint, "ROTATORY_HINT"); }
  template <class R = NotificationRCConfig>
  static std::shared_ptr<R> Notifications() { return Cached<R>(_nots, "NOTIFICATIONS_DATA"); }
  template <class R = InterstitialChecks_RC>
  static std::shared_ptr<R> Interstitial_Checks();
  static int32_t INITIAL_AD_IS_APPOPEN() { return BoundedInt("INITIAL_AD_IS_APPOPEN"); }
  static bool IsInitialDynamicAdAppOpen() { return INITIAL_AD_IS_APPOPEN() > 0; }
  static std::string appMaximized() { return GetValue<std::string>("APP_MAXIMIZED_AD"); }
  template <class R = AppMaximizedRC>
  static std::shared_ptr<R> AppMaximizedAd() { return Cached<R>(appMaxAd, "APP_MAXIMIZED_AD"); }
  static std::string timeRegionConfig() { return GetValue<std::string>(TimeSystemRCData::RC_KEY); }
  static std::shared_ptr<TimeSystemRCData> TimeRegionRCSettings() { return Cached<TimeSystemRCData>(timeReg, TimeSystemRCData::RC_KEY); }
  static std::string loc() { return GetValue<std::string>("LOCALIZATION"); }
  template <class R = LocalizationRCData>
  static std::shared_ptr<R> LocalizationRCSettings();
  static std::string cmp() { return GetValue<std::string>("CMP_2"); }
  template <class R = TolvanCMP::Data::CMP_RCData>
  static std::shared_ptr<R> CMPRCSettings() { return Cached<R>(cmpData, "CMP_2"); }
  static std::string splashv() { return GetValue<std::string>("SPLASH"); }
  template <class R = TolvanSplashRC>
  static std::shared_ptr<R> Splash() { return Cached<R>(splash, "SPLASH"); }
  static std::string analsSessionString() { return GetValue<std::string>(AnalyticsSessionRCSettings::RC_KEY); }
  static std::shared_ptr<AnalyticsSessionRCSettings> Analytics_Session_Settings() {
    return Cached<AnalyticsSessionRCSettings>(analsSesson, AnalyticsSessionRCSettings::RC_KEY);
  }

  // ---- numbers ----
  // The sane range of one numeric key (NumberRanges, in RemoteConfigManager.cpp, has every one).
  struct NumberRange {
    const char* key;
    const char* kind;  // "amount", "level", "seconds", "count", "percent", "switch", "rule", "multiplier"
    double min, max;
    bool fractional = false;  // read as a float; else a whole number
  };
  static const std::vector<NumberRange>& NumberRanges();
  static const NumberRange* RangeOf(const std::string& key);
  // A numeric key's value: a whole number (BoundedInt) or a finite number (BoundedFloat) within the
  // key's range. A value that cannot be read as one, or lies outside the range (which a plain 32-bit
  // read would wrap), is refused with one warning naming the key and its value (once per value and
  // run), and the key's shipped value is used instead: so no remote value can make helps free, pay a
  // reward of 0 or of 2^31 - 1, or show an interstitial after every level. Whole-number keys refuse
  // fractional texts ("150.0") as the integer reading does.
  static int32_t BoundedInt(const std::string& key);
  static float BoundedFloat(const std::string& key);
  // The key's shipped value: the defaults asset's when it is readable and within the range, else
  // the built-in defaults', else the number in the range nearest 0.
  static double ShippedNumber(const std::string& key);

  // Whether a text holds nothing to parse (empty or blanks only).
  static bool IsBlank(const std::string& text);
  // Logs that a key's text is not its record's JSON.
  static void ReportUnreadable(const std::string& key, const std::string& error);
  // The key's text in the shipped defaults asset ("" without one).
  static std::string LocalDefaultText(const std::string& key);
  // A record's text parsed, when it is a JSON object within the nesting limit; else nothing and why.
  static std::optional<nlohmann::json> ParseRecordText(const std::string& text, std::string* error);

  // The key's record: the shipped default with the remote text read over it (see the top of this
  // file). Null only when neither text holds anything. `refused` tells whether the remote text was
  // refused, wholly or in part.
  template <class R>
  static std::shared_ptr<R> ReadRecord(const std::string& key, const std::string& text, bool* refused = nullptr);

 private:
  // The record cache of one key: parsed on first use, kept for the run.
  template <class R>
  static std::shared_ptr<R> Cached(std::shared_ptr<void>& cache, const std::string& key);
  // The first of the remote text and the shipped default that is a JSON object (the generic readers).
  static std::optional<nlohmann::json> ObjectOrShipped(const std::string& key, const std::string& text);
};

// ---- templates ----

template <class R>
std::shared_ptr<R> RemoteConfigManager::ReadRecord(const std::string& key, const std::string& text, bool* refused) {
  if (refused) *refused = false;
  const std::string shipped = LocalDefaultText(key);
  if (IsBlank(text) && IsBlank(shipped)) return nullptr;
  auto record = std::make_shared<R>();
  std::string error;
  if (!IsBlank(shipped)) {
    auto parsed = ParseRecordText(shipped, &error);
    if (!parsed || !eng::FromJsonValue(*parsed, *record, &error))
      Trace::LogError("RC: the shipped default of " + key + " is damaged (" + error + ")");
    if (text == shipped) return record;
  }
  auto parsed = IsBlank(text) ? std::nullopt : ParseRecordText(text, &error);
  if (IsBlank(text)) error = "empty";
  // Members that cannot be read keep the shipped values; a text that cannot be read leaves them all.
  if (!parsed || !eng::FromJsonValue(*parsed, *record, &error)) {
    ReportUnreadable(key, error);
    if (refused) *refused = true;
  }
  return record;
}

template <class R>
std::shared_ptr<R> RemoteConfigManager::Cached(std::shared_ptr<void>& cache, const std::string& key) {
  if (cache) return std::static_pointer_cast<R>(cache);
  auto record = ReadRecord<R>(key, GetValue<std::string>(key));
  if (record) cache = record;
  return record;
}

template <class R>
std::shared_ptr<R> RemoteConfigManager::CalendarSettings() {
  if (calendarSettings) return std::static_pointer_cast<R>(calendarSettings);
  bool refused = false;
  auto record = ReadRecord<R>("CALENDAR_GIFT", CALENDAR_GIFT_json(), &refused);
  if (!record || refused) {
    // The calendar cannot run without its record: it gets the shipped (or constructor) values, and
    // the fault is reported.
    Trace::LogError("CALENDAR_GIFT está mal serializado!");
    if (!record) record = std::make_shared<R>();
  }
  calendarSettings = record;
  return record;
}

template <class R>
std::shared_ptr<R> RemoteConfigManager::Interstitial_Checks() {
  if (_intChecks) return std::static_pointer_cast<R>(_intChecks);
  auto record = std::make_shared<R>(ObjectOrShipped("INTERSTITIAL_CHECKS", GetValue<std::string>("INTERSTITIAL_CHECKS")));
  _intChecks = record;
  return record;
}

template <class R>
std::shared_ptr<R> RemoteConfigManager::LocalizationRCSettings() {
  if (locData) return std::static_pointer_cast<R>(locData);
  const std::string text = loc();
  auto record = ReadRecord<R>("LOCALIZATION", text);
  if (!record) record = std::make_shared<R>();
  nlohmann::json extra = nlohmann::json::object();
  if (auto parsed = ObjectOrShipped("LOCALIZATION", text)) {
    auto it = parsed->find("localizationData");
    if (it != parsed->end() && it->is_object()) extra = *it;
  }
  record->SetDictionary(extra);
  locData = record;
  return record;
}
