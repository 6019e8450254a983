#pragma once
// The module "Analytics": adds the game's analytics to the shared object and gives it its settings.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class AnalyticsInitialize : public TolvanInitializer {
 public:
  static inline const std::string Name = "Analytics";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_ANA";
  static inline const TolvanNameList Dependencies = MakeNames({"Localization", "Firebase"});

  static void AttachToInitialization() { AttachIfPlaying<AnalyticsInitialize>(); }
  std::shared_ptr<TolvanLinker> Link() override;
  void Initialize(TolvanInitParameters parameters) override;
};
