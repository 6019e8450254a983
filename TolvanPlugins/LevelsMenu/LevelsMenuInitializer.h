#pragma once
// Module "LevelsMenu": the levels map. It needs no initialization (the map scene is loaded by the
// game flow); its registration hook tells the menus whether the map has tiles to show, so no route
// leads to a map without tiles.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class LevelsMenuInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "LevelsMenu";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_MAP";
  static inline const TolvanNameList Dependencies = MakeNames({"GameFlow: Data Load", "GameFlow: Start Game"});
  static inline bool NeedsInitialization = false;

  static void AttachToInitialization();
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies,
                                          NeedsInitialization);
  }
  void Initialize(TolvanInitParameters parameters) override {
    if (parameters.Callback) parameters.Callback();
  }
};
