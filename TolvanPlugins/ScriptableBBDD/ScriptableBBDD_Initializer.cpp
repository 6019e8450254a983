#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD_Initializer.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/resources.h"

void ScriptableBBDD_Initializer::Initialize(TolvanInitParameters parameters) {
  NO_DBREADER::SetHiddenWordMinLengthSource(
      [] { return RemoteConfigManager::HIDDEN_WORD_MIN_LENGTH(); });

  auto ready = parameters.Callback;
  auto finish = [ready](const std::optional<std::string>& text) {
    std::shared_ptr<ScriptableBBDD> bbdd;
    if (text) {
      bbdd = BBDDManager::LoadFromText(*text);
    } else {
      Trace::LogErrorAndConsole(std::string("BBDD: no se encuentra el asset ") + BBDDManager::prefsPathFromResources);
    }
    BBDDManager::Initialize(bbdd);
    if (ready) ready();
  };
  parameters.TextAssetLoaderHelper(BBDDManager::prefsPathFromResources, finish);
}
