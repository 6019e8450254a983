#pragma once
// The remote-configuration service of the game (module "Remote Config") and the typed lookup that
// every tuning value is read through.
//
// Start-up, once per run: wait for the suite's dependency check, hand the service the local defaults,
// fetch (cache expiration 12 hours), activate, build the prediction overrides from the "PREDREP" keys,
// fire OnUpdated, report ready. When the suite is not available in this run (the check failed, or
// there is no bootstrap to wait for), the module reports ready on the local defaults alone: every
// read is then answered by the settings asset, and the suite is never called.
//
// GetValue<T>(key) looks, in this order, at the prediction overrides, the local default (for a key the
// service does not know) and the service's value, and converts to T. It never fails towards the
// caller: every failure is a logged warning and T's zero value. Kinds: bool, int32_t, int64_t, float,
// double, std::string, int16_t, int8_t and byte arrays (std::vector<uint8_t>).
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigSettings.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "platform/firebase/remote_config.h"

enum class RCValueSource_ex { StaticValue = 0, RemoteValue = 1, DefaultValue = 2, Error = 3 };

// The service's value source (static 0, remote 1, default 2) as an RCValueSource_ex; others are Error.
RCValueSource_ex convertEnum(int serviceSource);

namespace rc_detail {

using Bytes = std::vector<uint8_t>;

template <class T> struct Kind { static constexpr const char* name = "Object"; static constexpr bool supported = false; };
template <> struct Kind<bool> { static constexpr const char* name = "Boolean"; static constexpr bool supported = true; };
template <> struct Kind<int8_t> { static constexpr const char* name = "SByte"; static constexpr bool supported = true; };
template <> struct Kind<int16_t> { static constexpr const char* name = "Int16"; static constexpr bool supported = true; };
template <> struct Kind<int32_t> { static constexpr const char* name = "Int32"; static constexpr bool supported = true; };
template <> struct Kind<int64_t> { static constexpr const char* name = "Int64"; static constexpr bool supported = true; };
template <> struct Kind<float> { static constexpr const char* name = "Single"; static constexpr bool supported = true; };
template <> struct Kind<double> { static constexpr const char* name = "Double"; static constexpr bool supported = true; };
template <> struct Kind<std::string> { static constexpr const char* name = "String"; static constexpr bool supported = true; };
template <> struct Kind<Bytes> { static constexpr const char* name = "Byte[]"; static constexpr bool supported = true; };

using platform::firebase::ReadFailure;

// The device's number format is the invariant one on this platform.
platform::firebase::Reading<int64_t> ParseInteger(std::string_view text);
platform::firebase::Reading<int32_t> ParseInt32(std::string_view text);
platform::firebase::Reading<double> ParseFloatStyle(std::string_view text);
// A number's text as the general conversion writes it (shortest form that reads back the same).
std::string NumberText(double value);

// Every failed read of the typed lookup passes one of these warnings; FailureCount() counts them, so a
// caller that must not take a failure's zero value for a real one (the bounded numbers) can tell.
int FailureCount();
// While alive, the lookup's failures are counted but not logged, nor are its notes on a default's
// type: a caller that refuses such a read reports it once, in its own words.
class QuietReads {
 public:
  QuietReads();
  ~QuietReads();
  QuietReads(const QuietReads&) = delete;
  QuietReads& operator=(const QuietReads&) = delete;

 private:
  bool previous_;
};

void WarnFormat(const std::string& key, const char* kind);
void WarnOther(const std::string& key, const char* kind);
void WarnFailure(ReadFailure failure, const std::string& key, const char* kind);
void WarnUnsupported(const char* kind);
void WarnNotFound(const std::string& key);
void WarnCouldNotTransform(const std::string& key);
void WarnDefaultType(const std::string& key, const char* kind, const char* ending);

// A number as a float kind: nothing for NaN, infinities and values beyond the kind's range.
template <class F>
std::optional<F> ToFloatKind(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<F>::max())) return std::nullopt;
  return static_cast<F>(value);
}

