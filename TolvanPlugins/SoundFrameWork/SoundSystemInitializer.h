#pragma once
// Module "SoundSystem" (after "GameFlow: Data Load"): the sound manager and its alias store.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class SoundSystemInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "SoundSystem";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_SND";
  static inline const TolvanNameList Dependencies = MakeNames({"GameFlow: Data Load"});

  static void AttachToInitialization() { AttachIfPlaying<SoundSystemInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
