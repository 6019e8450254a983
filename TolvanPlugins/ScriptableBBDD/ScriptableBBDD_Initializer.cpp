#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD_Initializer.h"

#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/resources.h"

void ScriptableBBDD_Initializer::Initialize(TolvanInitParameters parameters) {
  NO_DBREADER::SetHiddenWordMinLengthSource(
      [] { return RemoteConfigManager_Template::GetValue<int32_t>("HIDDEN_WORD_MIN_LENGTH"); });

  auto ready = parameters.Callback;
  auto finish = [ready](const std::optional<std::string>& text) {
    std::shared_ptr<ScriptableBBDD> bbdd;
    if (text) {
      bbdd = BBDDManager::LoadFromText(*text);
    } else {
      eng::Log::Error(std::string("BBDD: no se encuentra el asset ") + BBDDManager::prefsPathFromResources);
    }
    BBDDManager::Initialize(bbdd);
    if (ready) ready();
  };
  if (!parameters._scriptableObjectLoaderHelper) {
    finish(eng::Resources::LoadText(BBDDManager::prefsPathFromResources));
    return;
  }
  // The database is a text asset: it goes through the start-up loader like any settings asset.
  auto request = std::make_shared<std::shared_ptr<eng::ResourceRequest<std::string>>>();
  TolvanSettingsLoad load;
  load.start = [request]() -> eng::AsyncOperationPtr {
    *request = eng::Resources::LoadTextAsync(BBDDManager::prefsPathFromResources);
    return *request;
  };
  load.deliver = [request, finish] {
    std::optional<std::string> text;
    if (*request && (*request)->asset) text = *(*request)->asset;
    finish(text);
  };
  parameters._scriptableObjectLoaderHelper(BBDDManager::prefsPathFromResources, parameters._tolvanName, std::move(load));
}
