/*
 * Turns game, ad and scene events into Firebase analytics calls for one shared Analytics instance.
 * A listener picks a slot from the settings, a LaunchEvent overload decides on its number, counter
 * or group label, and Variants repeats the sending per language form. LaunchEvent_ then has the
 * legacy or the new name composed, and LaunchAnalytic passes the result through the Firebase gate.
 * Initialize must supply the settings before the base listeners are registered, and OnDisable
 * takes the listeners off again. The instance, the hooks and the ad lists are static, so
 * ResetStatics has to clear them.
 */
#include "TolvanPlugins/Analytics/Analytics_Template.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace fb = platform::firebase;

Analytics_Template::GameHooks Analytics_Template::hooks;
std::vector<const void*> Analytics_Template::inters_instances, Analytics_Template::rewards_instances,
    Analytics_Template::banners_instances, Analytics_Template::appOpen_instances;
// One closure per registered interstitial, rewarded or app-open unit, which removes the handlers
// added to that unit's signals; UnRegisterFromAds runs them.
std::vector<std::function<void()>> Analytics_Template::ad_unsubscribes_;

namespace {
eng::Ref<Analytics> g_instance;
// Initialising this constant is what registers the reset callback; its value is not read, hence
// maybe_unused.
[[maybe_unused]] const bool g_reset = eng::OnReset([] { Analytics_Template::ResetStatics(); });
}  // namespace

// Drops the ad closures without running them, and empties the hooks, so the modules that fill the
// hooks must do so again afterwards.
void Analytics_Template::ResetStatics() {
  g_instance.Reset();
  hooks = GameHooks{};
  inters_instances.clear();
  rewards_instances.clear();
  banners_instances.clear();
  appOpen_instances.clear();
  ad_unsubscribes_.clear();
}

// More than display text: PartsOf reads the letters N, X and L from these strings as the order of
// the name parts, so changing a string changes the event names.
const char* AnalyticsOrderName(AnalyticsOrder order) {
  switch (order) {
    case AnalyticsOrder::N_X_L: return "N_X_L";
    case AnalyticsOrder::L_N_X: return "L_N_X";
    case AnalyticsOrder::X_L_N: return "X_L_N";
    case AnalyticsOrder::L_X_N: return "L_X_N";
  }
  // Reached for a value outside the enum; PartsOf then yields no parts and the composed name is
  // empty.
  return "";
}

// ---- instance ----

Analytics* Analytics_Template::i() {
  // Looks in the scenes only while nothing is registered and an engine exists, then keeps what it
  // found. The result can still be null, so callers have to check it.
  if (!g_instance && eng::Engine::Current()) {
    if (auto* found = eng::FindObjectOfType<Analytics>()) g_instance.Reset(found);
  }
  return g_instance.get();
}

// Defined here because the conversion to the base needs the complete Analytics type, which the
// header only declares.
Analytics_Template* Analytics_Template::Base() { return i(); }

void Analytics_Template::Awake() {
  auto* self = dynamic_cast<Analytics*>(this);
  Analytics* registered = g_instance.get();
  // The instance may already be registered before its own Awake, when i() found it in a scene. It
  // must then still be marked to survive scene loads, so this case is treated like the first
  // registration.
  if (!registered || registered == self) {
    g_instance.Reset(self);
    if (gameObject()) eng::DontDestroyOnLoad(gameObject());
    return;
  }
  // A second analytics: it goes; when it shares the object of the first, only the component goes.
  if (registered->gameObject() == gameObject()) eng::Destroy(this);
  else eng::Destroy(gameObject());
}

void Analytics_Template::OnDestroy() {
  // The check matters for a surplus instance: its destruction must not unregister the first one.
  if (g_instance.get() == this) g_instance.Reset();
}

AnalyticsSettings* Analytics_Template::set() {
  // Falls back to the publicly assignable settings object when Initialize has not set one. The
  // result is null when neither is there, so each listener tests it before using a slot.
  if (!AnalyticsSettings_) AnalyticsSettings_ = Anal_Settings_Object;
  return AnalyticsSettings_.get();
}

std::string Analytics_Template::lang() {
  std::string code = hooks.languageCode ? hooks.languageCode() : std::string();
  return code.empty() ? std::string("UNK") : code;
}

void Analytics_Template::Initialize(std::shared_ptr<AnalyticsSettings> settings) {
  Anal_Settings_Object = settings;
  AnalyticsSettings_ = std::move(settings);
  // Without settings the base listeners stay unregistered, and the error is logged instead.
  if (!AnalyticsSettings_) {
    Trace::LogError("ERROR: Analyitics Settings Scriptable Object is null o wrong Scriptable Object");
    return;
  }
  RegisterBaseListeners();
}