// Banker's rounding to an integer kind, with its range check.
template <class I>
std::optional<I> RoundToInteger(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double r = std::nearbyint(value);
  if (r < static_cast<double>(std::numeric_limits<I>::min()) || r > static_cast<double>(std::numeric_limits<I>::max()))
    return std::nullopt;
  if constexpr (std::is_same_v<I, int64_t>) {
    if (r >= 9223372036854775808.0) return std::nullopt;
  }
  return static_cast<I>(r);
}

template <class I>
std::optional<I> IntegerFromInt64(int64_t v) {
  if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) return std::nullopt;
  return static_cast<I>(v);
}

// The general conversion of a JSON value (as the JSON reader gives it) to a number kind.
template <class T>
std::optional<T> ConvertNumber(const nlohmann::json& value) {
  if (value.is_boolean()) return static_cast<T>(value.get<bool>() ? 1 : 0);
  if (value.is_null()) return static_cast<T>(0);
  if constexpr (std::is_floating_point_v<T>) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return static_cast<T>(value.get<int64_t>());
    if (value.is_number_unsigned()) return static_cast<T>(value.get<uint64_t>());
    if (value.is_number_float()) return ToFloatKind<T>(value.get<double>());
    if (value.is_string()) {
      auto r = ParseFloatStyle(value.get<std::string>());
      if (!r) return std::nullopt;
      return ToFloatKind<T>(*r.value);
    }
    return std::nullopt;
  } else {
    if (value.is_number_unsigned()) {
      uint64_t u = value.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return IntegerFromInt64<T>(static_cast<int64_t>(u));
    }
    if (value.is_number_integer()) return IntegerFromInt64<T>(value.get<int64_t>());
    if (value.is_number_float()) return RoundToInteger<T>(value.get<double>());
    if (value.is_string()) {
      auto r = ParseInteger(value.get<std::string>());
      if (!r) return std::nullopt;
      return IntegerFromInt64<T>(*r.value);
    }
    return std::nullopt;
  }
}

}  // namespace rc_detail

class RemoteConfigManager_Template : public eng::Behaviour {
 public:
  using Bytes = rc_detail::Bytes;
  static constexpr int64_t kCacheExpirationHours = 12;
  // How long the module waits for the suite's check before it goes on with the local defaults, when
  // nothing tells it the check has ended.
  static inline float MaxWaitForDependenciesSeconds = 10.0f;

  // ---- state of the run ----
  static bool isRemoteConfigInitialized;
  static bool firstUpdate;
  static bool UpToDate;
  static bool tried;
  static std::shared_ptr<RemoteConfigSettings> mySettings;
  static eng::Signal<> OnUpdated;
  static std::optional<std::map<std::string, nlohmann::json>> Predictions_Replacemens;
  // True once the module went on without the suite (its values are the local defaults).
  static bool usingLocalDefaultsOnly;

  std::function<void()> firstInitCallback;

  // ---- module ----
  virtual void Initialize(std::shared_ptr<RemoteConfigSettings> so, std::function<void()> Callback);
  void OnDisable() override;
  virtual std::string PREDICTION_PREFIX() const = 0;

  // The bootstrap's DependenciesValid.
  static bool DependencyChecked();

  // ---- the service, as this module sees it ----
  // The service's value for the key, unconverted (an empty static value while the suite is unusable).
  static platform::firebase::ConfigValue GetValue(const std::string& id);
  static bool KeyExists(const std::string& id);
  static std::vector<std::string> GetAllKeys();
  static void DebugConfigInfo();
  static platform::firebase::DefaultsMap GetDefaults(const RemoteConfigSettings* settings);

