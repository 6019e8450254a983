/*
 * Serves configuration values by key from activated remote values, then defaults, then an empty
 * static value. A fetch only stages its result in fetched_; ActivateAsync makes it visible, so the
 * order is fetch, activate, read. LocalRemoteConfig reads a local file, then optionally a web
 * address, and lets the file win where both have a key. Values are kept as text and converted on
 * each typed read. The fake runs the same in-memory logic but can hold its tasks and choose the
 * fetch outcome. One shared service is created on demand and dropped on reset.
 */
#include "platform/firebase/remote_config.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/regular_file.h"
#include "engine/core/reset.h"
#include "engine/net/http.h"

namespace platform::firebase {
namespace {

std::mutex g_mutex;
std::shared_ptr<RemoteConfigService> g_service;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_mutex);
  g_service.reset();
});

// Returns a view into the caller's buffer, so it is valid only as long as that buffer. The number
// parsers need it because from_chars doesn't skip leading blanks.
std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Changes only A to Z, whatever the locale; other bytes stay as they are.
std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

const char* ValueSourceName(ValueSource source) {
  switch (source) {
    case ValueSource::StaticValue: return "StaticValue";
    case ValueSource::RemoteValue: return "RemoteValue";
    case ValueSource::DefaultValue: return "DefaultValue";
  }
  return "Unknown";
}

const char* LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Unknown";
}

const char* FetchFailureReasonName(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid: return "Invalid";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
  }
  return "Unknown";
}

// ---- readings ----

Reading<int64_t> ParseInvariantInteger(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  // from_chars refuses a leading plus, so it is removed here. Without the second test "+-5" would
  // then be read as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return {std::nullopt, ReadFailure::Format};
  }
  if (s.empty()) return {std::nullopt, ReadFailure::Format};
  int64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  // "99999999999999999999" is an Overflow, but the same digits followed by "x" are a Format
  // failure.
  if (ec == std::errc::result_out_of_range) {
    // Out of range only when the whole text is a number.
    for (char c : s.substr(s.front() == '-' ? 1 : 0))
      if (c < '0' || c > '9') return {std::nullopt, ReadFailure::Format};
    return {std::nullopt, ReadFailure::Overflow};
  }
  // A parse that stops early is refused: "12x" reads 12 but ends at the "x".
  if (ec != std::errc() || end != s.data() + s.size()) return {std::nullopt, ReadFailure::Format};
  return {value, ReadFailure::None};
}

Reading<double> ParseInvariantDouble(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    // The sign is taken off here and applied at the end, so a second sign has to be refused by
    // hand: "+-5" and "--5" are Format failures.
    negative = s.front() == '-';
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) return {std::nullopt, ReadFailure::Format};
  }
  if (s.empty()) return {std::nullopt, ReadFailure::Format};
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // Tested before the range so that "1e999x" is a Format failure and "1e999" an Overflow. It also
  // stops "1,5" at the comma, as the decimal separator is a point in every locale.
  if (end != s.data() + s.size()) return {std::nullopt, ReadFailure::Format};
  if (ec == std::errc::result_out_of_range) return {std::nullopt, ReadFailure::Overflow};
  if (ec != std::errc()) return {std::nullopt, ReadFailure::Format};
  // "nan", "inf" and "infinity" are words, not numbers a tuning value can use.
  if (!std::isfinite(value)) return {std::nullopt, ReadFailure::Format};
  return {negative ? -value : value, ReadFailure::None};
}

Reading<bool> ConfigValue::BooleanValue() const {
  // Case is ignored but blanks are not trimmed, unlike in the number readings: "TRUE" is true and
  // " true" is a Format failure. Empty text reads as false here, though it is a Format failure as
  // a number.
  std::string lower = LowerAscii(text_);
  for (const char* t : {"1", "true", "t", "yes", "y", "on"})
    if (lower == t) return {true, ReadFailure::None};
  for (const char* f : {"0", "false", "f", "no", "n", "off", ""})
    if (lower == f) return {false, ReadFailure::None};
  return {std::nullopt, ReadFailure::Format};
}

Reading<int64_t> ConfigValue::LongValue() const { return ParseInvariantInteger(text_); }
Reading<double> ConfigValue::DoubleValue() const { return ParseInvariantDouble(text_); }

