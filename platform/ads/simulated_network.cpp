/*
 * Plays the ad mediation service from a script. Calls are logged and become timers; a frame hook
 * runs Tick, which fires due timers, moves the open full-screen ad along and passes notifications
 * on. Each notification goes through DeliverOne, which runs it at once, holds it for a test, or
 * leaves it for the worker thread. Unit state, timers and the showing ad are shared under
 * state_mutex_, which nested calls take again on the same thread: Load holds it while LogCall
 * looks up the unit's number.
 */
#include "platform/ads/simulated_network.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/regular_file.h"
#include "engine/core/record.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"
#include "platform/ads/ad_overlay.h"
#include "platform/network/reachability.h"

namespace platform::ads {

namespace {

std::mutex g_current_mutex;
std::shared_ptr<MediationService> g_current;

// After a reset the next Current() reads the script again and starts with fresh units and numbers.
[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_current_mutex);
  g_current.reset();
});

// Names for the log; InfoFormat gives the ones that go into AdInfo.
const char* FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "appOpen";
    case AdFormat::Banner: return "banner";
  }
  return "?";
}

const char* InfoFormat(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::AppOpen: return "APPOPEN";
    case AdFormat::Banner: return "BANNER";
  }
  return "?";
}

// An id for notifications about a unit the game did not ask for. It is logged as unit 0 as long as
// it has no number of its own.
const char* kStrayUnit = "stray-unit";

bool Online() { return platform::network::InternetReachability() != platform::network::NetworkReachability::NotReachable; }

}  // namespace

// Read when Current() builds the network, so setting it later leaves an existing network as it is.
// It can only switch autoClose on; when false, the script's own value stands.
std::atomic<bool> g_unattended{false};

std::shared_ptr<MediationService> Current() {
  std::lock_guard lock(g_current_mutex);
  if (!g_current) {
    AdScript script = AdScript::LoadForRun();
    if (g_unattended) script.autoClose = true;
    g_current = std::make_shared<SimulatedAdNetwork>(std::move(script));
  }
  return g_current;
}

void SimulatedAdNetwork::SetUnattended(bool unattended) { g_unattended = unattended; }
bool SimulatedAdNetwork::Unattended() { return g_unattended; }

void SetCurrent(std::shared_ptr<MediationService> service) {
  std::lock_guard lock(g_current_mutex);
  g_current = std::move(service);
}

// ---- script ----

AdScript::AdScript() {
  // A rewarded ad can be closed after 5 seconds but pays at 15, so closing it at 6 gives no
  // reward.
  rewarded.length = 15;
  rewarded.closableAfter = 5;
  appOpen.length = 4;
  appOpen.closableAfter = 2;
}

// Collects the problems of all the fields it checks instead of stopping at the first. Valid fields
// are written to `out` even when the result is false, so a caller that wants all or nothing must
// parse into a separate object.
bool AdScript::Parse(const std::string& text, AdScript& out, std::string* error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  std::string problems;
  auto number = [&](const char* key, auto& field) {
    if (!j.contains(key)) return;
    if (!j[key].is_number()) {
      problems += std::string(key) + ": expected a number; ";
      return;
    }
    // The type comes from the field itself, so one lambda reads both the latency and the seed.
    field = j[key].get<std::remove_reference_t<decltype(field)>>();
  };
  number("initLatency", out.initLatency);
  number("seed", out.seed);
  if (j.contains("autoClose") && j["autoClose"].is_boolean()) out.autoClose = j["autoClose"].get<bool>();
  if (j.contains("delivery")) {
    // A value that is not a string becomes empty text and ends in the error branch below.
    std::string d = j["delivery"].is_string() ? j["delivery"].get<std::string>() : "";
    if (d == "worker") {
      out.delivery = Delivery::Worker;
    } else if (d == "held") {
      out.delivery = Delivery::Held;
    } else if (d == "inline") {
      out.delivery = Delivery::Inline;
    } else {
      problems += "delivery: expected \"worker\", \"held\" or \"inline\"; ";
    }
  }
  auto format = [&](const char* key, UnitScript& s) {
    if (!j.contains(key)) return;
    std::string e;
    // Read over what `out` already holds, so fields a script leaves out keep the defaults set by
    // the constructor.
    if (!eng::FromJsonValue(j[key], s, &e)) problems += std::string(key) + ": " + e + "; ";
  };
  format("interstitial", out.interstitial);
  format("rewarded", out.rewarded);
  format("banner", out.banner);
  format("appOpen", out.appOpen);
  if (j.contains("headerBidding")) {
    if (j["headerBidding"].is_object()) {
      out.headerBidding = j["headerBidding"];
    } else {
      problems += "headerBidding: expected an object; ";
    }
  }
  if (j.contains("units")) {
    if (j["units"].is_object()) {
      // Entries are only stored here; ScriptFor reads one when its unit is used and logs an
      // invalid one then.
      out.units = j["units"];
    } else {
      problems += "units: expected an object; ";
    }
  }
  if (!problems.empty()) {
    if (error) *error = problems;
    return false;
  }
  return true;
}

