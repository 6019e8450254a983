#pragma once
// Module "Background Canvas": loads "BackgroundCanvasSettings", adds the theme manager to the
// shared scene object and reports ready.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class BackgroundCanvasInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Background Canvas";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_BAC";
  static inline const TolvanNameList Dependencies = MakeNames({"GameFlow: Data Load"});

  static void AttachToInitialization() { AttachIfPlaying<BackgroundCanvasInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