std::vector<uint8_t> ConfigValue::ByteArrayValue() const { return std::vector<uint8_t>(text_.begin(), text_.end()); }

std::string DefaultValueText(const DefaultValue& value) {
  if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&value)) {
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back to the same float:
    // 0.1f becomes "0.1", where widening it to double first would bring in extra digits.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *f);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
  }
  return std::get<std::string>(value);
}

std::optional<std::map<std::string, std::string>> ParseRemoteValues(std::string_view json, std::string* error) {
  std::set<std::string> tooDeep;
  auto parsed = eng::ParseObjectWithin(json, tooDeep, error);
  if (!parsed) return std::nullopt;
  // Keys reported as too deep are only logged; they don't make the whole document fail.
  for (const std::string& key : tooDeep)
    eng::Log::Error("Remote config: the value of " + key + " is nested deeper than " +
                    std::to_string(eng::kMaxJsonDepth) + " levels and is ignored");
  std::map<std::string, std::string> values;
  for (auto& [key, value] : parsed->items()) {
    // Strings are stored bare, since dump would put quotes around them. A null becomes empty text
    // but still counts as a remote value, so it hides a default of the same key. Other values keep
    // their compact JSON form, such as "true", "7" or {"a":1}.
    if (value.is_string()) values[key] = value.get<std::string>();
    else if (value.is_null()) values[key] = "";
    else values[key] = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return values;
}

// ---- in memory ----

std::shared_ptr<Task> InMemoryRemoteConfig::SetDefaultsAsync(const DefaultsMap& defaults) {
  // Replaces the whole set: a key missing from the new map loses its old default. Remote values
  // are not touched.
  defaults_.clear();
  for (auto& [key, value] : defaults) defaults_[key] = DefaultValueText(value);
  return Task::Completed();
}

std::shared_ptr<ResultTask<bool>> InMemoryRemoteConfig::ActivateAsync() {
  auto task = std::make_shared<ResultTask<bool>>();
  bool changed = false;
  if (fetched_) {
    // Compared before the move, which empties the source. The result is true only when the staged
    // values differ from the active ones; fetching the same values again gives false, and so does
    // having nothing staged.
    changed = *fetched_ != active_;
    active_ = std::move(*fetched_);
    // A moved-from optional still holds a value. Without this reset a second activation would
    // replace the active values with whatever the move left behind.
    fetched_.reset();
  }
  task->SucceedWith(changed);
  return task;
}

std::vector<std::string> InMemoryRemoteConfig::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(defaults_.size() + active_.size());
  auto d = defaults_.begin();
  auto a = active_.begin();
  // Merges two key lists that are already sorted, so the result is sorted and has no duplicates:
  // defaults a, c and active b, c give a, b, c.
  while (d != defaults_.end() || a != active_.end()) {
    // The end tests come first because an iterator at the end must not be dereferenced.
    if (a == active_.end() || (d != defaults_.end() && d->first < a->first)) {
      keys.push_back((d++)->first);
    } else if (d == defaults_.end() || a->first < d->first) {
      keys.push_back((a++)->first);
    } else {
      keys.push_back(d->first);
      ++d;
      ++a;
    }
  }
  return keys;
}

ConfigValue InMemoryRemoteConfig::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return ConfigValue(it->second, ValueSource::RemoteValue);
  if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(it->second, ValueSource::DefaultValue);
  return ConfigValue("", ValueSource::StaticValue);
}

void InMemoryRemoteConfig::FetchSucceeded(std::map<std::string, std::string> values) {
  // Replaces an earlier fetch that was never activated; readers see nothing of it until
  // ActivateAsync.
  fetched_ = std::move(values);
  eng::DateTime now = eng::DateTime::UtcNow();
  info_.fetchTime = now;
  info_.throttledEndTime = now;
  info_.lastFetchStatus = LastFetchStatus::Success;
  info_.lastFetchFailureReason = FetchFailureReason::Invalid;
  // Starts the freshness window that FetchAsync checks.
  last_success_utc_ticks_ = now.Ticks();
}

void InMemoryRemoteConfig::FetchFailed(FetchFailureReason reason) {
  // Staged values, active values and the time of the last success are left alone, so a failed
  // fetch neither removes what is being served nor delays the next attempt.
  eng::DateTime now = eng::DateTime::UtcNow();
  info_.fetchTime = now;
  info_.throttledEndTime = now;
  info_.lastFetchStatus = LastFetchStatus::Failure;
  info_.lastFetchFailureReason = reason;
}

