#pragma once
// Module "Level Reorder Dictionary": connects the level order to the remote configuration.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class LevelReorderDicInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Level Reorder Dictionary";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_LRO";
  static inline const TolvanNameList Dependencies = MakeNames({"Remote Config"});

  static void AttachToInitialization() { AttachIfPlaying<LevelReorderDicInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
