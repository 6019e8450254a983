#pragma once
// Test modules for the start-up controller: initializers whose behaviour a test scripts.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"

namespace moduletest {

class FakeInit : public TolvanInitializer {
 public:
  enum class Mode { ReadyAtOnce, Manual, Throw, ReadyTwice, ReadyThenThrow };

  FakeInit(std::string name, std::vector<std::string> deps = {}, bool required = false, bool needsInit = true,
           Mode mode = Mode::ReadyAtOnce)
      : name(std::move(name)), deps(MakeNames(std::move(deps))), required(required), needsInit(needsInit), mode(mode) {}

  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(name, true, required, "T_TEST", deps, needsInit);
  }

  void Initialize(TolvanInitParameters parameters) override {
    ++initializeCalls;
    initializedAtFrame = eng::Time::frameCount();
    params = parameters;
    if (order) order->push_back(name);
    switch (mode) {
      case Mode::ReadyAtOnce: parameters.Callback(); break;
      case Mode::Manual: break;
      case Mode::Throw: throw std::runtime_error("boom in " + name);
      case Mode::ReadyTwice:
        parameters.Callback();
        parameters.Callback();
        break;
      case Mode::ReadyThenThrow:
        parameters.Callback();
        throw std::runtime_error("late boom");
    }
  }

  void Ready() { params.Callback(); }

  std::string name;
  TolvanNameList deps;
  bool required;
  bool needsInit;
  Mode mode;
  int initializeCalls = 0;
  int64_t initializedAtFrame = -1;
  TolvanInitParameters params;
  std::vector<std::string>* order = nullptr;
};

// An engine whose settings asset is `links`, with helpers to register modules and start the controller.
class ModuleWorld {
 public:
  explicit ModuleWorld(std::vector<std::shared_ptr<TolvanLinker>> links = {}) {
    settings = std::make_shared<TolvanControllerSettings>();
    settings->Links = std::move(links);
    eng::Resources::Put("TolvanControllerSettings", settings);
  }

  std::shared_ptr<FakeInit> Add(std::shared_ptr<FakeInit> init) {
    init->order = &order;
    TolvanInitializer::AttachToTolvanInitialization(init->name, init);
    return init;
  }

  TolvanController* Start() {
    shared = eng::GameObject::Create("TolvanController");
    controller = TolvanController::CreateOn(shared);
    return controller;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }

  static std::shared_ptr<TolvanLinker> AssetLink(std::string name, std::vector<std::string> deps = {},
                                                 bool required = false, bool needsInit = true, bool active = true) {
    return std::make_shared<TolvanLinker>(std::move(name), active, required, "T_X", MakeNames(std::move(deps)), needsInit);
  }

  eng::Engine engine;
  std::shared_ptr<TolvanControllerSettings> settings;
  std::vector<std::string> order;
  eng::GameObject* shared = nullptr;
  TolvanController* controller = nullptr;
};

inline bool IsReady(const std::string& name) {
  auto& r = TolvanController::TolvansReady();
  return std::find(r.begin(), r.end(), name) != r.end();
}

}  // namespace moduletest
