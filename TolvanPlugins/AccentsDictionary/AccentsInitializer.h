#pragma once
// Module "Accents Dictionary": loads the accents map at start-up (folding also loads it on first use).
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class AccentsInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Accents Dictionary";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_ACC";
  static inline const TolvanNameList Dependencies = MakeNames({});

  static void AttachToInitialization() { AttachIfPlaying<AccentsInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
