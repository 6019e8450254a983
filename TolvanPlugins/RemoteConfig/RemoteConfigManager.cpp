/*
 * Holds numeric keys to a table of limits and turns record texts into JSON objects, falling back
 * to shipped values in both cases. A number goes from its range lookup through a quiet read to the
 * range check; a failed read or check goes on to Refuse, which picks the shipped value and warns.
 * The record templates take their default texts and parsed objects from the helpers at the end.
 * The record caches and the set of reported refusals are static state, and both are emptied on an
 * engine reset.
 */
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/json_limits.h"
#include "engine/core/reset.h"
#include "engine/core/utf8.h"

// Each slot is cast back with static_pointer_cast, which checks nothing, so a slot must be read
// with the one record type that was stored in it.
std::shared_ptr<void> RemoteConfigManager::_smartRewardedVideoRCSettings, RemoteConfigManager::_preloads,
    RemoteConfigManager::_rate, RemoteConfigManager::_adKeys, RemoteConfigManager::rouletteData,
    RemoteConfigManager::calendarSettings, RemoteConfigManager::rotatoryHint, RemoteConfigManager::_nots,
    RemoteConfigManager::_intChecks, RemoteConfigManager::appMaxAd, RemoteConfigManager::timeReg,
    RemoteConfigManager::locData, RemoteConfigManager::cmpData, RemoteConfigManager::splash,
    RemoteConfigManager::analsSesson;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] { RemoteConfigManager::ResetCaches(); });
}  // namespace

// A new cache must be added to this list too, or its record outlives a reset. Readers that still
// hold a record keep it alive; only the slot is emptied.
void RemoteConfigManager::ResetCaches() {
  for (auto* cache : {&_smartRewardedVideoRCSettings, &_preloads, &_rate, &_adKeys, &rouletteData, &calendarSettings,
                      &rotatoryHint, &_nots, &_intChecks, &appMaxAd, &timeReg, &locData, &cmpData, &splash,
                      &analsSesson})
    cache->reset();
}

std::string RemoteConfigManager::Get_INIHINTS_LEVELS_(const std::string& languageCode) {
  // "en" gives the key "INIHINTS_LEVELS_EN".
  return GetValue<std::string>("INIHINTS_LEVELS_" + eng::utf8::ToUpper(languageCode));
}

// ---- numbers ----

