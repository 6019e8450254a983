/*
 * Runs the start-up of the remote configuration and holds the static state that the typed lookup
 * reads. Initialize stores the settings and starts the service at once or waits for the dependency
 * check, with a signal and a per-frame watcher both able to end the wait. The service path then
 * goes through setting defaults, fetching and activating, each step started when the one before
 * has ended, while the local path skips all three. Both meet in Completion, which builds the
 * overrides before it tells listeners and the caller. Accessors test ServiceUsable first, so
 * lookups made early or without the service fall through to the settings.
 */
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"

#include <algorithm>
#include <charconv>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "engine/core/engine.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace fb = platform::firebase;

bool RemoteConfigManager_Template::isRemoteConfigInitialized = false;
bool RemoteConfigManager_Template::firstUpdate = false;
// Set when the fetch has ended, whatever its outcome, so true does not mean that new values
// arrived.
bool RemoteConfigManager_Template::UpToDate = false;
bool RemoteConfigManager_Template::tried = false;
bool RemoteConfigManager_Template::usingLocalDefaultsOnly = false;
std::shared_ptr<RemoteConfigSettings> RemoteConfigManager_Template::mySettings;
eng::Signal<> RemoteConfigManager_Template::OnUpdated;
// Without a value until SetUpPredictions has run; an empty map afterwards means that no override
// applies.
std::optional<std::map<std::string, nlohmann::json>> RemoteConfigManager_Template::Predictions_Replacemens;

namespace {
// The variable exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool g_reset = eng::OnReset([] { RemoteConfigManager_Template::ResetStatics(); });
}  // namespace

// Covers the class's run state but not the wait limit, the failure counter or members of a live
// object such as started_ and the subscription ids.
void RemoteConfigManager_Template::ResetStatics() {
  isRemoteConfigInitialized = false;
  firstUpdate = false;
  UpToDate = false;
  tried = false;
  usingLocalDefaultsOnly = false;
  mySettings.reset();
  OnUpdated.Clear();
  Predictions_Replacemens.reset();
}

RCValueSource_ex convertEnum(int serviceSource) {
  switch (serviceSource) {
    case 0: return RCValueSource_ex::StaticValue;
    case 1: return RCValueSource_ex::RemoteValue;
    case 2: return RCValueSource_ex::DefaultValue;
    default: return RCValueSource_ex::Error;
  }
}

// ---- conversions ----

namespace rc_detail {

fb::Reading<int64_t> ParseInteger(std::string_view text) { return fb::ParseInvariantInteger(text); }

// Parses at 64 bits first so that a number out of range is told apart from bad text: "2147483648"
// parses but is one above INT32_MAX and gives Overflow, while a failure of the parser itself is
// passed on unchanged.
fb::Reading<int32_t> ParseInt32(std::string_view text) {
  auto wide = fb::ParseInvariantInteger(text);
  if (!wide) return {std::nullopt, wide.failure};
  if (*wide.value < INT32_MIN || *wide.value > INT32_MAX) return {std::nullopt, ReadFailure::Overflow};
  return {static_cast<int32_t>(*wide.value), ReadFailure::None};
}

fb::Reading<double> ParseFloatStyle(std::string_view text) { return fb::ParseInvariantDouble(text); }

std::string NumberText(double value) {
  char buffer[64];
  // to_chars writes no terminating null, so the string is built from the range up to end. 0.1
  // comes out as "0.1", not as a long run of digits.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
}

namespace {
int g_failures = 0;
bool g_quiet = false;
void Failed(const std::string& warning) {
  // Counts before the quiet test, so a caller can compare FailureCount() before and after a read
  // even while logging is off.
  ++g_failures;
  if (!g_quiet) Trace::LogWarning(warning);
}
}  // namespace

int FailureCount() { return g_failures; }

// Keeps the earlier state instead of assuming false, so scopes can nest: when an inner one ends,
// the outer one is still quiet.
QuietReads::QuietReads() : previous_(g_quiet) { g_quiet = true; }
QuietReads::~QuietReads() { g_quiet = previous_; }

void WarnFormat(const std::string& key, const char* kind) {
  Failed("RemoteConfig Error: Cannot convert data on " + key + " to " + kind);
}

void WarnOther(const std::string& key, const char* kind) {
  Failed("RemoteConfig Error: data on " + key + " is not " + kind);
}

void WarnFailure(ReadFailure failure, const std::string& key, const char* kind) {
  // Format is the one failure worded as a conversion error; others, Overflow among them, are
  // reported as the data not being of the kind.
  if (failure == ReadFailure::Format) WarnFormat(key, kind);
  else WarnOther(key, kind);
}

void WarnUnsupported(const char* kind) { Failed(std::string("RemoteConfig Error: Type ") + kind + " Unsuported"); }

void WarnCouldNotTransform(const std::string& key) { Failed("RemoteConfig Error! Could not transform item " + key); }

void WarnNotFound(const std::string& key) { Failed("RemoteConfig Error! " + key + " Cannot be found on the RemoteConfig"); }

// Does not go through Failed, because a type mismatch is no failed read: a String default with the
// text "5" asked for as Int32 logs this note and still gives 5.
void WarnDefaultType(const std::string& key, const char* kind, const char* ending) {
  if (!g_quiet) Trace::LogWarning("RC: Accesing to Defaults for " + key + " You asked for " + kind + ending);
}

}  // namespace rc_detail

