/*
 * Plugs a module with no work of its own into the start-up sequence: it describes itself through a
 * linker and reports completion from within Initialize.
 */
#pragma once
// Module "DevConsole": the game's hook into the debug console. Ready at once.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class DevConsoleInitialize : public TolvanInitializer {
 public:
  static inline const std::string Name = "DevConsole";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_DVC";
  static inline const TolvanNameList Dependencies = MakeNames({});

  static void AttachToInitialization() { AttachIfPlaying<DevConsoleInitialize>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override {
    // Calling an empty std::function would throw, hence the test; the callback runs before
    // Initialize returns.
    if (parameters.Callback) parameters.Callback();
  }
};