  // ---- the typed lookup ----
  template <class T>
  static T GetValue(const std::string& id);
  template <class T>
  static T GetValue(const std::string& id, RCValueSource_ex& source);
  // The try form: false before start-up has completed and for a key the service does not know (both
  // logged); for a known key the value is filled by the lookup and the answer is true.
  template <class T>
  static bool TryGetValue(const std::string& id, T& value);

  template <class T>
  static T TransformData(const platform::firebase::ConfigValue& data, bool error, RCValueSource_ex source,
                         rc_detail::ReadFailure earlierFailure, const std::string& key);
  template <class T>
  static T TransformData_Object(const nlohmann::json& value, const std::string& key);

  // Clears the run's state (the reset registry).
  static void ResetStatics();

 protected:
  void InitializeRemoteConfig();
  void UpdateValues() { firstUpdate = true; }
  void SetUpPredictions();

 private:
  void AfterDefaults();
  void Completion();
  void CompleteOnLocalDefaults(const std::string& why);
  eng::Routine WaitFetch(std::shared_ptr<platform::firebase::Task> fetch);
  eng::Routine WatchDependencies();
  static bool ServiceUsable();
  static bool BootstrapGaveUp(std::string* why);
  // Loads the asset when none is stored; false when there is still none.
  static bool EnsureSettings(const std::string& key);
  template <class T>
  static std::optional<T> LocalDefault(const std::string& key, const RC_DefaultsValue& def, RCValueSource_ex& source);

  int update_values_id_ = 0;
  int dependencies_valid_id_ = 0;
  bool waiting_for_dependencies_ = false;
  bool started_ = false;
};

// ---- templates ----

template <class T>
T RemoteConfigManager_Template::GetValue(const std::string& id) {
  RCValueSource_ex source;
  return GetValue<T>(id, source);
}

template <class T>
std::optional<T> RemoteConfigManager_Template::LocalDefault(const std::string& key, const RC_DefaultsValue& def,
                                                            RCValueSource_ex& source) {
  using K = rc_detail::Kind<T>;
  if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
    if (def.Type != RC_DefaultsValueTypes::Int)
      rc_detail::WarnDefaultType(key, K::name, " but defaults for this Variable are Set in INT type");
    source = RCValueSource_ex::DefaultValue;
    auto r = rc_detail::ParseInt32(def.StringValue);
    if (!r) return std::nullopt;
    return static_cast<T>(*r.value);
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    if (def.Type != RC_DefaultsValueTypes::Float && def.Type != RC_DefaultsValueTypes::Int)
      rc_detail::WarnDefaultType(key, K::name, " but defaults for this Variable are Set in INT type");
    source = RCValueSource_ex::DefaultValue;
    auto r = rc_detail::ParseFloatStyle(def.StringValue);
    if (!r) return std::nullopt;
    return rc_detail::ToFloatKind<T>(*r.value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (def.Type != RC_DefaultsValueTypes::String)
      rc_detail::WarnDefaultType(key, K::name, " but defaults for this Variable are Set in STRING type");
    source = RCValueSource_ex::DefaultValue;
    return def.StringValue;
  } else {
    return std::nullopt;  // no local default for this kind
  }
}

template <class T>
T RemoteConfigManager_Template::GetValue(const std::string& id, RCValueSource_ex& source) {
  source = RCValueSource_ex::Error;
  // 1. A prediction override answers alone, whatever its conversion gives.
  if (Predictions_Replacemens) {
    auto it = Predictions_Replacemens->find(id);
    if (it != Predictions_Replacemens->end()) return TransformData_Object<T>(it->second, id);
  }
  // 2. The local default, for a key the service does not know.
  if (!KeyExists(id)) {
    if (!EnsureSettings(id)) return T{};
    auto it = mySettings->DefaultsDictionary.find(id);
    if (it != mySettings->DefaultsDictionary.end()) {
      if (auto value = LocalDefault<T>(id, it->second, source)) return *value;
    }
  }
  // 3. The service's value.
  if (KeyExists(id)) return TransformData<T>(GetValue(id), false, source, rc_detail::ReadFailure::None, id);
  rc_detail::WarnNotFound(id);
  return T{};
}

