// Remote-configuration values: the file or endpoint answer of key -> value, the typed conversions of a
// service text and of an override, the numeric keys within their ranges, the JSON records (over their
// shipped defaults), and the level order text.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "TolvanPlugins/Analytics_SessionAnalytics/AnalyticsSessionRCSettings.h"
#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystemRCData.h"
#include "TolvanPlugins/TolvanSplash/TolvanSplashRC.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationRCData.h"
#include "engine/core/json_limits.h"
#include "platform/firebase/remote_config.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using RC = RemoteConfigManager;

template <class... T>
void ConvertServiceText(const platform::firebase::ConfigValue& value) {
  (RC::TransformData<T>(value, false, RCValueSource_ex::Error, rc_detail::ReadFailure::None, "FUZZ"), ...);
}

template <class... T>
void ConvertOverride(const nlohmann::json& value) {
  (RC::TransformData_Object<T>(value, "FUZZ"), ...);
}

template <class R>
void ReadRecord(const std::string& text, const std::string& key = R::RC_KEY) {
  R record;
  eng::FromJson(text, record);
  eng::ToJson(record);
  if (auto shipped = RC::ReadRecord<R>(key, text)) eng::ToJson(*shipped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  static const bool wired = [] {
    auto settings = std::make_shared<RemoteConfigSettings>();
    settings->DefaultsDictionary["HINT_COST"] = {RC_DefaultsValueTypes::Int, 50, 0, "50"};
    settings->DefaultsDictionary[TolvanSplashRC::RC_KEY] = {RC_DefaultsValueTypes::String, 0, 0,
                                                            R"({"splashMode":1,"endSplashAnim":{"time":1.0}})"};
    RC::mySettings = settings;
    return true;
  }();
  (void)wired;
  const std::string text(fuzzing::Text(data, size));
  ConvertServiceText<bool, int32_t, int64_t, float, double, std::string, RC::Bytes, int16_t>(
      platform::firebase::ConfigValue(text, platform::firebase::ValueSource::RemoteValue));

  // The answer of the file or the endpoint: whatever it keeps can be written back as text.
  if (auto values = platform::firebase::ParseRemoteValues(text, nullptr)) {
    for (auto& [key, value] : *values) ReadRecord<TolvanSplashRC>(value);
  }

  if (auto parsed = eng::ParseJsonWithin(text, nullptr)) {
    ConvertOverride<bool, int32_t, int64_t, float, double, std::string, int16_t, int8_t>(*parsed);
    RC::Predictions_Replacemens.emplace();
    (*RC::Predictions_Replacemens)["HINT_COST"] = *parsed;
    const int32_t cost = RC::HINT_COST();
    fuzzing::Require(cost >= 0, "an economy amount is never negative");
    // Every numeric key answers within its range, whatever the value.
    for (const auto& range : RC::NumberRanges()) {
      (*RC::Predictions_Replacemens)[range.key] = *parsed;
      const double value = range.fractional ? RC::BoundedFloat(range.key) : RC::BoundedInt(range.key);
      fuzzing::Require(value >= range.min && value <= range.max, "a numeric key answers within its range");
    }
    RC::Predictions_Replacemens.reset();
  }

  ReadRecord<TimeSystemRCData>(text);
  ReadRecord<AnalyticsSessionRCSettings>(text);
  ReadRecord<TolvanSplashRC>(text);
  ReadRecord<LocalizationRCData>(text, "LOCALIZATION");
  ReorderDic::GenerateList(text);
  return 0;
}