// ---- local ----

LocalRemoteConfig::LocalRemoteConfig(std::string folder) : folder_(std::move(folder)) {
  // Goes through the setter so that an address from the environment passes the same check as one
  // set in code.
  if (const char* url = std::getenv("WORDGAME_REMOTE_CONFIG_URL"); url && *url) SetFetchAddress(url);
}

std::string LocalRemoteConfig::path() const {
  return eng::Paths::Join(folder_.empty() ? eng::Paths::persistentDataPath() : folder_, kFileName);
}

bool LocalRemoteConfig::AcceptableAddress(std::string_view url) {
  std::string lower = LowerAscii(url);
  if (lower.rfind("https://", 0) == 0) return lower.size() > 8;
  if (lower.rfind("http://", 0) != 0) return false;
  std::string_view rest = std::string_view(lower).substr(7);
  auto end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  // User information before the last "@" is cut off, so for "localhost@other" the host that gets
  // judged is "other".
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view host = authority;
  if (host.rfind("[::1]", 0) == 0) return true;
  host = host.substr(0, host.find(':'));
  if (host == "localhost") return true;
  // The prefix alone would accept a host name such as "127.other"; the loop below refuses it at
  // the first letter.
  if (host.rfind("127.", 0) != 0) return false;
  for (char c : host)
    if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
  return true;
}

void LocalRemoteConfig::SetFetchAddress(std::string url) {
  // An empty address is allowed and turns web fetching off. A refused one also clears the address
  // set before, instead of leaving it in use.
  if (!url.empty() && !AcceptableAddress(url)) {
    eng::Log::Error("Remote config: the fetch address must use https (plain http only on a loopback host); "
                    "fetching from the local file only");
    fetch_address_.clear();
    return;
  }
  fetch_address_ = std::move(url);
}

std::shared_ptr<Task> LocalRemoteConfig::FetchAsync(eng::TimeSpan cacheExpiration) {
  auto task = std::make_shared<Task>();
  eng::DateTime now = eng::DateTime::UtcNow();
  // With an expiration of 10 minutes a success 4 minutes ago is fresh. With zero, an age of 0 is
  // not below 0, so the fetch is made. Only successes count, so a failure can be retried at once.
  if (last_success_utc_ticks_ && now.Ticks() - *last_success_utc_ticks_ < cacheExpiration.Ticks()) {
    // The last fetch is still fresh: nothing is read again.
    task->Succeed();
    return task;
  }

  std::map<std::string, std::string> fileValues;
  std::string text, error;
  const eng::RegularFileRead read = eng::ReadRegularFile(path(), text, &error);
  // Any result other than these two and Ok goes on with fileValues empty, without a failure.
  if (read == eng::RegularFileRead::NotRegular || read == eng::RegularFileRead::Failed) {
    eng::Log::Error(std::string("Remote config: ") + kFileName + " is ignored: " + error);
    FetchFailed(FetchFailureReason::Error);
    task->Fail(error);
    return task;
  }
  if (read == eng::RegularFileRead::Ok) {
    auto values = ParseRemoteValues(text, &error);
    if (!values) {
      eng::Log::Error(std::string("Remote config: ") + kFileName + " is ignored: " + error);
      FetchFailed(FetchFailureReason::Error);
      task->Fail(error);
      return task;
    }
    fileValues = std::move(*values);
  }

  // The file alone is then the whole answer. If it gave no values, the fetch still succeeds with
  // an empty set, and activating that removes the earlier remote values.
  if (fetch_address_.empty()) {
    FetchSucceeded(std::move(fileValues));
    task->Succeed();
    return task;
  }

  auto request = eng::net::HttpRequest::Get(fetch_address_);
  request->SetTimeout(kFetchTimeoutSeconds);
  // Expires when the last owner of alive_ is gone, which lets the callback notice that the service
  // no longer exists.
  std::weak_ptr<bool> alive = alive_;
  request->OnCompleted([this, alive, request, task, fileValues = std::move(fileValues)]() mutable {
    // Must stay the first step, ahead of any use of `this`. The task is shared, so it can still be
    // failed for whoever waits on it.
    if (alive.expired()) {
      task->Fail("the service is gone");
      return;
    }
    if (request->result() != eng::net::HttpResult::Success) {
      eng::Log::Warning("Remote config: fetch failed: " + request->error());
      FetchFailed(FetchFailureReason::Error);
      task->Fail(request->error());
      return;
    }
    std::string error;
    auto values = ParseRemoteValues(request->text(), &error);
    // A bad answer fails the whole fetch: the file's values are not staged either, and the
    // previous ones stay in use.
    if (!values) {
      eng::Log::Warning("Remote config: the fetched answer is ignored: " + error);
      FetchFailed(FetchFailureReason::Error);
      task->Fail(error);
      return;
    }
    // The file overrides the web: a fetched "level" of 1 and a local one of 5 give 5. Keys found
    // on one side only are kept.
    for (auto& [key, value] : fileValues) (*values)[key] = std::move(value);
    FetchSucceeded(std::move(*values));
    task->Succeed();
  });
  // Sent only after the completion handler is attached, so that the handler is in place whenever
  // the answer comes.
  request->SendWebRequest();
  return task;
}

