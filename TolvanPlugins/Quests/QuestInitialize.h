#pragma once
// Module "Quests": adds the quest manager to the shared scene object, loads "QuestSettings" and
// starts the manager, then registers the quest pop-up "QuestPopUp".
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class QuestInitialize : public TolvanInitializer {
 public:
  static inline const std::string Name = "Quests";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_Q";
  static inline const TolvanNameList Dependencies = MakeNames({"Localization", "PopUps", "GameFlow: Data Load"});

  static void AttachToInitialization();
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
