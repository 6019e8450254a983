#pragma once
// Module "RotatoryHint": starts the rotatory hint sale once the time system and the profile are there.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class RotatoryHintInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "RotatoryHint";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_ROH";
  static inline const TolvanNameList Dependencies = MakeNames({"TimeSystem", "GameFlow: Data Load"});

  static void AttachToInitialization();
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