template <class T>
bool RemoteConfigManager_Template::TryGetValue(const std::string& id, T& value) {
  value = T{};
  if (!isRemoteConfigInitialized) {
    Trace::LogWarning("RemoteConfig Error! Firebase Not Initialized");
    return false;
  }
  if (!KeyExists(id)) {
    Trace::LogWarning("RemoteConfig Error! " + id + " Cannot be found on the RemoteConfig");
    return false;
  }
  value = GetValue<T>(id);
  return true;
}

template <class T>
T RemoteConfigManager_Template::TransformData(const platform::firebase::ConfigValue& data, bool error,
                                              RCValueSource_ex /*source*/, rc_detail::ReadFailure earlierFailure,
                                              const std::string& key) {
  using namespace rc_detail;
  using K = Kind<T>;
  const std::string& text = data.StringValue();
  if constexpr (std::is_same_v<T, bool>) {
    std::string lower;
    for (char c : text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == "true" || text == "1") return true;
    if (lower == "false" || text == "0" || text.empty()) return false;
    auto r = data.BooleanValue();
    if (r) return *r.value;
    WarnFailure(r.failure, key, K::name);
    return false;
  } else if constexpr (std::is_same_v<T, Bytes>) {
    return data.ByteArrayValue();
  } else if constexpr (std::is_same_v<T, double>) {
    auto r = data.DoubleValue();
    if (r) return *r.value;
    auto again = ParseFloatStyle(text);
    if (again) return *again.value;
    WarnFailure(r.failure, key, K::name);
    return 0.0;
  } else if constexpr (std::is_same_v<T, float>) {
    auto r = ParseFloatStyle(text);
    if (r) {
      if (auto f = ToFloatKind<float>(*r.value)) return *f;
    }
    WarnOther(key, K::name);
    return 0.0f;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    auto r = data.LongValue();
    if (r) return *r.value;
    auto again = ParseInteger(text);
    if (again) return *again.value;
    WarnFailure(r.failure, key, K::name);
    return 0;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return text;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    auto r = data.LongValue();
    if (r) return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*r.value)));
    auto again = ParseInt32(text);
    if (again) return *again.value;
    WarnFailure(r.failure, key, K::name);
    return 0;
  } else {
    if (error) WarnFailure(earlierFailure, key, K::name);
    else WarnUnsupported(K::name);
    return T{};
  }
}

template <class T>
T RemoteConfigManager_Template::TransformData_Object(const nlohmann::json& value, const std::string& key) {
  using namespace rc_detail;
  // 1. Already of the requested kind.
  if constexpr (std::is_same_v<T, bool>) {
    if (value.is_boolean()) return value.get<bool>();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
  } else if constexpr (std::is_same_v<T, double>) {
    if (value.is_number_float() && std::isfinite(value.get<double>())) return value.get<double>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return std::string();
  }
  // 2. The general conversion.
  if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float> || std::is_same_v<T, int64_t> ||
                std::is_same_v<T, int32_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, int8_t>) {
    if (auto converted = ConvertNumber<T>(value)) return *converted;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (value.is_boolean()) return std::string(value.get<bool>() ? "True" : "False");
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number_float()) return NumberText(value.get<double>());
  } else if constexpr (std::is_same_v<T, bool>) {
    // 3. To a boolean.
    if (value.is_null()) return false;
    if (value.is_number_integer() || value.is_number_unsigned()) return value.get<int64_t>() != 0;
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_string()) {
      std::string lower;
      for (char c : value.get<std::string>()) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      std::string_view trimmed = lower;
      while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
      if (trimmed == "true") return true;
      if (trimmed == "false") return false;
    }
  }
  // 4. Nothing fits.
  WarnCouldNotTransform(key);
  return T{};
}