void Analytics_Template::OnDisable() {
  UnRegisterFromAds();
  UnregisterBaseListeners();
}

void Analytics_Template::RegisterBaseListeners() {
  // The flag makes a repeated Initialize register nothing twice. Each pair below needs its exact
  // counterpart in UnregisterBaseListeners; the Dispatch members forward to virtual listeners, so
  // an override in a subclass gets the event.
  if (base_listeners_) return;
  base_listeners_ = true;
  GEVent_Not_NotificationClicked::RegisterListener({this, &Analytics_Template::Notifications_Dispatch});
  GEvent_Day_DailyGiftRecieved::RegisterListener({this, &Analytics_Template::DailyGift_Listener});
  GEvent_GF_PlayerGoesIntoNewSession::RegisterListener({this, &Analytics_Template::GoesIntoSession_Dispatch});
  GEvent_GF_SceneChange::RegisterListener({this, &Analytics_Template::SceneChange_Listener});
  GEvent_GF_PlayerFinishSession::RegisterListener({this, &Analytics_Template::FinishesSession_Dispatch});
}

void Analytics_Template::UnregisterBaseListeners() {
  if (!base_listeners_) return;
  base_listeners_ = false;
  GEVent_Not_NotificationClicked::UnregisterListener({this, &Analytics_Template::Notifications_Dispatch});
  GEvent_Day_DailyGiftRecieved::UnregisterListener({this, &Analytics_Template::DailyGift_Listener});
  GEvent_GF_PlayerGoesIntoNewSession::UnregisterListener({this, &Analytics_Template::GoesIntoSession_Dispatch});
  GEvent_GF_SceneChange::UnregisterListener({this, &Analytics_Template::SceneChange_Listener});
  GEvent_GF_PlayerFinishSession::UnregisterListener({this, &Analytics_Template::FinishesSession_Dispatch});
}

// ---- base listeners ----

void Analytics_Template::Notifications_Listener(GEVent_Not_NotificationClicked&) {
  if (auto* s = set()) LaunchEvent(s->NotificationClicked, std::nullopt, std::nullopt, false);
}

void Analytics_Template::DailyGift_Listener(GEvent_Day_DailyGiftRecieved& e) {
  // The index is shifted by one, so index 0 is reported as 1.
  if (auto* s = set()) LaunchEvent(s->DailyGiftTaken, e.index + 1);
}

void Analytics_Template::PlayerGoesIntoSession_Listener(GEvent_GF_PlayerGoesIntoNewSession& e) {
  auto* s = set();
  if (!s) return;
  int32_t level = e.level_id;
  // Thins out the events as levels rise: each level up to 25, then multiples of 5 up to 100, then
  // multiples of 10 up to 400. Level 27 is skipped, 30 is sent, 105 is skipped, 110 is sent and
  // 410 is skipped.
  bool send = level <= 25 || (level <= 100 && level % 5 == 0) || (level <= 400 && level % 10 == 0);
  if (send) LaunchEvent(s->Game, level);
}

void Analytics_Template::SceneChange_Listener(GEvent_GF_SceneChange& e) { SetScene(e.sceneName, "GameFlow"); }

void Analytics_Template::PlayerFinishesSession_Listener(GEvent_GF_PlayerFinishSession& e) {
  auto* s = set();
  if (!s) return;
  if (e.level == 0 || e.level > 100 || e.level % 5 != 0) return;
  int64_t wealth = calculateHintsPlusCoins(e);
  // The wealth is summed in 64 bits but thresholds are 32-bit, so it is clamped; a plain cast
  // could wrap a huge sum into a wrong group.
  int32_t groupBy = static_cast<int32_t>(std::clamp<int64_t>(wealth, INT32_MIN, INT32_MAX));
  // The level is the number and the wealth only selects the label. Swapping puts the level first,
  // as in 15_Label rather than Label_15.
  LaunchEvent(s->Coins, e.level, groupBy, true);
}

void Analytics_Template::RewardedCompleted_Listener(const std::string&, const AnalyticsAdInfo*) {
  // Passes no amount and lets the slot's stored counter supply the number; the alias and ad
  // information play no part, so all rewarded units share one count.
  if (auto* s = set()) LaunchEvent(s->Rewarded_X, std::nullopt, true);
}

void Analytics_Template::InterstitialClosed_Listener(const std::string&, const AnalyticsAdInfo*) {
  if (auto* s = set()) LaunchEvent(s->Interstitial_X, std::nullopt, true);
}

