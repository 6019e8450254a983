/*
 * Turns game, ad and review events into analytics launches. Initialize subscribes the handlers;
 * each filters its event, then takes a slot from the settings or builds a custom event name and
 * hands it to a launch method. Handlers that need a slot return early while set() gives null,
 * whereas those with fixed names launch without that check. The Fire methods work the other way
 * round and raise events for listeners. Counted slots share the counters behind CountDictionary,
 * which are read before the launch that follows.
 */
#include "TolvanPlugins/Analytics/Analytics.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/RateCheck/RateCheckManager.h"

const char* Analytics::AdTypeName(Ad_Type type) {
  switch (type) {
    case Ad_Type::Undefined: return "Undefined";
    case Ad_Type::Banner: return "Banner";
    case Ad_Type::Interstitial: return "Interstitial";
    case Ad_Type::Rewarded: return "Rewarded";
    case Ad_Type::RewardedInterstitial: return "RewardedInterstitial";
    case Ad_Type::AppOpenAd: return "AppOpenAd";
    case Ad_Type::MRECT: return "MRECT";
  }
  // Reached only by a value outside the enumerators, such as a cast number, so the name is never
  // null.
  return "Undefined";
}

// An unlisted code still ends up in the event name: 204 gives "NoFill", while 500 gives "500".
std::string Analytics::MaxErrorCodeName(int code) {
  switch (code) {
    case -1: return "Unspecified";
    case 204: return "NoFill";
    case -5001: return "AdLoadFailed";
    case -4205: return "AdDisplayFailed";
    case -1000: return "NetworkError";
    case -1001: return "NetworkTimeout";
    case -1009: return "NoNetwork";
    case -23: return "FullscreenAdAlreadyShowing";
    case -24: return "FullscreenAdNotReady";
    case -5601: return "NoActivity";
    case -5602: return "DontKeepActivitiesEnabled";
    default: return std::to_string(code);
  }
}

// Null while the hook is not set, so callers test the result and skip their first-time or
// fifth-time marks without it.
SerializedAmountOfAnalyticDictionary* Analytics::CountDictionary() {
  return hooks.countDictionary ? hooks.countDictionary() : nullptr;
}

// The base class receives the settings before the game's listeners are registered, because the
// handlers read their slots from set().
void Analytics::Initialize(std::shared_ptr<AnalyticsSettings> settings) {
  Analytics_Template::Initialize(std::move(settings));
  RegisterGameListeners();
}

void Analytics::OnDisable() {
  Analytics_Template::OnDisable();
  UnregisterGameListeners();
}

void Analytics::RegisterGameListeners() {
  // A second pass would overwrite review_listener_, leaving the earlier OnReview subscription with
  // no id to remove it by.
  if (game_listeners_) return;
  game_listeners_ = true;
  GEvent_RewardedViewed::RegisterListener({this, &Analytics::RewardedViewed_Listener});
  GEvent_Data_HintGiven::RegisterListener({this, &Analytics::HintGiven_Listener});
  GEvent_GF_NewUser::RegisterListener({this, &Analytics::NewUser_Listener});
  GEvent_Game_Level1Choice::RegisterListener({this, &Analytics::Level1Choice_Listener});
  GEvent_Ads_AdOnIntCheck::RegisterListener({this, &Analytics::AdOnIntCheck_Listener});
  GEvent_Ads_AppMaximizedAd::RegisterListener({this, &Analytics::AppMaximizedAd_Listener});
  // The lambda holds a bare this, so the subscription has to be removed before the object goes
  // away; OnDisable does that.
  review_listener_ = InAppRateManager::OnReview.Add([this](bool shown) { Review_Listener(shown); });
}

// Must mirror RegisterGameListeners entry by entry: a listener added there and not here would stay
// registered after OnDisable.
void Analytics::UnregisterGameListeners() {
  if (!game_listeners_) return;
  game_listeners_ = false;
  GEvent_RewardedViewed::UnregisterListener({this, &Analytics::RewardedViewed_Listener});
  GEvent_Data_HintGiven::UnregisterListener({this, &Analytics::HintGiven_Listener});
  GEvent_GF_NewUser::UnregisterListener({this, &Analytics::NewUser_Listener});
  GEvent_Game_Level1Choice::UnregisterListener({this, &Analytics::Level1Choice_Listener});
  GEvent_Ads_AdOnIntCheck::UnregisterListener({this, &Analytics::AdOnIntCheck_Listener});
  GEvent_Ads_AppMaximizedAd::UnregisterListener({this, &Analytics::AppMaximizedAd_Listener});
  InAppRateManager::OnReview.Remove(review_listener_);
  review_listener_ = -1;
}

