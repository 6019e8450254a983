#pragma once
// Module "ResolutionChecker" (after "GameFlow: Data Load"): the allowed orientations and the screen
// watcher of the run.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class ResolutionCheckerInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "ResolutionChecker";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_RCH";
  static inline const TolvanNameList Dependencies = MakeNames({"GameFlow: Data Load"});

  static void AttachToInitialization() { AttachIfPlaying<ResolutionCheckerInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