namespace {

constexpr double kMaxAmount = 1'000'000;         // coins, experience or items of one reward or price
constexpr double kMaxLevel = 100'000;            // a level id, or a number of won levels
constexpr double kMaxSeconds = 30.0 * 86'400;    // thirty days
constexpr double kMaxCount = 1'000;              // words, bees, letters
// A remote INITIAL_AD_TIMEOUT of 45 is therefore refused, not cut to 30.
constexpr double kLongestStartAdWait = 30;       // seconds the loading screen may wait for the start ad

// Keys whose negative values mean "never" or "off" keep them (down to minus the largest value).
const std::vector<RemoteConfigManager::NumberRange> kRanges = {
    {"COINS_REWARDED_STORE", "amount", 0, kMaxAmount},
    {"COINS_REWARDED_STORE_HITIER", "amount", 0, kMaxAmount},
    {"TIME_WITHOUT_AD", "seconds", 0, kMaxSeconds},
    {"FIRST_TIME_WITHOUT_AD", "seconds", 0, kMaxSeconds},
    {"TIME_WITHOUT_AD_HITIER", "seconds", 0, kMaxSeconds},
    {"EXP_TO_NEXT_LEVEL", "amount", 1, kMaxAmount},  // 0 would raise the rank at every level
    {"EXP_PER_LEVEL", "amount", 0, kMaxAmount},
    {"TIME_SALE_ROULETTE", "seconds", 0, kMaxSeconds},
    {"NUM_EXCLAMATION_WORDS", "count", 0, kMaxCount},
    {"NOTIFICATION_COINS_REWARD", "amount", 0, kMaxAmount},
    {"PROGLVL_ROULETTE", "level", 0, kMaxLevel},
    {"NEW_LEVEL_REWARD", "amount", 0, kMaxAmount},
    {"PROGLVL_HINT_BULLSEYE", "level", 0, kMaxLevel},
    {"PROGLVL_HINT_BULLSEYE_AMOUNT", "amount", 0, kMaxAmount},
    {"PROGLVL_HINT_ROCKET", "level", 0, kMaxLevel},
    {"PROGLVL_HINT_ROCKET_AMOUNT", "amount", 0, kMaxAmount},
    {"THRLVL_INITIAL_INTERSTITIAL", "level", -kMaxLevel, kMaxLevel},  // negative: no start ad
    {"THRLVL_STATIC_INTERSTITIAL", "level", 0, kMaxLevel},
    {"THRLVL_VIDEO_INTERSTITIAL", "level", 0, kMaxLevel},
    {"THRLVL_BANNER", "level", 0, kMaxLevel},
    {"HINT_COST", "amount", 0, kMaxAmount},
    {"ROCKET_COST", "amount", 0, kMaxAmount},
    {"BULLSEYE_COST", "amount", 0, kMaxAmount},
    {"BEES_NO_BEES_UNTIL_LEVEL", "level", 0, kMaxLevel},
    {"BEES_USED_AT_START", "count", 0, kMaxCount},
    {"PROGLVL_STARTER_KIT_LEVEL", "level", 0, kMaxLevel},
    {"HINT_SHAKE_SECONDS_FIRST", "seconds", -kMaxSeconds, kMaxSeconds},  // 0 or less: no shake
    {"HIDDEN_REWARD_COINS_PER_WORD", "amount", 0, kMaxAmount},
    {"VIP_REWARDED_MULTIPLIER", "multiplier", 0, 100, true},
    {"INIHINTS_PERC", "percent", 0, 100},
    {"DAILYGIFT_RESET_ON_FAIL", "switch", 0, 1},
    {"DAILYGIFT_AUTOPICK_TIME", "seconds", -kMaxSeconds, kMaxSeconds},  // negative: never
    {"STREAK_OVERTIME", "seconds", 0, kMaxSeconds},
    {"PROGLVL_STREAK_POPUP", "level", 0, kMaxLevel},
    {"HIDDEN_WORD_MIN_LENGTH", "count", 1, kMaxCount},
    {"NO_COINS_BEHAVIOUR_2", "rule", 0, 100},
    {"INITIAL_AD_TIMEOUT", "seconds", -kMaxSeconds, kLongestStartAdWait, true},  // 0 or less: no limit of its own
    {"INITIAL_AD_IS_APPOPEN", "switch", -kMaxCount, kMaxCount},  // above 0: app-open, else interstitial
};

// Refusals already reported in this run ("KEY=text"), so a value read every frame warns once. A run
// meets a handful; the list starts over should it ever hold many.
std::set<std::string> g_refusalsReported;
constexpr size_t kMostRefusalsRemembered = 256;

[[maybe_unused]] const bool g_resetRefusals = eng::OnReset([] { g_refusalsReported.clear(); });

// Both ends belong to the range: a price of 1000000 passes and 1000001 does not. NaN and the
// infinities fail.
bool InRange(double value, const RemoteConfigManager::NumberRange& range) {
  return std::isfinite(value) && value >= range.min && value <= range.max;
}

// A number as a player would write it: whole numbers without an exponent.
std::string Written(double value) {
  // The 1e15 limit keeps the cast within int64_t. 150.0 is written "150", while 0.5 goes to
  // NumberText.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) return std::to_string(static_cast<int64_t>(value));
  return rc_detail::NumberText(value);
}

std::string RangeText(const RemoteConfigManager::NumberRange& range) {
  return Written(range.min) + " .. " + Written(range.max);
}

// The number a default's text holds, when it is one (whole for a whole-number key).
std::optional<double> DefaultNumber(const RC_DefaultsValue& value, bool whole) {
  if (whole) {
    auto r = rc_detail::ParseInteger(value.StringValue);
    if (!r) return std::nullopt;
    return static_cast<double>(*r.value);
  }
  auto r = rc_detail::ParseFloatStyle(value.StringValue);
  if (!r) return std::nullopt;
  return *r.value;
}

// A default that is absent, unreadable or out of range gives nothing, so ShippedIn can move on to
// its next source.
std::optional<double> DefaultIn(const RemoteConfigSettings& settings, const std::string& key, bool whole,
                                const RemoteConfigManager::NumberRange& range) {
  auto it = settings.DefaultsDictionary.find(key);
  if (it == settings.DefaultsDictionary.end()) return std::nullopt;
  auto number = DefaultNumber(it->second, whole);
  if (!number || !InRange(*number, range)) return std::nullopt;
  return number;
}

// The 32-bit limits keep BoundedInt's cast valid even for a key the table lacks.
const RemoteConfigManager::NumberRange kUnbounded = {"", "number", std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()};

const RemoteConfigManager::NumberRange& RangeFor(const std::string& key) {
  if (auto* range = RemoteConfigManager::RangeOf(key)) return *range;
  Trace::LogError("RC: " + key + " has no range of values; it is read as any 32-bit number");
  return kUnbounded;
}

double ShippedIn(const std::string& key, bool whole, const RemoteConfigManager::NumberRange& range) {
  if (RemoteConfigManager::mySettings) {
    if (auto v = DefaultIn(*RemoteConfigManager::mySettings, key, whole, range)) return *v;
  }
  if (auto v = DefaultIn(RemoteConfigSettings::Shipped(), key, whole, range)) return *v;
  // With no usable default, EXP_TO_NEXT_LEVEL (1 .. 1000000) gets 1, and a range that contains 0
  // gets 0.
  return std::clamp(0.0, range.min, range.max);
}

// The key read as T, without the lookup's own warnings; nothing when the read failed.
template <class T>
std::optional<T> QuietRead(const std::string& key) {
  rc_detail::QuietReads quiet;
  // GetValue returns a plain T even when it fails, so the failure counter is compared before and
  // after; this tells a real 0 from a failed read.
  const int failuresBefore = rc_detail::FailureCount();
  T value = RemoteConfigManager::GetValue<T>(key);
  if (rc_detail::FailureCount() != failuresBefore) return std::nullopt;
  return value;
}

// Reports a refused value once per run and value, and gives the shipped value.
double Refuse(const std::string& key, bool whole, const RemoteConfigManager::NumberRange& range, bool readable) {
  const double shipped = ShippedIn(key, whole, range);
  // The value is read again as text, so the warning can quote what was received even when it is no
  // number.
  std::string text = QuietRead<std::string>(key).value_or("");
  // The cut comes before the text joins the set, so long values of one key that share their first
  // 40 characters count as one refusal.
  if (eng::utf8::Length(text) > 40) text = eng::utf8::Substring(text, 0, 40) + "...";
  // Emptying before the insert keeps the set at 256 entries or fewer; a value reported earlier may
  // then warn once more.
  if (g_refusalsReported.size() >= kMostRefusalsRemembered) g_refusalsReported.clear();
  // The second member is true only when the entry was new, which limits the warning and not the
  // fallback: the shipped value is returned either way.
  if (g_refusalsReported.insert(key + "=" + text).second) {
    const std::string why = readable ? " is outside " + RangeText(range)
                                     : std::string(whole ? " is not a whole number" : " is not a number");
    Trace::LogWarning("RC: " + key + " = \"" + text + "\"" + why + "; the shipped value " +
                      Written(shipped) + " is used");
  }
  return shipped;
}

}  // namespace

