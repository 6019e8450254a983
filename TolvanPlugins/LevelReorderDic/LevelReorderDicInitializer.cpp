#include "TolvanPlugins/LevelReorderDic/LevelReorderDicInitializer.h"

#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"

void LevelReorderDicInitializer::Initialize(TolvanInitParameters parameters) {
  ReorderDic::SetRemoteSource(
      {[](const std::string& key) -> std::optional<std::string> {
         return RemoteConfigManager_Template::GetValue<std::string>(key);
       },
       [](std::function<void()> listener) { RemoteConfigManager_Template::OnUpdated.Add(std::move(listener)); },
       [](const std::string& key) -> std::optional<std::string> {
         const auto& settings = RemoteConfigManager_Template::mySettings;
         if (!settings) return std::nullopt;
         auto it = settings->DefaultsDictionary.find(key);
         if (it == settings->DefaultsDictionary.end()) return std::nullopt;
         return it->second.StringValue;
       },
       [](int32_t puzzleID, const std::string& language) { return NO_DBREADER::KnowsPuzzle(puzzleID, language); }});
  ReorderDic::Initialize();
  if (parameters.Callback) parameters.Callback();
}
