// The level database text, and the level queries over it.
#include <cstdint>
#include <memory>
#include <string>

#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  static const bool wired = [] {
    NO_DBREADER::SetLanguageSource([] { return std::string("EN"); });
    NO_DBREADER::SetHiddenWordMinLengthSource([] { return 3; });
    ReorderDic::SetRemoteSource({[](const std::string& key) -> std::optional<std::string> {
                                   if (key == "LEVEL_ORDER_EN_1") return "11,12,13";
                                   return std::nullopt;
                                 },
                                 nullptr});
    return true;
  }();
  (void)wired;
  std::string error;
  std::shared_ptr<ScriptableBBDD> bbdd = BBDDFormat::Parse(fuzzing::Text(data, size), &error);
  if (!bbdd) {
    fuzzing::Require(!error.empty(), "a refused text says why");
    return 0;
  }
  // What is written can be read again, with the same text.
  std::string written = BBDDFormat::Write(*bbdd, &error);
  if (!written.empty()) {
    auto again = BBDDFormat::Parse(written, &error);
    fuzzing::Require(again != nullptr, "a written database reads again");
    fuzzing::Require(BBDDFormat::Write(*again) == written, "a written database reads back the same");
  }
  BBDDManager::Initialize(bbdd);
  for (int level = 1; level <= 3; ++level) {
    if (auto p = NO_DBREADER::GetLevelParameters(level)) (void)p->WordsToFind();
  }
  NO_DBREADER::IsHidden("tea");
  NO_DBREADER::IsHidden("");
  BBDDManager::Initialize(nullptr);
  return 0;
}