// ---- names ----

std::string Analytics_Template::FormatDigits(int64_t value, int32_t digits) {
  bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive value does
  // not fit the signed type.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string text = std::to_string(magnitude);
  if (digits > 64) digits = 64;
  // Pads only and never cuts: 12 with 4 digits gives 0012, 12345 stays whole. The sign is added
  // afterwards and does not count as a digit, so -7 with 3 digits gives -007.
  if (static_cast<int32_t>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  return negative ? "-" + text : text;
}

namespace {

std::vector<char> PartsOf(AnalyticsOrder order, bool withLanguage) {
  std::vector<char> parts;
  for (char c : std::string(AnalyticsOrderName(order)))
    if (c != '_' && (withLanguage || c != 'L')) parts.push_back(c);
  return parts;
}

// Removes the name's last character; on an empty name the separator of the next part is left out.
void DropLast(std::string& name, bool& skipSeparator) {
  if (name.empty()) skipSeparator = true;
  else name.pop_back();
}

// The event name in the config's part order: the name (with `extra`), the language and the amount
// part, which `amountPart` writes, joined by "_".
template <class AmountPart>
std::string ComposeName(const SingleAnalyticConfig& c, bool withLanguage, const std::string& extra,
                        const std::string& language, AmountPart&& amountPart) {
  std::string name;
  bool first = true, skipSeparator = false;
  // For X_L_N without a number, the X part leaves the name empty and sets skipSeparator, so the
  // language follows without a leading underscore: EN_Game. The flag is cleared on each pass and
  // so affects just the next part.
  for (char part : PartsOf(c.FormatOrder, withLanguage)) {
    if (!first && !skipSeparator) name += "_";
    first = false;
    skipSeparator = false;
    switch (part) {
      case 'N':
        name += c.Text;
        if (!extra.empty()) name += "_" + extra;
        break;
      case 'L':
        name += language;
        break;
      case 'X':
        amountPart(name, skipSeparator);
        break;
    }
  }
  return name;
}

}  // namespace

std::string Analytics_Template::LegacyName(SingleAnalyticConfig& c, bool withLanguage, std::optional<int32_t> amount,
                                           bool grouped, const std::string& label, bool swap,
                                           const std::string& extra, const std::string& language) {
  // Amounts of 0 or less are kept out because log10 has no finite result for them to convert to an
  // integer.
  if (amount && *amount > 0) {
    // For 37, log10 is about 1.57 and rounds up to 2. The slot then keeps a width of at least 2,
    // so a later 5 is written as 05.
    int32_t digits = static_cast<int32_t>(std::ceil(std::log10(static_cast<double>(*amount))));
    if (digits > c.AmountOfDigits) c.AmountOfDigits = digits;  // kept wider for the rest of the run
  }
  std::optional<std::string> number;
  if (amount && c.AmountOfDigits != 0) number = FormatDigits(*amount, c.AmountOfDigits);

  // With order N_X_L, text Coins, label Rich, amount 15 and language EN, the result is
  // Coins_Rich_15_EN, or Coins_15_Rich_EN when swapped. A plain slot without a number loses the
  // underscore already written before the X part, giving Game_EN.
  return ComposeName(c, withLanguage, extra, language, [&](std::string& name, bool& skipSeparator) {
    if (grouped && !swap) {
      name += label + "_";
      if (number) name += *number;
      else DropLast(name, skipSeparator);
    } else if (grouped) {
      if (number) name += *number;
      name += "_" + label;
    } else {
      if (c.IsCounted()) name += "x";
      if (number) name += *number;
      else DropLast(name, skipSeparator);
    }
  });
}

std::string Analytics_Template::NewName(const SingleAnalyticConfig& c, bool withLanguage, bool grouped,
                                        const std::string& label, const std::string& extra,
                                        const std::string& language) {
  // The number is left out here because LaunchEvent_New sends it as a parameter. The X part holds
  // just the group label, and for ungrouped slots its separator is removed again.
  return ComposeName(c, withLanguage, extra, language, [&](std::string& name, bool& skipSeparator) {
    if (grouped) name += label;
    else DropLast(name, skipSeparator);
  });
}

void Analytics_Template::LaunchEvent_Legacy(SingleAnalyticConfig& c, bool withLanguage, std::optional<int32_t> amount,
                                            bool grouped, const std::string& label, bool swap,
                                            const std::string& extra) {
  LaunchAnalytic(LegacyName(c, withLanguage, amount, grouped, label, swap, extra, lang()));
}

void Analytics_Template::LaunchEvent_New(SingleAnalyticConfig& c, bool withLanguage, std::optional<int32_t> amount,
                                         bool grouped, const std::string& label, const std::string& extra) {
  std::string name = NewName(c, withLanguage, grouped, label, extra, lang());
  if (amount) LaunchAnalytic(name, fb::Parameter(c.ParameterName, static_cast<int64_t>(*amount)));
  else LaunchAnalytic(name);
}

void Analytics_Template::LaunchEvent_(SingleAnalyticConfig& c, bool withLanguage, std::optional<int32_t> amount,
                                      bool grouped, const std::string& label, bool swap, const std::string& extra) {
  // The swap flag goes to the legacy form only, since it orders label and number within the name.
  if (c.LegacyAnalytic) LaunchEvent_Legacy(c, withLanguage, amount, grouped, label, swap, extra);
  else LaunchEvent_New(c, withLanguage, amount, grouped, label, extra);
}

namespace {

// Calls send once per name form, with true for the form that carries the language. Both therefore
// produces two events, the one without the language first; an unknown value sends nothing.
template <class Send>
void Variants(AnalyticsLocalizeType localize, Send send) {
  switch (localize) {
    case AnalyticsLocalizeType::Yes: send(true); break;
    case AnalyticsLocalizeType::No: send(false); break;
    case AnalyticsLocalizeType::Both:
      send(false);
      send(true);
      break;
    default: break;
  }
}

}  // namespace

// A counted slot passed with no more than two arguments also ends up here: its counter is left
// alone, though its legacy name still gets the x, as IsCounted is virtual.
void Analytics_Template::LaunchEvent(SingleAnalyticConfig& slot, std::optional<int32_t> amount, const std::string& extra) {
  if (!slot.Use) return;
  Variants(slot.Localize, [&](bool withLanguage) { LaunchEvent_(slot, withLanguage, amount, false, "", false, extra); });
}

int32_t Analytics_Template::LaunchEvent(SingleAnalyticConfig_x& slot, std::optional<int32_t> amount, bool UseCounter,
                                        const std::string& extra) {
  SerializedAmountOfAnalyticDictionary* counters = CountDictionary();
  // A result of -1 means that nothing was counted or sent.
  if (!slot.Use || !counters) return -1;
  if (!counters->ContainsKey(slot.UniqueID)) counters->Set(slot.UniqueID, 0);
  int32_t& stored = (*counters)[slot.UniqueID];
  // An explicit amount replaces the stored count unless UseCounter is set; otherwise the count
  // goes up by one and stops at INT32_MAX instead of overflowing.
  int32_t count = (amount && !UseCounter) ? *amount : (stored == INT32_MAX ? stored : stored + 1);
  // Stored before the filters below, so counts that are not sent still advance the counter.
  stored = count;

  // Every GroupSize-th count is sent; a size of 0 sends only at a count of 0.
  int32_t remainder = slot.GroupSize == 0 ? count : (slot.GroupSize == 1 || slot.GroupSize == -1) ? 0 : count % slot.GroupSize;
  // With a GroupSize of 3, counts 3, 6 and 9 pass. Sizes 1 and -1 avoid the division, since
  // INT32_MIN % -1 overflows.
  if (remainder != 0) return count;
  std::optional<int32_t> eventAmount = amount;
  if (UseCounter) {
    eventAmount = count;
    // With a MaxSize of 10, count 11 is stored and returned but not sent. A MaxSize below 1 sets
    // no limit.
    if (slot.MaxSize >= 1 && count > slot.MaxSize) return count;
  }
  Variants(slot.Localize, [&](bool withLanguage) { LaunchEvent_(slot, withLanguage, eventAmount, false, "", false, extra); });
  return count;
}

void Analytics_Template::LaunchEvent(SingleAnaltticConfig_SpecialGrouping& slot, std::optional<int32_t> amount,
                                     std::optional<int32_t> amountToGroupBy, bool swap) {
  // Sorted as a copy, which leaves the dictionary's own order alone.
  std::vector<std::pair<std::string, int32_t>> entries(slot.SpecialGroupingDic.begin(), slot.SpecialGroupingDic.end());
  // The stable sort keeps entries with equal thresholds in dictionary order, so the later of them
  // wins below.
  std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.second < b.second; });
  // With thresholds Low 0, Mid 100 and High 500, an amount of 250 sets Low, then Mid, and stays
  // there. The label remains empty without an amount or below the lowest threshold.
  std::string label;
  if (amountToGroupBy)
    for (auto& [name, threshold] : entries)
      if (threshold <= *amountToGroupBy) label = name;
  Variants(slot.Localize, [&](bool withLanguage) { LaunchEvent_(slot, withLanguage, amount, true, label, swap, ""); });
}

