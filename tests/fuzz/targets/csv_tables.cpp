// The string tables: the comma-separated text form of the shipped tables and the remote override
// ("LOCALIZATION"'s "localizationData" object), and their merge.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "TolvanPlugins/ValkoLocalization/LoadCSVLoader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  const std::string_view text = fuzzing::Text(data, size);
  auto [table, languages] = LoadCSVLoader::ParseCSV(text);
  fuzzing::Require((table == nullptr) == (languages == nullptr), "a table comes with its languages");

  LocalizationRCData remote;
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_discarded()) {
    remote.SetDictionary(parsed.is_object() && parsed.contains("localizationData") ? parsed["localizationData"] : parsed);
  }
  auto [overrides, overrideLanguages] = LoadCSVLoader::ParseOverride(remote.ExtraKeysDic());
  auto merged = LoadCSVLoader::MergeLocalizationDict(overrides, {table});
  fuzzing::Require(merged != nullptr, "a merge is always a table");
  if (table) fuzzing::Require(merged->size() >= table->size(), "the merge keeps every key");
  LoadCSVLoader::MergeAvalaibleLanguage(overrideLanguages, {languages});
  return 0;
}
