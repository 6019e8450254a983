#pragma once
// The base of every module's initializer, and what a module receives when it is started.
//
// A module brings one initializer class:
//
//   class BasicToolsInitializer : public TolvanInitializer {
//    public:
//     static inline const std::string Name = "Basic Tools";
//     static inline const bool isRequiredTolvan = false;
//     static inline const std::string ScriptingSymbol = "TOLVAN";
//     static inline const TolvanNameList Dependencies = MakeNames({});
//     static void AttachToInitialization() { AttachIfPlaying<BasicToolsInitializer>(); }
//     std::shared_ptr<TolvanLinker> Link() override;
//     void Initialize(TolvanInitParameters parameters) override;  // calls parameters.Callback() when ready
//   };
//
// and app::RegisterModules() calls its AttachToInitialization() before the first scene loads.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TolvanPlugins/Packeter/TolvanLinker.h"
#include "engine/core/engine.h"
#include "engine/core/record.h"
#include "engine/core/resources.h"

namespace eng {
class GameObject;
}

// One settings-asset load as the start-up controller runs it: `start` begins the asynchronous
// request; once it is done, `deliver` hands the asset (or null) to the module's callback.
struct TolvanSettingsLoad {
  std::function<eng::AsyncOperationPtr()> start;
  std::function<void()> deliver;
};

// (resource path, module name, the load)
using TolvanSettingsLoader = std::function<void(const std::string&, const std::string&, TolvanSettingsLoad)>;

struct TolvanInitParameters {
  // The controller's shared scene object; module managers are added to it and live for the run.
  eng::GameObject* gameObject = nullptr;
  // The one-shot ready report: only the first call counts. May be empty.
  std::function<void()> Callback;
  TolvanSettingsLoader _scriptableObjectLoaderHelper;
  std::string _tolvanName;

  // Loads the settings asset at `path` in a later frame and passes it (null when missing or
  // malformed) to `callback`, on the main thread. Does nothing without a loader.
  template <eng::Record T>
  void ScriptableObjectLoaderHelper(const std::string& path, std::function<void(std::shared_ptr<T>)> callback) const;

  // Loads the text asset at `path` and passes its text (empty when missing) to `callback`: through
  // the loader in a later frame, or at once when there is no loader.
  void TextAssetLoaderHelper(const std::string& path,
                             std::function<void(const std::optional<std::string>&)> callback) const;
};

class TolvanInitializer {
 public:
  virtual ~TolvanInitializer() = default;

  // A new link holding the module's code defaults.
  virtual std::shared_ptr<TolvanLinker> Link() = 0;
  // Starts the module; it reports ready through parameters.Callback, now or later.
  virtual void Initialize(TolvanInitParameters parameters) = 0;

  // Registers an initializer under a module name with the start-up controller.
  static void AttachToTolvanInitialization(const std::string& tolvanName, std::shared_ptr<TolvanInitializer> initializer);

 protected:
  // The body of every registration hook: while the application plays, register one new I.
  template <class I>
  static void AttachIfPlaying() {
    if (eng::Application::isPlaying()) AttachToTolvanInitialization(I::Name, std::make_shared<I>());
  }
};

template <eng::Record T>
void TolvanInitParameters::ScriptableObjectLoaderHelper(const std::string& path,
                                                        std::function<void(std::shared_ptr<T>)> callback) const {
  if (!_scriptableObjectLoaderHelper) return;
  auto request = std::make_shared<std::shared_ptr<eng::ResourceRequest<T>>>();
  TolvanSettingsLoad load;
  load.start = [path, request]() -> eng::AsyncOperationPtr {
    *request = eng::Resources::LoadAsync<T>(path);
    return *request;
  };
  if (callback) {
    load.deliver = [callback = std::move(callback), request] {
      callback(*request ? (*request)->asset : nullptr);
    };
  }
  _scriptableObjectLoaderHelper(path, _tolvanName, std::move(load));
}
