#pragma once
// Module "Toast": the toast pools; the desktop's toasts show in the window.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class ToastInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Toast";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_TST";
  static inline const TolvanNameList Dependencies = MakeNames({});

  // Registers the module and its default toast template.
  static void AttachToInitialization();
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
