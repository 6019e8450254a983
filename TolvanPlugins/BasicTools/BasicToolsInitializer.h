#pragma once
// Module "Basic Tools": the shared tools (events, saves, logging, helpers). Nothing to start; ready at
// once, so modules can name it as a dependency.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class BasicToolsInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Basic Tools";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "TOLVAN";
  static inline const TolvanNameList Dependencies = MakeNames({});

  static void AttachToInitialization() { AttachIfPlaying<BasicToolsInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override {
    if (parameters.Callback) parameters.Callback();
  }
};
