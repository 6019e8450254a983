#pragma once
// Module "Basic Scenes": the scene plugin. It needs no initialization, so a dependency on it always
// holds; it is started only if the settings asset says it needs initialization.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class BasicSceneesInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Basic Scenes";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_BS";
  static inline const TolvanNameList Dependencies = MakeNames({"GameFlow: Data Load", "GameFlow: Start Game"});
  static inline bool NeedsInitialization = false;

  static void AttachToInitialization() { AttachIfPlaying<BasicSceneesInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies,
                                          NeedsInitialization);
  }
  void Initialize(TolvanInitParameters parameters) override {
    if (parameters.Callback) parameters.Callback();
  }
};
