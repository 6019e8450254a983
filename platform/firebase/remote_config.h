#pragma once
// The suite's remote configuration: defaults, fetch with a cache expiration, activation, the key set,
// each value's text and readings with its source, and the fetch information.
//
// Values are texts. The service knows a key once it has a default or an activated value for it; the
// key set is sorted by key (ordinal). A key it does not know reads as the empty text, source Static.
//
// The desktop implementation (LocalRemoteConfig) fetches, on every FetchAsync whose cache has expired:
//   - the file "remote_config.json" in the persistent data folder, when it is there: a JSON object of
//     key -> value. A text is the value as it stands; a number or a boolean is its JSON text; an object
//     or a list is its compact JSON text (so a record can be written as a plain JSON object); null is
//     the empty text. This is how a player or a test changes tuning values without a new build.
//   - when a fetch address is set (SetFetchAddress, or the environment variable
//     WORDGAME_REMOTE_CONFIG_URL), an HTTPS endpoint that answers an object of the same shape. Plain
//     http:// is accepted only for a loopback host (127.0.0.0/8, localhost, [::1]), for tests.
// Values of the file win over those of the endpoint. A malformed file or a failed request makes the
// fetch fail (status Failure, reason Error) and keeps nothing of that fetch. Activation makes the last
// successful fetch the active values. Nothing is kept between runs.
//
// The scriptable fake (FakeRemoteConfig) holds the values a test gives it and ends tasks at once or
// when told to, with the outcome the test picks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/datetime.h"
#include "platform/firebase/task.h"

namespace platform::firebase {

enum class ValueSource { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

const char* ValueSourceName(ValueSource source);
const char* LastFetchStatusName(LastFetchStatus status);
const char* FetchFailureReasonName(FetchFailureReason reason);

// Why a reading of a value failed: its text has no form of that kind (Format), or the number does not
// fit the kind (Overflow).
enum class ReadFailure { None = 0, Format = 1, Overflow = 2 };

template <class T>
struct Reading {
  std::optional<T> value;
  ReadFailure failure = ReadFailure::None;
  explicit operator bool() const { return value.has_value(); }
};

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  const std::string& StringValue() const { return text_; }
  ValueSource Source() const { return source_; }
  // The whole text, in any letter case: 1, true, t, yes, y, on -> true; 0, false, f, no, n, off or
  // nothing -> false; anything else a Format failure.
  Reading<bool> BooleanValue() const;
  // The text as a whole number in the invariant format (blanks around it and a sign allowed).
  Reading<int64_t> LongValue() const;
  // The text as a finite number in the invariant format (blanks around it, sign, decimal point,
  // exponent); NaN and infinities are Format failures, a number beyond the double range Overflow.
  Reading<double> DoubleValue() const;
  // The UTF-8 bytes of the text.
  std::vector<uint8_t> ByteArrayValue() const;

 private:
  std::string text_;
  ValueSource source_ = ValueSource::StaticValue;
};

struct ConfigInfo {
  eng::DateTime fetchTime;  // UTC; MinValue before any fetch
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  eng::DateTime throttledEndTime;  // UTC; a new fetch is not throttled after it
};

// A default handed to SetDefaultsAsync: a 32-bit integer, a 32-bit float or a text.
using DefaultValue = std::variant<int32_t, float, std::string>;
using DefaultsMap = std::vector<std::pair<std::string, DefaultValue>>;

// The text the service keeps for a default (a float in its shortest form that reads back the same).
std::string DefaultValueText(const DefaultValue& value);

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual std::shared_ptr<Task> SetDefaultsAsync(const DefaultsMap& defaults) = 0;
  virtual std::shared_ptr<Task> FetchAsync(eng::TimeSpan cacheExpiration) = 0;
  // Result: whether the active values changed.
  virtual std::shared_ptr<ResultTask<bool>> ActivateAsync() = 0;
  virtual std::vector<std::string> Keys() const = 0;
  // Whether the key set holds the key, without copying the set (every typed read asks).
  virtual bool HasKey(const std::string& key) const = 0;
  virtual ConfigValue GetValue(const std::string& key) const = 0;
  virtual ConfigInfo Info() const = 0;
};