// ---- the service ----

bool RemoteConfigManager_Template::DependencyChecked() { return Firebase_Template::DependenciesValid; }

bool RemoteConfigManager_Template::ServiceUsable() {
  // The second test makes the choice last for the run: if the check passes after the module gave
  // up waiting, the service stays unused and values do not change source midway.
  return Firebase_Template::DependenciesValid && !usingLocalDefaultsOnly;
}

fb::ConfigValue RemoteConfigManager_Template::GetValue(const std::string& id) {
  if (!ServiceUsable()) return fb::ConfigValue();
  return fb::RemoteConfig()->GetValue(id);
}

bool RemoteConfigManager_Template::KeyExists(const std::string& id) {
  // Answering false here is what sends GetValue<T> to the local default, and to the not-found
  // warning when there is none.
  if (!ServiceUsable()) return false;
  return fb::RemoteConfig()->HasKey(id);
}

std::vector<std::string> RemoteConfigManager_Template::GetAllKeys() {
  if (!ServiceUsable()) return {};
  return fb::RemoteConfig()->Keys();
}

void RemoteConfigManager_Template::DebugConfigInfo() {
  if (!ServiceUsable()) {
    Trace::Log("RC Info: \nthe suite is not available; the local defaults answer");
    return;
  }
  fb::ConfigInfo info = fb::RemoteConfig()->Info();
  std::string line = "RC Info: \nLastFetch: " + info.fetchTime.ToString("G") + " => " +
                     fb::LastFetchStatusName(info.lastFetchStatus);
  // WaitFetch goes on after a failed fetch without a message, so this line of the log is where the
  // reason appears.
  if (info.lastFetchStatus != fb::LastFetchStatus::Success) {
    line += std::string(" (") + fb::FetchFailureReasonName(info.lastFetchFailureReason) + ")\n";
  } else {
    line += "\n";
  }
  line += "NextFetch avalaible at: " + info.throttledEndTime.ToString("G");
  Trace::Log(line);
}

// Hands over the typed fields, whereas LocalDefault parses StringValue for numbers too. An entry's
// number and text must therefore agree, or a key would read differently with and without the
// service. Types other than Float and String go out as IntValue, and null settings give an empty
// map.
fb::DefaultsMap RemoteConfigManager_Template::GetDefaults(const RemoteConfigSettings* settings) {
  fb::DefaultsMap defaults;
  if (!settings) return defaults;
  defaults.reserve(settings->DefaultsDictionary.size());
  for (auto& [key, value] : settings->DefaultsDictionary) {
    switch (value.Type) {
      case RC_DefaultsValueTypes::Float: defaults.emplace_back(key, value.FloatValue); break;
      case RC_DefaultsValueTypes::String: defaults.emplace_back(key, value.StringValue); break;
      default: defaults.emplace_back(key, value.IntValue); break;
    }
  }
  return defaults;
}

bool RemoteConfigManager_Template::EnsureSettings(const std::string& key) {
  if (!mySettings) {
    Trace::LogWarning("RC: RC Variable " + key +
                      " was called before RC Initialization -> Forcing settings Load to access defaults");
    // The result is stored, so later reads reuse it until Initialize puts its own settings in
    // place. If it is null, the next read tries to load again.
    mySettings = RemoteConfigSettings::Load();
  }
  if (!mySettings) {
    Trace::LogError("RC: RemoteConfigManager cannot load Defaults!");
    return false;
  }
  return true;
}

// ---- start-up ----