// ---- events heard ----

void Analytics::RewardedViewed_Listener(GEvent_RewardedViewed& e) {
  auto* s = set();
  // Views with level id 0 send nothing, roulette views included, since this test comes before the
  // roulette branch.
  if (!s || e.LevelId == 0) return;
  int32_t group = GroupLevelID(e.LevelId, 20, 500);
  if (group == 0) return;
  if (e.IsRoulette) {
    // The copy as a plain config drops the grouping part of the slot, so the event goes out with
    // the label alone; a currency "Gems" gives "Roulette_Gems".
    SingleAnalyticConfig plain = s->SpecialRewarded;
    LaunchEvent(plain, std::nullopt, "Roulette_" + e.CurrencyId);
    return;
  }
  LaunchEventSpecial(s->SpecialRewarded, group, e.Origin, false);
  // This origin sends a second event on top of the grouped one, named after the slot's text:
  // "Reward" would give "Reward_NoCoinPopUp".
  if (e.Origin == "NoCoinPopUp_Hint") LaunchCustomEvent(s->SpecialRewarded.Text + "_" + "NoCoinPopUp");
}

void Analytics::HintGiven_Listener(GEvent_Data_HintGiven& e) {
  auto* s = set();
  if (!s || !e.LaunchAnalytics) return;
  // Without the hook the level counts as 0, which passes the limit below. Level 50 is still sent,
  // 51 is not.
  int32_t level = hooks.sessionLevelId ? hooks.sessionLevelId(e.session) : 0;
  if (level <= 50) LaunchEvent(s->Hint, level);
}

void Analytics::NewUser_Listener(GEvent_GF_NewUser&) {
  if (auto* s = set()) LaunchEvent(s->NewUser);
}

void Analytics::Level1Choice_Listener(GEvent_Game_Level1Choice& e) {
  switch (e.Choice) {
    case SmallPopupResponseEnum::Yes: LaunchAnalytic("Info_Init_Yes"); break;
    case SmallPopupResponseEnum::No: LaunchAnalytic("Info_Init_No"); break;
    case SmallPopupResponseEnum::Cancel: LaunchAnalytic("Info_Init_Cancel"); break;
    default: break;
  }
}

void Analytics::AdOnIntCheck_Listener(GEvent_Ads_AdOnIntCheck& e) {
  if (e.Shown) LaunchCustomEvent("Interstitial_" + e.Key);
}

void Analytics::AppMaximizedAd_Listener(GEvent_Ads_AppMaximizedAd& e) {
  if (e.Shown) LaunchCustomEvent("Interstitial_" + e.Key);
}

void Analytics::SmartRewarded_Listener(RewardType type) {
  // Sent before the settings check, so it goes out even when there are no settings.
  if (type == RewardType::HiTier) LaunchCustomEvent("RewardedHiTierShowed");
  auto* s = set();
  if (!s) return;
  if (auto* counters = CountDictionary()) {
    // Creates a missing counter at 0, so the read below finds an entry on the very first view.
    if (!counters->ContainsKey(s->Rewarded_X.UniqueID)) counters->Set(s->Rewarded_X.UniqueID, 0);
    // Must be read before the counted launch below: 0 here means that no earlier view was counted,
    // which makes this one the first.
    if ((*counters)[s->Rewarded_X.UniqueID] == 0) LaunchCustomEvent("Rewarded_x0001");
  }
  LaunchEvent(s->Rewarded_X, std::nullopt, true);
}

void Analytics::SmartHiTierLoaded_Listener() { LaunchCustomEvent("RewardedHiTierLoaded"); }