AdScript AdScript::LoadForRun() {
  AdScript script;
  std::string path;
  if (const char* env = std::getenv("WORDGAME_ADS_SCRIPT"); env && *env) {
    path = env;
  } else {
    path = eng::Paths::Join(eng::Paths::persistentDataPath(), SimulatedAdNetwork::kScriptFileName);
  }
  std::string text, error;
  const eng::RegularFileRead read = eng::ReadRegularFile(path, text, &error);
  // No file at the default path is the normal case and stays silent. With the variable set, a
  // missing file is reported below.
  if (read == eng::RegularFileRead::Missing && !std::getenv("WORDGAME_ADS_SCRIPT")) return script;
  if (read != eng::RegularFileRead::Ok) {
    eng::Log::Error("Ads: the ad script " + path + " cannot be read (" + (error.empty() ? "missing" : error) +
                    "); every ad fills");
    return script;
  }
  // Kept apart from `script`, so a half-read script is never returned: a failed parse gives the
  // plain defaults.
  AdScript parsed;
  if (!AdScript::Parse(text, parsed, &error)) {
    eng::Log::Error("Ads: the ad script " + path + " is not valid (" + error + "); every ad fills");
    return script;
  }
  return parsed;
}

// ---- network ----

SimulatedAdNetwork::SimulatedAdNetwork(AdScript script) : script_(std::move(script)), random_(script_.seed) {
  // Started in the body, when the mutex, queue and condition variables that the loop uses exist.
  worker_ = std::thread([this] { WorkerLoop(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  {
    std::lock_guard lock(worker_mutex_);
    // Set under the mutex, or the worker could test its condition just before the change, miss the
    // wake-up and leave join() waiting. Callbacks already in worker_queue_ still run before the
    // thread ends; those in outbox_ are dropped.
    stopping_ = true;
  }
  worker_cv_.notify_all();
  if (worker_.joinable()) worker_.join();
  // The engine the overlay lives in may already be gone: its objects and hooks went with it.
  if (auto* engine = eng::Engine::Current(); engine && engine == hooked_engine_) engine->RemoveFrameHook(hook_id_);
}

void SimulatedAdNetwork::WorkerLoop() {
  std::unique_lock lock(worker_mutex_);
  for (;;) {
    worker_cv_.wait(lock, [this] { return stopping_ || !worker_queue_.empty(); });
    // After the wait an empty queue can only mean stopping_, so the queue is drained before the
    // thread returns.
    if (worker_queue_.empty()) return;
    auto fn = std::move(worker_queue_.front());
    worker_queue_.pop_front();
    // Set before the lock is let go: the queue may already be empty while the callback runs, and
    // WaitIdle must not take that for idle.
    worker_busy_ = true;
    // The callback may call back into the network, which takes this mutex to fill outbox_.
    lock.unlock();
    // An exception that left the thread function would end the whole process.
    try {
      fn();
    } catch (const std::exception& e) {
      eng::Log::Error(std::string("Ads: a callback of the ad network failed: ") + e.what());
    }
    lock.lock();
    worker_busy_ = false;
    if (worker_queue_.empty()) idle_cv_.notify_all();
  }
}

// Callbacks run on the worker thread, but the calling thread waits until they have returned. A
// callback must therefore not wait for something that the frame step does later.
void SimulatedAdNetwork::FlushToWorker() {
  {
    std::lock_guard lock(worker_mutex_);
    if (outbox_.empty()) return;
    for (auto& fn : outbox_) worker_queue_.push_back(std::move(fn));
    outbox_.clear();
  }
  worker_cv_.notify_one();
  WaitIdle();
}

// Not to be called from a callback on the worker: worker_busy_ is true for as long as that
// callback runs, so the wait would not end.
void SimulatedAdNetwork::WaitIdle() {
  std::unique_lock lock(worker_mutex_);
  idle_cv_.wait(lock, [this] { return worker_queue_.empty() && !worker_busy_; });
}

size_t SimulatedAdNetwork::HeldCount() const {
  std::lock_guard lock(held_mutex_);
  return held_.size();
}

// Runs up to `count` held notifications, oldest first, on the caller's thread. The lock is free
// during each one, so a callback can cause more to be held, and these count too. With two held,
// none added and a count of 5, it returns 2.
size_t SimulatedAdNetwork::ReleaseHeld(size_t count) {
  size_t done = 0;
  while (done < count) {
    std::function<void()> fn;
    {
      std::lock_guard lock(held_mutex_);
      if (held_.empty()) break;
      fn = std::move(held_.front());
      held_.pop_front();
    }
    fn();
    ++done;
  }
  return done;
}

// Inline delivery runs inside the caller, with the locks the caller holds; the other two only
// queue.
void SimulatedAdNetwork::DeliverOne(std::function<void()> fn) {
  switch (script_.delivery) {
    case Delivery::Inline:
      fn();
      break;
    case Delivery::Held: {
      std::lock_guard lock(held_mutex_);
      held_.push_back(std::move(fn));
      break;
    }
    case Delivery::Worker: {
      // Handed to the network's thread in the next frame step (FlushToWorker).
      std::lock_guard lock(worker_mutex_);
      outbox_.push_back(std::move(fn));
      break;
    }
  }
}

void SimulatedAdNetwork::Deliver(AdFormat format, const std::string& id, const std::string& name,
                                 std::function<void()> raise, bool twice) {
  // Number and time are taken now, while the log line is written when the notification is
  // delivered. A held one thus shows when it arose, and its "t" may be smaller than that of the
  // line before it.
  int number = NumberOf(id);
  double t = Now();
  auto logged = [this, format, number, name, raise, t] {
    nlohmann::ordered_json line;
    line["t"] = std::round(t * 1000) / 1000;
    line["callback"] = name;
    line["format"] = FormatName(format);
    line["unit"] = number;
    WriteLine(std::move(line));
    raise();
  };
  DeliverOne(logged);
  // A duplicate is a full second delivery, with its own log line and the same time.
  if (twice) DeliverOne(logged);
}

double SimulatedAdNetwork::Now() const {
  auto* engine = eng::Engine::Current();
  return engine ? engine->unscaledTime() : 0;
}

namespace {
std::atomic<bool> g_logRefused{false};
[[maybe_unused]] const bool g_resetLogRefused = eng::OnReset([] { g_logRefused = false; });
}  // namespace

void AppendLogLine(const std::string& path, const std::string& line) {
  std::string error;
  if (eng::AppendToRegularFile(path, line + "\n", &error)) return;
  // Only the first failed write of a run warns, whichever thread it is on; the reset registry arms
  // the warning again.
  if (!g_logRefused.exchange(true)) eng::Log::Warning("Ads: cannot write " + path + ": " + error);
}

std::string SimulatedAdNetwork::LogPath() const {
  return eng::Paths::Join(eng::Paths::persistentDataPath(), kLogFileName);
}

void SimulatedAdNetwork::WriteLine(nlohmann::ordered_json line) {
  nlohmann::ordered_json out;
  // Puts the time first in the line. A time the caller supplies is kept, which Deliver relies on
  // for late notifications.
  out["t"] = line.contains("t") ? line["t"] : nlohmann::ordered_json(std::round(Now() * 1000) / 1000);
  for (auto& [k, v] : line.items()) out[k] = v;
  // The main thread and the worker both write lines.
  std::lock_guard lock(log_mutex_);
  // Bytes that are not valid UTF-8 are replaced; by default dump() would throw on them.
  AppendLogLine(LogPath(), out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Writes the unit's number instead of its id. An id without a number yet is logged as 0, so
// callers such as Load and CreateBanner run UnitFor first.
void SimulatedAdNetwork::LogCall(const std::string& call, std::optional<AdFormat> format, const std::string& id,
                                 nlohmann::ordered_json extra) {
  nlohmann::ordered_json line;
  line["call"] = call;
  if (format) line["format"] = FormatName(*format);
  if (!id.empty()) line["unit"] = NumberOf(id);
  for (auto& [k, v] : extra.items()) line[k] = v;
  WriteLine(std::move(line));
}

int SimulatedAdNetwork::NumberOf(const std::string& id) const {
  std::lock_guard lock(state_mutex_);
  auto it = numbers_.find(id);
  return it == numbers_.end() ? 0 : it->second;
}

// Hooks each engine once. The hook captures `this`, so the destructor has to remove it while that
// engine still runs.
void SimulatedAdNetwork::EnsureHook() {
  auto* engine = eng::Engine::Current();
  if (!engine || engine == hooked_engine_) return;
  hooked_engine_ = engine;
  hook_id_ = engine->AddFrameHook(eng::FramePhase::Input, [this] { Tick(); });
}

// Call with state_mutex_ held, as timers_ is changed without a lock here. The order number keeps
// timers with equal due times in the order they were added.
void SimulatedAdNetwork::After(double seconds, std::function<void()> run) {
  EnsureHook();
  timers_.push_back(Timer{Now() + std::max(0.0, seconds), next_order_++, std::move(run)});
}

void SimulatedAdNetwork::Tick() {
  // Passes on what calls since the last frame have raised; the second flush passes on what the
  // timers raise, so a load that finishes now is announced in this same frame.
  FlushToWorker();
  TickTimers();
  FlushToWorker();
}

void SimulatedAdNetwork::TickTimers() {
  double now = Now();
  // Picks one timer per round and searches again, because a run may add timers, and those already
  // due still fire in this pass. Due times 2.0 (order 5), 2.0 (order 3) and 1.5 (order 7) fire as
  // orders 7, 3, 5.
  for (;;) {
    std::function<void()> run;
    {
      std::lock_guard lock(state_mutex_);
      auto best = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->due > now) continue;
        if (best == timers_.end() || it->due < best->due || (it->due == best->due && it->order < best->order)) best = it;
      }
      if (best == timers_.end()) break;
      // Moved out and erased before it runs, since an addition to timers_ may move its elements.
      run = std::move(best->run);
      timers_.erase(best);
    }
    run();
  }
  // The full-window ad: countdown, reward, close button, unattended close.
  std::optional<Showing> showing;
  {
    std::lock_guard lock(state_mutex_);
    if (!showing_) return;
    // A copy, so that the rest works without the lock while callbacks change showing_.
    showing = showing_;
  }
  // True while an ad is reserved by Show but not yet opened.
  if (showing->startedAt > now) return;
  double seconds = now - showing->startedAt;
  const UnitScript s = ScriptFor(showing->format, showing->id);
  if (overlay_) overlay_->Update(seconds);
  if (showing->format == AdFormat::Rewarded && !showing->rewarded && seconds >= s.length) {
    {
      std::lock_guard lock(state_mutex_);
      // Marked before the reward is delivered, so later frames do not pay again; it is marked for
      // scripts without a reward as well.
      if (showing_) showing_->rewarded = true;
    }
    if (s.reward) {
      Reward reward{s.rewardLabel, s.rewardAmount};
      AdInfo info = showing->info;
      std::string id = showing->id;
      Deliver(AdFormat::Rewarded, id, "OnAdReceivedRewardEvent",
              [this, id, reward, info] { Rewarded.OnAdReceivedRewardEvent.Invoke(id, reward, info); },
              s.duplicateCallbacks);
    }
  }
  // Waits for the later of the two times: length 15 and closable after 5 closes at 15. The reward
  // check stands above, so the reward is raised before the ad is hidden.
  if (script_.autoClose && seconds >= std::max(s.length, s.closableAfter)) Close(false);
}

// Call with state_mutex_ held. The first use of an id fixes its format and copies its script;
// later calls get the same unit whatever format they pass.
SimulatedAdNetwork::Unit& SimulatedAdNetwork::UnitFor(AdFormat format, const std::string& id) {
  auto it = units_.find(id);
  if (it != units_.end()) return it->second;
  // The right side is evaluated first, so the first id gets 1 and the next 2. 0 remains for
  // unknown ids.
  if (!numbers_.count(id)) numbers_[id] = static_cast<int>(numbers_.size()) + 1;
  Unit unit;
  unit.format = format;
  unit.number = numbers_[id];
  unit.script = ScriptFor(format, id);
  return units_.emplace(id, std::move(unit)).first->second;
}

// Two layers: the format's script, then the unit's entry over it. An entry that sets only the
// length of a rewarded ad leaves its closing time at the format's value.
UnitScript SimulatedAdNetwork::ScriptFor(AdFormat format, const std::string& id) const {
  UnitScript s;
  switch (format) {
    case AdFormat::Interstitial: s = script_.interstitial; break;
    case AdFormat::Rewarded: s = script_.rewarded; break;
    case AdFormat::AppOpen: s = script_.appOpen; break;
    case AdFormat::Banner: s = script_.banner; break;
  }
  if (script_.units.is_object() && script_.units.contains(id)) {
    std::string error;
    if (!eng::FromJsonValue(script_.units[id], s, &error)) {
      eng::Log::Error("Ads: the ad script's entry for unit " + std::to_string(NumberOf(id)) + " is not valid: " + error);
    }
  }
  return s;
}

AdInfo SimulatedAdNetwork::InfoFor(const Unit& unit, const std::string& id, const std::string& placement) const {
  AdInfo info;
  info.AdUnitIdentifier = id;
  info.AdFormat = InfoFormat(unit.format);
  info.NetworkName = unit.script.network;
  info.NetworkPlacement = unit.script.network + "_" + std::to_string(unit.number);
  info.Placement = placement;
  // NextFill has already counted the load, so the ad of the first load is "creative-1".
  info.CreativeIdentifier = "creative-" + std::to_string(unit.loads);
  info.Revenue = unit.script.revenue;
  return info;
}

bool SimulatedAdNetwork::NextFill(Unit& unit) {
  // Being offline uses up neither a fill entry nor a random number, so the scripted sequence goes
  // on where it was once the network is back.
  if (!Online()) return false;
  size_t n = unit.loads++;
  // The last entry repeats: true, false gives true, false, false for three loads. An empty list
  // leaves it to the fill rate.
  if (!unit.script.fill.empty()) return unit.script.fill[std::min(n, unit.script.fill.size() - 1)];
  return random_.Value() < unit.script.fillRate;
}

void SimulatedAdNetwork::InitializeSdk(const std::vector<std::string>& adUnitIds) {
  {
    std::lock_guard lock(state_mutex_);
    for (auto& id : adUnitIds) {
      // Numbers follow the order of the list and are given before the call is logged.
      if (!numbers_.count(id)) numbers_[id] = static_cast<int>(numbers_.size()) + 1;
    }
  }
  LogCall("InitializeSdk", std::nullopt, "", {{"units", adUnitIds.size()}});
  std::lock_guard lock(state_mutex_);
  if (initialized_ || initializing_) {
    // A repeated call after the start raises the event again; one made while the start is running
    // adds nothing, as the pending timer answers for it.
    if (initialized_) DeliverOne([this] { OnSdkInitializedEvent.Invoke(); });
    return;
  }
  if (script_.initLatency < 0) return;
  initializing_ = true;
  After(script_.initLatency, [this] {
    {
      std::lock_guard lock(state_mutex_);
      // Set before the event goes out, so its handlers already see IsInitialized() as true.
      initialized_ = true;
    }
    nlohmann::ordered_json line;
    line["t"] = std::round(Now() * 1000) / 1000;
    line["callback"] = "OnSdkInitializedEvent";
    DeliverOne([this, line] {
      WriteLine(line);
      OnSdkInitializedEvent.Invoke();
    });
  });
}

bool SimulatedAdNetwork::IsInitialized() const {
  std::lock_guard lock(state_mutex_);
  return initialized_;
}

// The privacy calls are only logged; they do not change which ads fill.
void SimulatedAdNetwork::SetHasUserConsent(bool consent) { LogCall("SetHasUserConsent", std::nullopt, "", {{"value", consent}}); }
void SimulatedAdNetwork::SetIsAgeRestrictedUser(bool restricted) {
  LogCall("SetIsAgeRestrictedUser", std::nullopt, "", {{"value", restricted}});
}
void SimulatedAdNetwork::SetDoNotSell(bool doNotSell) { LogCall("SetDoNotSell", std::nullopt, "", {{"value", doNotSell}}); }
void SimulatedAdNetwork::SetMetaDataProcessingOptions(const std::vector<std::string>& options, std::optional<int> country,
                                                      std::optional<int> state) {
  nlohmann::ordered_json extra;
  extra["options"] = options;
  if (country) extra["country"] = *country;
  if (state) extra["state"] = *state;
  LogCall("SetMetaDataProcessingOptions", std::nullopt, "", std::move(extra));
}

void SimulatedAdNetwork::SetLocalExtraParameter(AdKind kind, const std::string& id, const std::string& key, std::any value) {
  const AdFormat format = kind == AdKind::Banner         ? AdFormat::Banner
                          : kind == AdKind::Interstitial ? AdFormat::Interstitial
                                                         : AdFormat::Rewarded;
  {
    std::lock_guard lock(state_mutex_);
    // The kind is part of the key, so a banner and an interstitial with the same id keep separate
    // values.
    extras_[{static_cast<int>(kind), id, key}] = std::move(value);
  }
  // The value (a bid) is not written down: only that the unit's requests now carry the key.
  LogCall("SetLocalExtraParameter", format, id, {{"key", key}});
}

std::any SimulatedAdNetwork::LocalExtraParameter(AdKind kind, const std::string& id, const std::string& key) const {
  std::lock_guard lock(state_mutex_);
  auto it = extras_.find({static_cast<int>(kind), id, key});
  return it == extras_.end() ? std::any() : it->second;
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& id) {
  std::lock_guard lock(state_mutex_);
  Unit& unit = UnitFor(format, id);
  LogCall(std::string("Load_") + FormatName(format), format, id);
  if (unit.loading) return;  // the running load answers for both
  unit.loading = true;
  uint64_t generation = ++unit.generation;
  // loading stays true in this case, so later loads of the unit return at the check above.
  if (unit.script.loadLatency < 0) return;  // never answers
  After(unit.script.loadLatency, [this, format, id, generation] {
    std::lock_guard lock(state_mutex_);
    Unit& u = UnitFor(format, id);
    if (u.generation != generation) return;
    u.loading = false;
    // Refers to a member of the network, not to a local, so the callbacks below can keep the
    // reference after this function has returned.
    auto& callbacks = format == AdFormat::Interstitial ? Interstitial : format == AdFormat::Rewarded ? Rewarded : AppOpen;
    if (NextFill(u)) {
      // Set before the delivery, so a handler can show the ad at once. A failed load does not
      // clear it: an ad that was already ready stays so.
      u.ready = true;
      u.expiresAt = u.script.expireAfter < 0 ? -1 : Now() + u.script.expireAfter;
      AdInfo info = InfoFor(u, id, "");
      Deliver(format, id, "OnAdLoadedEvent", [&callbacks, id, info] { callbacks.OnAdLoadedEvent.Invoke(id, info); },
              u.script.duplicateCallbacks);
      if (u.script.strayCallbacks) {
        Deliver(format, kStrayUnit, "OnAdLoadedEvent",
                [&callbacks, info] { callbacks.OnAdLoadedEvent.Invoke(kStrayUnit, info); });
      }
    } else {
      // Asked again to tell a load without a fill from one without a network.
      ErrorInfo error = Online() ? ErrorInfo{u.script.errorCode, u.script.errorMessage}
                                 : ErrorInfo{error_code::NoNetwork, "No network connection"};
      Deliver(format, id, "OnAdLoadFailedEvent",
              [&callbacks, id, error] { callbacks.OnAdLoadFailedEvent.Invoke(id, error); });
    }
  });
}

// Expiry is noticed only when someone asks. An ad loaded at 10 with 60 seconds to live is ready at
// 69.9 and not at 70; clearing the flag keeps the expiry from being logged twice.
bool SimulatedAdNetwork::IsReady(AdFormat format, const std::string& id) {
  std::lock_guard lock(state_mutex_);
  Unit& unit = UnitFor(format, id);
  if (unit.ready && unit.expiresAt >= 0 && Now() >= unit.expiresAt) {
    unit.ready = false;
    LogCall("Expired", format, id);
  }
  return unit.ready;
}

void SimulatedAdNetwork::Show(AdFormat format, const std::string& id, const std::string& placement) {
  std::lock_guard lock(state_mutex_);
  bool ready = IsReady(format, id);
  Unit& unit = UnitFor(format, id);
  LogCall(std::string("Show_") + FormatName(format), format, id);
  auto& callbacks = format == AdFormat::Interstitial ? Interstitial : format == AdFormat::Rewarded ? Rewarded : AppOpen;
  AdInfo info = InfoFor(unit, id, placement);
  auto fail = [&](int code, const std::string& message) {
    ErrorInfo error{code, message};
    Deliver(format, id, "OnAdDisplayFailedEvent",
            [&callbacks, id, error, info] { callbacks.OnAdDisplayFailedEvent.Invoke(id, error, info); });
  };
  // Checked first, and before the ad is used up, so a unit refused here keeps its ready ad.
  if (showing_) return fail(error_code::FullscreenAdAlreadyShowing, "Another ad is already showing");
  if (!ready) return fail(error_code::FullscreenAdNotReady, "Ad not ready");
  size_t n = unit.shows++;
  // From here the ad is spent, even if the script makes the display fail; the unit needs a new
  // load.
  unit.ready = false;
  if (!unit.script.showFails.empty() && unit.script.showFails[std::min(n, unit.script.showFails.size() - 1)]) {
    return fail(error_code::AdDisplayFailed, "Ad display failed");
  }
  Showing s;
  s.id = id;
  s.format = format;
  s.info = info;
  // Opens on the main thread in the next frame; nothing else may show meanwhile.
  showing_ = s;
  // A start time that is never reached marks the ad as reserved: Show refuses others, while Close,
  // TickTimers and ShowingUnit act as if nothing were open.
  showing_->startedAt = 1e300;
  After(0, [this, s] { Open(s); });
}

void SimulatedAdNetwork::Open(Showing s) {
  UnitScript script = ScriptFor(s.format, s.id);
  auto* engine = eng::Engine::Current();
  {
    std::lock_guard lock(state_mutex_);
    s.startedAt = Now();
    // Read before the scale goes to 0 below; Close puts it back.
    s.savedTimeScale = engine ? engine->timeScale() : 1;
    showing_ = s;
  }
  // As on a phone: the game loses focus and pauses while the ad covers it.
  if (engine) {
    engine->SetFocused(false);
    engine->SetPaused(true);
    // The ad's own countdown uses unscaled time and runs on.
    engine->SetTimeScale(0);
  }
  AdOverlay::Look look;
  look.format = s.format;
  look.network = script.network;
  look.length = script.length;
  look.closableAfter = script.closableAfter;
  look.pays = s.format == AdFormat::Rewarded && script.reward;
  look.rewardText = look.pays ? std::to_string(script.rewardAmount) + " " + script.rewardLabel : "";
  auto& callbacks = s.format == AdFormat::Interstitial ? Interstitial : s.format == AdFormat::Rewarded ? Rewarded : AppOpen;
  std::string id = s.id;
  AdInfo info = s.info;
  AdFormat format = s.format;
  overlay_ = std::make_unique<AdOverlay>(look, [this] { Close(true); }, [this, &callbacks, id, info, format] {
    LogCall("AdClicked", format, id);
    Deliver(format, id, "OnAdClickedEvent", [&callbacks, id, info] { callbacks.OnAdClickedEvent.Invoke(id, info); });
  });
  overlay_->Update(0);
  Deliver(s.format, id, "OnAdDisplayedEvent", [&callbacks, id, info] { callbacks.OnAdDisplayedEvent.Invoke(id, info); },
          script.duplicateCallbacks);
  Deliver(s.format, id, "OnAdRevenuePaidEvent",
          [&callbacks, id, info] { callbacks.OnAdRevenuePaidEvent.Invoke(id, info); });
  if (script.strayCallbacks) {
    Deliver(s.format, kStrayUnit, "OnAdDisplayedEvent",
            [&callbacks, info] { callbacks.OnAdDisplayedEvent.Invoke(kStrayUnit, info); });
  }
}

void SimulatedAdNetwork::CloseAd() { Close(true); }

void SimulatedAdNetwork::Close(bool byPlayer) {
  std::optional<Showing> s;
  {
    std::lock_guard lock(state_mutex_);
    // Does nothing when no ad is open, so a second close raises no second OnAdHiddenEvent.
    if (!showing_ || showing_->startedAt > Now()) return;
    s = showing_;
    // Emptied before OnAdHiddenEvent goes out, so its handler can show the next ad.
    showing_.reset();
  }
  overlay_.reset();
  LogCall(byPlayer ? "ClosedByPlayer" : "ClosedAtEnd", s->format, s->id,
          {{"seconds", std::round((Now() - s->startedAt) * 100) / 100}});
  if (auto* engine = eng::Engine::Current()) {
    // Restored only if it is still 0; a scale the game has set in the meantime stays.
    if (engine->timeScale() == 0) engine->SetTimeScale(s->savedTimeScale);
    engine->SetPaused(false);
    engine->SetFocused(true);
  }
  UnitScript script = ScriptFor(s->format, s->id);
  auto& callbacks = s->format == AdFormat::Interstitial ? Interstitial : s->format == AdFormat::Rewarded ? Rewarded : AppOpen;
  std::string id = s->id;
  AdInfo info = s->info;
  Deliver(s->format, id, "OnAdHiddenEvent", [&callbacks, id, info] { callbacks.OnAdHiddenEvent.Invoke(id, info); },
          script.duplicateCallbacks);
}

std::string SimulatedAdNetwork::ShowingUnit() const {
  std::lock_guard lock(state_mutex_);
  return showing_ && showing_->startedAt <= Now() ? showing_->id : std::string();
}

double SimulatedAdNetwork::ShowingSeconds() const {
  std::lock_guard lock(state_mutex_);
  return showing_ && showing_->startedAt <= Now() ? Now() - showing_->startedAt : 0;
}

// ---- banner ----

void SimulatedAdNetwork::CreateBanner(const std::string& id, BannerPosition position) {
  std::lock_guard lock(state_mutex_);
  Unit& unit = UnitFor(AdFormat::Banner, id);
  LogCall("CreateBanner", AdFormat::Banner, id, {{"position", static_cast<int>(position)}});
  unit.position = position;
  // Only the first call starts a load; another would add a second refresh cycle beside the running
  // one.
  if (unit.created) return;
  unit.created = true;
  BannerLoad(id, ++unit.generation);
}

// One round of the banner's cycle: wait, answer, then schedule the next round with the same
// generation. A negative latency ends the cycle without an answer. Call with state_mutex_ held.
void SimulatedAdNetwork::BannerLoad(const std::string& id, uint64_t generation) {
  Unit& unit = UnitFor(AdFormat::Banner, id);
  if (unit.script.loadLatency < 0) return;
  After(unit.script.loadLatency, [this, id, generation] {
    std::lock_guard lock(state_mutex_);
    Unit& u = UnitFor(AdFormat::Banner, id);
    if (u.generation != generation) return;
    if (NextFill(u)) {
      // A later failed refresh leaves this set, so the banner stays on screen.
      u.bannerLoaded = true;
      AdInfo info = InfoFor(u, id, "");
      Deliver(AdFormat::Banner, id, "OnAdLoadedEvent", [this, id, info] { Banner.OnAdLoadedEvent.Invoke(id, info); },
              u.script.duplicateCallbacks);
      // A load that finishes while the banner is hidden raises no revenue event.
      if (u.bannerShown) {
        Deliver(AdFormat::Banner, id, "OnAdRevenuePaidEvent",
                [this, id, info] { Banner.OnAdRevenuePaidEvent.Invoke(id, info); });
      }
    } else {
      ErrorInfo error = Online() ? ErrorInfo{u.script.errorCode, u.script.errorMessage}
                                 : ErrorInfo{error_code::NoNetwork, "No network connection"};
      Deliver(AdFormat::Banner, id, "OnAdLoadFailedEvent", [this, id, error] { Banner.OnAdLoadFailedEvent.Invoke(id, error); });
    }
    UpdateBanner();
    // The service refreshes (or retries) by itself.
    if (u.script.refreshInterval > 0) {
      After(u.script.refreshInterval, [this, id, generation] {
        std::lock_guard inner(state_mutex_);
        BannerLoad(id, generation);
      });
    }
  });
}

void SimulatedAdNetwork::SetBannerPlacement(const std::string& id, const std::string&) {
  LogCall("SetBannerPlacement", AdFormat::Banner, id);
}

void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& id, float r, float g, float b, float a) {
  std::lock_guard lock(state_mutex_);
  Unit& unit = UnitFor(AdFormat::Banner, id);
  unit.backColor[0] = r;
  unit.backColor[1] = g;
  unit.backColor[2] = b;
  unit.backColor[3] = a;
  LogCall("SetBannerBackgroundColor", AdFormat::Banner, id);
}

void SimulatedAdNetwork::ShowBanner(const std::string& id) {
  std::lock_guard lock(state_mutex_);
  // May come before the banner has an ad; the strip then appears when a load fills.
  UnitFor(AdFormat::Banner, id).bannerShown = true;
  LogCall("ShowBanner", AdFormat::Banner, id);
  UpdateBanner();
}

void SimulatedAdNetwork::HideBanner(const std::string& id) {
  std::lock_guard lock(state_mutex_);
  // Only the strip goes away; loads and refreshes run on.
  UnitFor(AdFormat::Banner, id).bannerShown = false;
  LogCall("HideBanner", AdFormat::Banner, id);
  UpdateBanner();
}

float SimulatedAdNetwork::GetAdaptiveBannerHeight(float) { return script_.banner.bannerHeight; }

float SimulatedAdNetwork::BannerUnitsToPixels(float units) {
  // Scales from a layout 1080 wide: a screen 540 pixels wide gives half the pixels of one with
  // 1080.
  return units * BannerStrip::kUnitsPerDp * static_cast<float>(eng::Screen::width()) / 1080.0f;
}

bool SimulatedAdNetwork::BannerVisible(const std::string& id) const {
  std::lock_guard lock(state_mutex_);
  auto it = units_.find(id);
  return it != units_.end() && it->second.bannerShown && it->second.bannerLoaded && strip_ && bannerShownId_ == id;
}

float SimulatedAdNetwork::BannerPixelHeight() const {
  std::lock_guard lock(state_mutex_);
  return strip_ ? strip_->PixelHeight() : 0;
}

// Brings the strip in line with the unit flags. Call with state_mutex_ held, after a change to
// bannerShown or bannerLoaded.
void SimulatedAdNetwork::UpdateBanner() {
  // The strip of the first banner that is shown and has an ad (one banner is on screen at a time).
  std::string id;
  const Unit* shown = nullptr;
  for (auto& [uid, unit] : units_) {
    if (unit.format == AdFormat::Banner && unit.bannerShown && unit.bannerLoaded) {
      id = uid;
      shown = &unit;
      break;
    }
  }
  if (!shown) {
    strip_.reset();
    bannerShownId_.clear();
    return;
  }
  // The strip is kept while the same banner stays chosen, so a refresh does not rebuild it.
  if (strip_ && bannerShownId_ == id) return;
  // Without an engine no strip is made and bannerShownId_ is not set to the new id, so a later
  // call tries again.
  if (!eng::Engine::Current()) return;
  BannerStrip::Look look;
  look.position = shown->position;
  look.heightDp = shown->script.bannerHeight;
  look.back = {shown->backColor[0], shown->backColor[1], shown->backColor[2], shown->backColor[3]};
  look.network = shown->script.network;
  AdInfo info = InfoFor(*shown, id, "");
  strip_ = std::make_unique<BannerStrip>(look, [this, id, info] {
    LogCall("BannerClicked", AdFormat::Banner, id);
    Deliver(AdFormat::Banner, id, "OnAdClickedEvent", [this, id, info] { Banner.OnAdClickedEvent.Invoke(id, info); });
  });
  bannerShownId_ = id;
}

}  // namespace platform::ads
