/*
 * Forwards module registration to the start-up controller, and wraps a text load as a
 * start/deliver pair for the loader to run.
 */
#include "TolvanPlugins/Packeter/TolvanInitializer.h"

#include "TolvanPlugins/Packeter/TolvanController.h"

void TolvanInitializer::AttachToTolvanInitialization(const std::string& tolvanName,
                                                     std::shared_ptr<TolvanInitializer> initializer) {
  TolvanController::AttachInitialization(tolvanName, std::move(initializer));
}

void TolvanInitParameters::TextAssetLoaderHelper(const std::string& path,
                                                 std::function<void(const std::optional<std::string>&)> callback) const {
  if (!_scriptableObjectLoaderHelper) {
    callback(eng::Resources::LoadText(path));
    return;
  }
  // Both lambdas share this slot because the request exists only once start has run. Deliver then
  // reads it, so deliver must run after the request is done; a null request or asset reaches the
  // callback as an empty optional.
  auto request = std::make_shared<std::shared_ptr<eng::ResourceRequest<std::string>>>();
  TolvanSettingsLoad load;
  load.start = [path, request]() -> eng::AsyncOperationPtr {
    *request = eng::Resources::LoadTextAsync(path);
    return *request;
  };
  load.deliver = [request, callback = std::move(callback)] {
    std::optional<std::string> text;
    if (*request && (*request)->asset) text = *(*request)->asset;
    callback(text);
  };
  _scriptableObjectLoaderHelper(path, _tolvanName, std::move(load));
}