// ---- sending ----

void Analytics_Template::LaunchAnalytic(const std::string& name, std::optional<fb::Parameter> parameter) {
  std::vector<fb::Parameter> params;
  if (parameter) params.push_back(std::move(*parameter));
  // The action may run after this call has returned, so it captures name and parameters by value.
  Firebase_Template::DoFirebaseAction([name, params] { fb::Analytics()->LogEvent(name, params); });
}

void Analytics_Template::LaunchCustomEvent(const std::string& name, const SingleAnalyticConfig*) { LaunchAnalytic(name); }

void Analytics_Template::AdImpresion(const AnalyticsAdInfo* info) {
  if (!info) return;
  // The currency is fixed and Revenue is passed on unconverted, so callers must supply it in US
  // dollars.
  fb::Analytics()->LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                              {"ad_source", info->NetworkName},
                                              {"ad_unit_name", info->AdUnitIdentifier},
                                              {"ad_format", info->AdFormat},
                                              {"value", info->Revenue},
                                              {"currency", "USD"}});
}

void Analytics_Template::SetScene(const std::string& sceneName, const std::string& className) {
  // Level scenes get a screen name with language and level id; other scenes, or all of them when
  // the hook is unset, are reported under their plain name.
  if (hooks.isLevelScene && hooks.isLevelScene(sceneName)) {
    SetScene_ID(sceneName, hooks.currentLevelId ? hooks.currentLevelId() : 0, className);
    return;
  }
  Firebase_Template::DoFirebaseAction([sceneName, className] { SetCurrentScene(sceneName, className); });
}

