#include "TolvanPlugins/LevelReorderDic/LevelReorderDicInitializer.h"

#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"

void LevelReorderDicInitializer::Initialize(TolvanInitParameters parameters) {
  ReorderDic::SetRemoteSource(
      {[](const std::string& key) -> std::optional<std::string> {
         return RemoteConfigManager_Template::GetValue<std::string>(key);
       },
       [](std::function<void()> listener) { RemoteConfigManager_Template::OnUpdated.Add(std::move(listener)); }});
  ReorderDic::Initialize();
  if (parameters.Callback) parameters.Callback();
}
