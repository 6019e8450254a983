#pragma once
// The module "Remote Config": adds the manager to the shared object, loads "RemoteConfigSettings" and
// starts the service with it.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class RemoteConfigInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Remote Config";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_RC";
  static inline const TolvanNameList Dependencies = MakeNames({"Firebase"});

  static void AttachToInitialization() { AttachIfPlaying<RemoteConfigInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override;
  void Initialize(TolvanInitParameters parameters) override;
};
