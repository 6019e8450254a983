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
  if (!parameters._scriptableObjectLoaderHelper) {
    finish(eng::Resources::LoadText(AccentsDictionary::pathFromResources));
    return;
  }
  auto request = std::make_shared<std::shared_ptr<eng::ResourceRequest<std::string>>>();
  TolvanSettingsLoad load;
  load.start = [request]() -> eng::AsyncOperationPtr {
    *request = eng::Resources::LoadTextAsync(AccentsDictionary::pathFromResources);
    return *request;
  };
  load.deliver = [request, finish] {
    std::optional<std::string> text;
    if (*request && (*request)->asset) text = *(*request)->asset;
    finish(text);
  };
  parameters._scriptableObjectLoaderHelper(AccentsDictionary::pathFromResources, parameters._tolvanName, std::move(load));
}