void Analytics_Template::SetScene_ID(const std::string& sceneName, int32_t levelId, const std::string& className) {
  // Built before the gate, so a delayed screen view keeps the language and level of the moment it
  // was requested. Scene Game at level 12 in EN becomes EN_Game_0012.
  std::string screen = lang() + "_" + sceneName + "_" + FormatDigits(levelId, 4);
  Firebase_Template::DoFirebaseAction([screen, className] { SetCurrentScene(screen, className); });
}

void Analytics_Template::SetCurrentScene(const std::string& screenName, const std::string& className) {
  fb::Analytics()->LogScreenView(screenName, className);
}

void Analytics_Template::UnRegisterFromAds() {
  // The list is moved out first, so a closure that changes ad_unsubscribes_ cannot disturb the
  // loop.
  auto unsubscribes = std::move(ad_unsubscribes_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  ad_unsubscribes_.clear();
  for (auto& unsubscribe : unsubscribes) unsubscribe();
  inters_instances.clear();
  rewards_instances.clear();
  banners_instances.clear();
}

// ---- helpers ----

int32_t Analytics_Template::GroupLevelID(int32_t levelId, int32_t step, int32_t maximum) {
  if (maximum > 0 && levelId > maximum) return 0;
  if (step == 1) return levelId;
  if (step <= 0) return levelId <= 0 ? 0 : levelId;  // no step: nothing to round to
  if (levelId == 1) return step;
  if (levelId <= 0) return 0;
  // Subtracting one keeps exact multiples in their own group: with step 5, level 5 gives 0 and
  // then 5, while level 7 gives 1 and then 10.
  float groups = std::floor(static_cast<float>(levelId - 1) / static_cast<float>(step));
  // Multiplied in 64 bits, because rounding up near the top of the range can exceed int32_t; the
  // result is then capped.
  int64_t rounded = static_cast<int64_t>(step) * (static_cast<int64_t>(groups) + 1);
  return static_cast<int32_t>(std::min<int64_t>(rounded, INT32_MAX));
}

int64_t Analytics_Template::calculateHintsPlusCoins(const GEvent_GF_PlayerFinishSession& e) {
  int64_t total = e.CurrentCoins;
  // An unset cost hook makes the helps worth nothing, leaving just the coins.
  auto cost = [](const char* alias) -> int64_t { return hooks.cost ? hooks.cost(alias) : 0; };
  // Widened before multiplying to avoid 32-bit overflow. With 200 coins, 2 rockets at 50 and 1
  // bullseye at 80, the total is 380.
  if (e.CurrentRockets > 0) total += static_cast<int64_t>(e.CurrentRockets) * cost("Rocket");
  if (e.CurrentBullseye > 0) total += static_cast<int64_t>(e.CurrentBullseye) * cost("Bullseye");
  return total;
}