void Analytics::Review_Listener(bool shown) {
  if (!shown) return;
  int32_t tries = hooks.rateTrys ? hooks.rateTrys() : 0;
  LaunchCustomEvent("Rate_Show_" + FormatDigits(tries, 2));
}

void Analytics::Notifications_Listener(GEVent_Not_NotificationClicked& e) {
  auto* s = set();
  if (!s) return;
  SingleAnalyticConfig plain = s->NotificationClicked;
  LaunchEvent(plain, std::nullopt, e.type);
}

void Analytics::InterstitialClosed_Listener(const std::string& alias, const AnalyticsAdInfo*) {
  auto* s = set();
  if (!s) return;
  if (auto* counters = CountDictionary()) {
    if (!counters->ContainsKey(s->Interstitial_X.UniqueID)) counters->Set(s->Interstitial_X.UniqueID, 0);
    // Four closes counted earlier make this one the fifth, hence the name ending in 0005.
    if ((*counters)[s->Interstitial_X.UniqueID] == 4) LaunchCustomEvent("Interstitial_x0005");
  }
  LaunchEvent(s->Interstitial_X, std::nullopt, true);
  // A close of this alias sends its own event in addition to the counted slot above.
  if (alias == "InterstitialHiTier") LaunchCustomEvent("InterstitialHiTierShowed");
}

void Analytics::InterstitialLoaded_Listener(const std::string& alias, const AnalyticsAdInfo*) {
  if (alias == "InterstitialHiTier") LaunchCustomEvent("InterstitialHiTierLoaded");
}

void Analytics::RewardedCompleted_Listener(const std::string&, const AnalyticsAdInfo*) {
  // Rewarded videos are counted through the smart rewarded video.
}

void Analytics::PlayerFinishesSession_Listener(GEvent_GF_PlayerFinishSession& e) {
  Analytics_Template::PlayerFinishesSession_Listener(e);
}

// ---- the game's launchers ----

void Analytics::FireRewaredViewed(const std::string& origin, int32_t levelId, bool isRoulette, const std::string& currencyId) {
  // While registered, RewardedViewed_Listener receives this event and applies its own filters, so
  // firing it does not guarantee a launch.
  GEvent_RewardedViewed e;
  e.Origin = origin;
  e.LevelId = levelId;
  e.IsRoulette = isRoulette;
  e.CurrencyId = currencyId;
  e.Description = "GE: Rewarded viewed";
  e.UserEvent = true;
  e.FireEvent();
}

void Analytics::FireTotalRewaredViewed(const std::string& origin, int32_t levelId, bool isRoulette,
                                       const std::string& currencyId) {
  // Carries the same fields as FireRewaredViewed but is a separate event type, to which
  // RegisterGameListeners does not subscribe.
  GEvent_TotalRewardedViewed e;
  e.Origin = origin;
  e.LevelId = levelId;
  e.IsRoulette = isRoulette;
  e.CurrencyId = currencyId;
  e.Description = "GE: Total rewarded viewed";
  e.UserEvent = true;
  e.FireEvent();
}

void Analytics::LaunchEventSpecial(SingleAnaltticConfig_SpecialGrouping& slot, std::optional<int32_t> amount,
                                   const std::string& label, bool swap) {
  // A slot that is switched off sends nothing. Otherwise Localize decides how many events one call
  // makes: Both sends two, first without the language and then with it, and an unlisted value
  // sends none.
  if (!slot.Use) return;
  auto send = [&](bool withLanguage) { LaunchEvent_(slot, withLanguage, amount, true, label, swap, ""); };
  switch (slot.Localize) {
    case AnalyticsLocalizeType::Yes: send(true); break;
    case AnalyticsLocalizeType::No: send(false); break;
    case AnalyticsLocalizeType::Both:
      send(false);
      send(true);
      break;
    default: break;
  }
}

void Analytics::LaunchAdErrorAnalytic(Ad_Type adType, const std::string& alias, int errorCode) {
  // For a Rewarded unit with alias "RewardedHiTier" and code 204 the name is
  // "MaxError_Rewarded_RewardedHiTier_NoFill".
  LaunchCustomEvent(std::string("MaxError_") + AdTypeName(adType) + "_" + alias + "_" + MaxErrorCodeName(errorCode));
}