// ---- fake ----

void FakeRemoteConfig::ReleaseTasks() {
  // The list is taken out first, so an action that leads to another held call adds it to the
  // emptied list, to wait for the next release.
  auto held = std::move(held_);
  held_.clear();
  for (auto& action : held) action();
}

std::shared_ptr<Task> FakeRemoteConfig::SetDefaultsAsync(const DefaultsMap& defaults) {
  ++setDefaultsCalls;
  lastDefaults = defaults;
  auto task = std::make_shared<Task>();
  // The defaults are captured by value because the caller's map may be gone by the time of
  // release. `this` is a plain pointer, so the fake must outlive its held actions.
  auto action = [this, defaults, task] {
    InMemoryRemoteConfig::SetDefaultsAsync(defaults);
    task->Succeed();
  };
  if (hold_) held_.push_back(action);
  else action();
  return task;
}

std::shared_ptr<Task> FakeRemoteConfig::FetchAsync(eng::TimeSpan cacheExpiration) {
  ++fetchCalls;
  lastCacheExpiration = cacheExpiration;
  auto task = std::make_shared<Task>();
  auto action = [this, task] {
    // The outcome and remote_ are read when the action runs, so a test can still change them
    // between a held call and its release.
    switch (fetch_outcome_) {
      case Outcome::Succeed:
        FetchSucceeded(remote_);
        task->Succeed();
        break;
      case Outcome::Fail:
        FetchFailed(FetchFailureReason::Error);
        task->Fail("fetch failed");
        break;
      case Outcome::Cancel:
        // Only the task changes: fetch info, staged values and the time of the last success stay
        // as they were.
        task->Cancel();
        break;
    }
  };
  if (hold_) held_.push_back(action);
  else action();
  return task;
}

std::shared_ptr<ResultTask<bool>> FakeRemoteConfig::ActivateAsync() {
  ++activateCalls;
  auto task = std::make_shared<ResultTask<bool>>();
  auto action = [this, task] {
    // The base version finishes before it returns, so its result can be read at once.
    auto inner = InMemoryRemoteConfig::ActivateAsync();
    task->SucceedWith(inner->Result());
  };
  if (hold_) held_.push_back(action);
  else action();
  return task;
}

std::vector<std::string> FakeRemoteConfig::Keys() const {
  ++keysCalls;
  return InMemoryRemoteConfig::Keys();
}

bool FakeRemoteConfig::HasKey(const std::string& key) const {
  // Shares the counter with Keys(), so keysCalls covers both kinds of lookup.
  ++keysCalls;
  return InMemoryRemoteConfig::HasKey(key);
}

// ---- the service in use ----

std::shared_ptr<RemoteConfigService> RemoteConfig() {
  std::lock_guard lock(g_mutex);
  if (!g_service) g_service = std::make_shared<LocalRemoteConfig>();
  return g_service;
}

void SetRemoteConfig(std::shared_ptr<RemoteConfigService> service) {
  std::lock_guard lock(g_mutex);
  // If this was the last pointer to the old service, its destructor runs under g_mutex and so must
  // not call RemoteConfig().
  g_service = std::move(service);
}

}  // namespace platform::firebase
