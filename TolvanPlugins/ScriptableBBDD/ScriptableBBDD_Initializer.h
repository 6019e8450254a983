#pragma once
// Module "ScriptableBBDD": loads the level database "BBDD/BBDD" at start-up and indexes it.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class ScriptableBBDD_Initializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "ScriptableBBDD";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_SBD";
  static inline const TolvanNameList Dependencies = MakeNames({});

  static void AttachToInitialization() { AttachIfPlaying<ScriptableBBDD_Initializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
