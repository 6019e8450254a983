#pragma once
// Module "Tolvan Splash" (required): plays the splash as the remote record "SPLASH" says and reports
// ready when it has closed (at once when there is no splash to play).
#include <functional>
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class TolvanSplashInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Tolvan Splash";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_SPLASH";
  static inline const TolvanNameList Dependencies = MakeNames({"Remote Config", "Localization"});
  static inline const std::string ClipName = "splash1";

  static void AttachToInitialization() { AttachIfPlaying<TolvanSplashInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override { LoadTolvanSplash(parameters.Callback); }
  static void LoadTolvanSplash(std::function<void()> ready);
};
