#pragma once
// Module "PopUps" (required, after "Localization"): the pop-up registry and the preset dialogs.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class PopUpInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "PopUps";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_POP";
  static inline const TolvanNameList Dependencies = MakeNames({"Localization"});

  // Registers the module and the templates it ships (pool object, default dialog).
  static void AttachToInitialization();
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