const std::vector<RemoteConfigManager::NumberRange>& RemoteConfigManager::NumberRanges() { return kRanges; }

const RemoteConfigManager::NumberRange* RemoteConfigManager::RangeOf(const std::string& key) {
  // The key must match exactly, case included. The pointer leads into the constant table, so
  // callers may keep it.
  for (const NumberRange& range : kRanges)
    if (key == range.key) return &range;
  return nullptr;
}

double RemoteConfigManager::ShippedNumber(const std::string& key) {
  const NumberRange* range = RangeOf(key);
  // Unlike RangeFor, an unknown key is not logged here; it is read as a whole number.
  if (!range) range = &kUnbounded;
  return ShippedIn(key, !range->fractional, *range);
}

int32_t RemoteConfigManager::BoundedInt(const std::string& key) {
  const NumberRange& range = RangeFor(key);
  // Read wide, so that a number beyond 32 bits is seen rather than wrapped.
  const std::optional<int64_t> value = QuietRead<int64_t>(key);
  // The cast is exact because the check comes first. A remote 4294967396 would wrap to 100 in 32
  // bits, but as an amount it fails against 1000000 and is refused.
  if (value && InRange(static_cast<double>(*value), range)) return static_cast<int32_t>(*value);
  // has_value separates the two warnings: a number outside the range, or a text that is no whole
  // number.
  return static_cast<int32_t>(Refuse(key, true, range, value.has_value()));
}

