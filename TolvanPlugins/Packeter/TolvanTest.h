#pragma once
// The sample module: how a module's initializer looks. Its registration hook registers nothing, so it
// joins the registry only as a link of the settings asset (without code, ready at once).
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "engine/core/engine.h"

class TolvanTest : public TolvanInitializer {
 public:
  static inline const std::string Name = "Tolvan Test";
  static inline const std::string Version = "1.0";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_TEST";
  static inline const TolvanNameList Dependencies = MakeNames({"Localization", "PopUps"});

  static void AttachToInitialization() {
    if (eng::Application::isPlaying()) {
      // A real module registers here: AttachToTolvanInitialization(Name, std::make_shared<TolvanTest>());
    }
  }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true, Version);
  }
  void Initialize(TolvanInitParameters parameters) override {
    if (parameters.Callback) parameters.Callback();
  }
};
