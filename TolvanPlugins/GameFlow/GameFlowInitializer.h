#pragma once
// The three modules that drive the game flow controller:
//   "GameFlow: Data Load"          creates the controller, loads the game-behaviour settings and both saves;
//   "GameFlow: Profile Adaptation" brings a profile of an older version up to the current one;
//   "GameFlow: Start Game"         after every required module and the splash, goes into the saved or
//                                  the next level.
#include <memory>
#include <string>

#include "TolvanPlugins/GameFlow/GameFlowServiceLinks.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class GameFlowInitializer_ProfileLoad : public TolvanInitializer {
 public:
  static inline const std::string Name = "GameFlow: Data Load";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_GF";
  static inline const TolvanNameList Dependencies = MakeNames({"CurrencySystem"});
  static void AttachToInitialization() {
    AttachIfPlaying<GameFlowInitializer_ProfileLoad>();
    // The time service may start first and registers its loading-screen check when it does.
    if (eng::Application::isPlaying()) GameFlowServiceLinks::ConnectLoadingScreen();
  }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};

class GameFlowInitializer_CheckAdaptation : public TolvanInitializer {
 public:
  static inline const std::string Name = "GameFlow: Profile Adaptation";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_ADP";
  static inline const TolvanNameList Dependencies = MakeNames({"GameFlow: Data Load", "Localization"});
  static void AttachToInitialization() { AttachIfPlaying<GameFlowInitializer_CheckAdaptation>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};

class GameFlowInitializer_StartGame : public TolvanInitializer {
 public:
  static inline const std::string Name = "GameFlow: Start Game";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_GF";
  static inline const TolvanNameList Dependencies = MakeNames({"Requireds"});
  static void AttachToInitialization() { AttachIfPlaying<GameFlowInitializer_StartGame>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