float RemoteConfigManager::BoundedFloat(const std::string& key) {
  const NumberRange& range = RangeFor(key);
  const std::optional<float> value = QuietRead<float>(key);
  // The float is widened to double for the comparison, so a fractional value such as 1.5 is
  // compared as it is.
  if (value && InRange(*value, range)) return *value;
  return static_cast<float>(Refuse(key, false, range, value.has_value()));
}

// Looks only in the loaded settings, not in the built-in defaults that ShippedIn also tries. A
// missing key and an empty default both give "".
std::string RemoteConfigManager::LocalDefaultText(const std::string& key) {
  if (!mySettings) return {};
  auto it = mySettings->DefaultsDictionary.find(key);
  return it == mySettings->DefaultsDictionary.end() ? std::string() : it->second.StringValue;
}

std::optional<nlohmann::json> RemoteConfigManager::ParseRecordText(const std::string& text, std::string* error) {
  auto parsed = eng::ParseJsonWithin(text, error);
  // Valid JSON such as "[1]" or "5" is refused too, so a caller that gets a value may look up
  // members at once. The error pointer may be null.
  if (parsed && !parsed->is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  return parsed;
}

bool RemoteConfigManager::IsBlank(const std::string& text) {
  // These four are the blanks JSON allows between tokens; other characters count as content. An
  // empty text skips the loop and is blank.
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

std::optional<nlohmann::json> RemoteConfigManager::ObjectOrShipped(const std::string& key, const std::string& text) {
  std::string error;
  if (auto parsed = ParseRecordText(text, &error)) return parsed;
  // Interstitial_Checks does not go through ReadRecord, so its bad text is reported here.
  // LOCALIZATION has already passed through ReadRecord, which does its own reporting.
  if (key == "INTERSTITIAL_CHECKS") Trace::LogError("InterstitialCheck is not deserializable! " + error);
  const std::string shipped = LocalDefaultText(key);
  // The same text has just failed, so parsing it again would fail as well.
  if (shipped == text) return std::nullopt;
  // The shipped object replaces the remote one whole; nothing is merged, unlike in ReadRecord.
  return ParseRecordText(shipped, &error);
}

// ReadRecord also calls this when the text parsed but FromJsonValue could not read all of it into
// the record.
void RemoteConfigManager::ReportUnreadable(const std::string& key, const std::string& error) {
  Trace::LogWarning("RC: " + key + " is not a valid record (" + error + "); the shipped default is used");
}
