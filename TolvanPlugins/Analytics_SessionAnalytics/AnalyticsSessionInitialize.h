#pragma once
// The module "Analytics_Session": play-time marks and the launch count, once per run.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class AnalyticsSessionInitialize : public TolvanInitializer {
 public:
  static inline const std::string Name = "Analytics_Session";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_ANA_T";
  static inline const TolvanNameList Dependencies = MakeNames({"Analytics", "Remote Config"});

  static void AttachToInitialization() { AttachIfPlaying<AnalyticsSessionInitialize>(); }
  std::shared_ptr<TolvanLinker> Link() override;
  void Initialize(TolvanInitParameters parameters) override;
};