void RemoteConfigManager_Template::Initialize(std::shared_ptr<RemoteConfigSettings> so, std::function<void()> Callback) {
  // A missing or damaged asset is replaced by the defaults built into the game (logged), so the
  // service still gets every default and no read falls to 0.
  mySettings = RemoteConfigSettings::Complete(std::move(so));
  firstInitCallback = std::move(Callback);

  // Drops the handler of an earlier Initialize first, so repeated calls do not pile up
  // subscriptions. An id of 0 marks that none is held.
  OnUpdated.Remove(update_values_id_);
  update_values_id_ = OnUpdated.Add([] { firstUpdate = true; });

  if (Firebase_Template::DependenciesValid) {
    if (!isRemoteConfigInitialized && !tried) InitializeRemoteConfig();
    return;
  }
  // The callback holds a reference that is tested when the signal fires, so a signal that outlives
  // this object does nothing.
  eng::Ref<RemoteConfigManager_Template> self(this);
  Firebase_Template::OnDependenciesValid.Remove(dependencies_valid_id_);
  dependencies_valid_id_ = Firebase_Template::OnDependenciesValid.Add([self] {
    if (auto* manager = self.get()) manager->InitializeRemoteConfig();
  });
  // Must be set before the coroutine starts, since the watcher's loop tests it and could otherwise
  // end on its first pass.
  waiting_for_dependencies_ = true;
  StartCoroutine(WatchDependencies());
}

// Tells whether waiting has become pointless: no check will run, or the initializer is listed as
// ready while DependenciesValid is still false, which means it ended without success. With no
// context it answers false and the time limit decides. The reason is written only when the answer
// is true.
bool RemoteConfigManager_Template::BootstrapGaveUp(std::string* why) {
  if (Firebase_Template::DependenciesValid) return false;
  auto context = TolvanController::context;
  if (context) {
    auto link = context->GetTolvanLinker(Firebase_TemplateInitializer::Name);
    if (!link || !link->Active() || !link->NeedsInitialization()) {
      *why = "no dependency check runs in this start-up";
      return true;
    }
    auto& ready = context->TolvansReady;
    if (std::find(ready.begin(), ready.end(), Firebase_TemplateInitializer::Name) != ready.end()) {
      *why = "the dependency check failed";
      return true;
    }
  }
  return false;
}

eng::Routine RemoteConfigManager_Template::WatchDependencies() {
  float waited = 0;
  while (waiting_for_dependencies_ && !isRemoteConfigInitialized && !tried) {
    if (Firebase_Template::DependenciesValid) {
      // The bootstrap raises OnDependenciesValid; without one nobody would.
      if (!Firebase_Template::instance()) InitializeRemoteConfig();
      co_return;
    }
    std::string why;
    if (BootstrapGaveUp(&why)) {
      CompleteOnLocalDefaults(why);
      co_return;
    }
    // The time is a sum of frame times, tested once per pass: with a limit of 10 and frames of
    // 0.25 seconds, 40 frames add up to the limit and the 41st pass gives up.
    if (waited >= MaxWaitForDependenciesSeconds) {
      CompleteOnLocalDefaults("the dependency check did not answer");
      co_return;
    }
    co_await eng::NextFrame{};
    waited += eng::Time::unscaledDeltaTime();
  }
}

void RemoteConfigManager_Template::InitializeRemoteConfig() {
  Firebase_Template::OnDependenciesValid.Remove(dependencies_valid_id_);
  dependencies_valid_id_ = 0;
  // The signal, the watcher and Initialize can all lead here, so a second arrival must do nothing.
  // started_ covers the gap before AfterDefaults sets tried.
  if (isRemoteConfigInitialized || tried || started_) return;
  waiting_for_dependencies_ = false;
  started_ = true;
  auto defaults = GetDefaults(mySettings.get());
  eng::Ref<RemoteConfigManager_Template> self(this);
  // The fetch is started from this completion, so the defaults are handed over before any fetched
  // value can be activated.
  fb::RemoteConfig()->SetDefaultsAsync(defaults)->OnCompleted([self] {
    if (auto* manager = self.get()) manager->AfterDefaults();
  });
}

void RemoteConfigManager_Template::AfterDefaults() {
  auto fetch = fb::RemoteConfig()->FetchAsync(eng::TimeSpan::FromHours(kCacheExpirationHours));
  Trace::Log("RemoteConfig configured! Updating...");
  // Marks the attempt, not its success, so a failed fetch is not started again in the same run.
  tried = true;
  StartCoroutine(WaitFetch(std::move(fetch)));
}

