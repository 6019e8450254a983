#pragma once
// Module "Ads" (the ad manager) and module "AdsMax" (nothing to start of its own).
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class AdInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Ads";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_ADS";
  static inline const TolvanNameList Dependencies = MakeNames({"CMP"});

  // Registers the module and its format modules.
  static void AttachToInitialization();
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};

class AdMaxInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "AdsMax";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_ADS_MAX";
  static inline const TolvanNameList Dependencies = MakeNames({"Ads"});

  static void AttachToInitialization() { AttachIfPlaying<AdMaxInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, false);
  }
  void Initialize(TolvanInitParameters parameters) override {
    if (parameters.Callback) parameters.Callback();
  }
};
