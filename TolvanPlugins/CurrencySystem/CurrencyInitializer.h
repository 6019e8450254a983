#pragma once
// Module "CurrencySystem": puts the currency manager on the shared object and gives it the settings
// asset "CurrencySettings".
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class CurrencyInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "CurrencySystem";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_CUR";
  static inline const TolvanNameList Dependencies = MakeNames({"Particles", "Remote Config"});

  static void AttachToInitialization() { AttachIfPlaying<CurrencyInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