// Takes the task by value, so the coroutine's own copy keeps it alive while suspended. The outcome
// is not examined: after a failed fetch activation still runs and the module still becomes ready.
eng::Routine RemoteConfigManager_Template::WaitFetch(std::shared_ptr<fb::Task> fetch) {
  // A named predicate: its capture must not be a temporary of the co_await (see engine/core/routine.h).
  auto fetched = [fetch] { return fetch->IsCompleted(); };
  co_await eng::WaitUntil{fetched};
  UpToDate = true;
  eng::Ref<RemoteConfigManager_Template> self(this);
  fb::RemoteConfig()->ActivateAsync()->OnCompleted([self] {
    if (auto* manager = self.get()) manager->Completion();
  });
}

void RemoteConfigManager_Template::CompleteOnLocalDefaults(const std::string& why) {
  waiting_for_dependencies_ = false;
  Firebase_Template::OnDependenciesValid.Remove(dependencies_valid_id_);
  dependencies_valid_id_ = 0;
  // Set before Completion, because the prediction set-up, the listeners and the callback read
  // values from there and must already see the service as unusable.
  usingLocalDefaultsOnly = true;
  eng::Log::Warning("RC: the remote configuration service is not available (" + why +
                    "): every value comes from the local defaults");
  Completion();
}

void RemoteConfigManager_Template::Completion() {
  if (isRemoteConfigInitialized) return;
  // Comes before the listeners and the callback because TryGetValue refuses while it is false.
  // Together with the test above it also limits the notifications to one round per run.
  isRemoteConfigInitialized = true;
  SetUpPredictions();
  if (!OnUpdated.empty()) OnUpdated.Invoke();
  if (firstInitCallback) {
    // Moved out and cleared before the call, so a callback that calls Initialize again can store a
    // new one without it being wiped afterwards.
    auto callback = std::move(firstInitCallback);
    firstInitCallback = nullptr;
    callback();
  }
  Trace::Log("RemoteConfig Updated");
  DebugConfigInfo();
}

// With the prefix "PREDREP", the key "PREDREP_boss" is governed by the switch "boss". If the
// service knows "boss" and it reads true, the JSON under "PREDREP_boss" is used: {"hp": 5} makes a
// lookup of "hp" give 5.
void RemoteConfigManager_Template::SetUpPredictions() {
  Predictions_Replacemens = std::map<std::string, nlohmann::json>();
  const std::string prefix = PREDICTION_PREFIX();
  // An empty prefix would match every key, and the erase loop below would not end, since find
  // would return 0 each time and erase nothing.
  if (prefix.empty()) return;
  for (const std::string& key : GetAllKeys()) {
    if (key.rfind(prefix, 0) != 0) continue;
    std::string rest = key;
    // Removes the prefix wherever it occurs, while one underscore at most is dropped after it:
    // "PREDREP_PREDREP_boss" becomes "__boss" and then "_boss".
    for (size_t at = rest.find(prefix); at != std::string::npos; at = rest.find(prefix)) rest.erase(at, prefix.size());
    if (rest.empty()) continue;
    if (rest.front() == '_') rest.erase(0, 1);
    // This read already sees overrides taken from earlier keys, so an earlier prediction can turn
    // a later one on or off; the order of GetAllKeys matters.
    if (!KeyExists(rest) || !GetValue<bool>(rest)) continue;
    std::string text = GetValue<std::string>(key);
    auto parsed = eng::ParseJsonWithin(text, nullptr);
    if (!parsed || !parsed->is_object()) {
      Trace::LogWarning("RC: prediction " + key + " is not a JSON object; it is ignored");
      continue;
    }
    // try_emplace keeps an existing entry, so when two predictions set the same name the first one
    // wins. Values stay as JSON and are converted on lookup.
    for (auto& [name, value] : parsed->items()) Predictions_Replacemens->try_emplace(name, value);
  }
}

void RemoteConfigManager_Template::OnDisable() {
  Firebase_Template::OnDependenciesValid.Remove(dependencies_valid_id_);
  dependencies_valid_id_ = 0;
  // Ends the watcher at its next test, so a disabled module no longer falls back to the local
  // defaults by timeout. A fetch that has begun is not cancelled here.
  waiting_for_dependencies_ = false;
  // If this happens before Completion, firstUpdate stays false, as this handler is what sets it on
  // an update.
  OnUpdated.Remove(update_values_id_);
  update_values_id_ = 0;
}
