#pragma once
// Module "Crashlytics": places crash reporting after "Firebase" in the module order. It needs no
// initialization of its own (crash reports pass the bootstrap's gate).
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class CrashlyticsInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Crashlytics";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_CSH";
  static inline const TolvanNameList Dependencies = MakeNames({"Firebase"});

  static void AttachToInitialization() { AttachIfPlaying<CrashlyticsInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, false);
  }
  void Initialize(TolvanInitParameters parameters) override {
    if (parameters.Callback) parameters.Callback();
  }
};