// Defaults, fetched and active values kept in memory; the fetch itself is the subclass's.
class InMemoryRemoteConfig : public RemoteConfigService {
 public:
  std::shared_ptr<Task> SetDefaultsAsync(const DefaultsMap& defaults) override;
  std::shared_ptr<ResultTask<bool>> ActivateAsync() override;
  std::vector<std::string> Keys() const override;
  bool HasKey(const std::string& key) const override { return active_.count(key) || defaults_.count(key); }
  ConfigValue GetValue(const std::string& key) const override;
  ConfigInfo Info() const override { return info_; }

 protected:
  // A fetch that ended: its values become the ones the next activation applies.
  void FetchSucceeded(std::map<std::string, std::string> values);
  void FetchFailed(FetchFailureReason reason);

  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> active_;
  std::optional<std::map<std::string, std::string>> fetched_;
  ConfigInfo info_;
  std::optional<int64_t> last_success_utc_ticks_;
};

// The service's number readings, for other readers of remote texts.
Reading<int64_t> ParseInvariantInteger(std::string_view text);
Reading<double> ParseInvariantDouble(std::string_view text);

// Reads an object of key -> value into texts (the rules at the top of this file). Nothing for text
// that is not a JSON object; `error` says why.
std::optional<std::map<std::string, std::string>> ParseRemoteValues(std::string_view json, std::string* error);

class LocalRemoteConfig : public InMemoryRemoteConfig {
 public:
  static constexpr const char* kFileName = "remote_config.json";
  static constexpr double kFetchTimeoutSeconds = 15;

  // `folder` empty: the persistent data folder at the time of each fetch. The fetch address starts
  // from WORDGAME_REMOTE_CONFIG_URL.
  explicit LocalRemoteConfig(std::string folder = {});

  std::shared_ptr<Task> FetchAsync(eng::TimeSpan cacheExpiration) override;

  // "" turns the endpoint off. An address that is neither https:// nor http:// on a loopback host is
  // refused (logged) and leaves the endpoint off.
  void SetFetchAddress(std::string url);
  const std::string& fetchAddress() const { return fetch_address_; }
  std::string path() const;

  // Whether an address may serve tuning values.
  static bool AcceptableAddress(std::string_view url);

 private:
  std::string folder_;
  std::string fetch_address_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers arriving after destruction are dropped
};

class FakeRemoteConfig : public InMemoryRemoteConfig {
 public:
  enum class Outcome { Succeed, Fail, Cancel };

  // Values the next successful fetch brings.
  void SetRemoteValues(std::map<std::string, std::string> values) { remote_ = std::move(values); }
  void SetRemoteValue(const std::string& key, std::string value) { remote_[key] = std::move(value); }
  void SetFetchOutcome(Outcome outcome) { fetch_outcome_ = outcome; }
  // Held: tasks stay running until ReleaseTasks(); otherwise they end inside the call.
  void SetHoldTasks(bool hold) { hold_ = hold; }
  void ReleaseTasks();

  std::shared_ptr<Task> SetDefaultsAsync(const DefaultsMap& defaults) override;
  std::shared_ptr<Task> FetchAsync(eng::TimeSpan cacheExpiration) override;
  std::shared_ptr<ResultTask<bool>> ActivateAsync() override;
  std::vector<std::string> Keys() const override;
  bool HasKey(const std::string& key) const override;

  int setDefaultsCalls = 0, fetchCalls = 0, activateCalls = 0;
  mutable int keysCalls = 0;
  eng::TimeSpan lastCacheExpiration;
  DefaultsMap lastDefaults;

 private:
  std::map<std::string, std::string> remote_;
  Outcome fetch_outcome_ = Outcome::Succeed;
  bool hold_ = false;
  std::vector<std::function<void()>> held_;
};

// The service in use (the local one unless a test set another); the reset registry restores it.
std::shared_ptr<RemoteConfigService> RemoteConfig();
void SetRemoteConfig(std::shared_ptr<RemoteConfigService> service);

}  // namespace platform::firebase
