#include "TolvanPlugins/AccentsDictionary/AccentsInitializer.h"

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

void AccentsInitializer::Initialize(TolvanInitParameters parameters) {
  auto ready = parameters.Callback;
  auto finish = [ready](const std::optional<std::string>& text) {
    std::shared_ptr<AccentsSettings> settings;
    if (text) {
      std::string error;
      settings = AccentsSettings::FromJson(*text, &error);
      if (!settings) eng::Log::Error("AccentsDictionary: asset mal formado: " + error);
    } else {
      eng::Log::Error(std::string("AccentsDictionary: no se encuentra el asset ") + AccentsDictionary::pathFromResources);
    }
    AccentsDictionary::InitAccents(settings);
    if (ready) ready();
  };
  parameters.TextAssetLoaderHelper(AccentsDictionary::pathFromResources, finish);
}
