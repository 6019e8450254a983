#pragma once
// Module "Linker": adds the linker and hands it "LinkerSettings".
#include "TolvanPlugins/Linker/Linker_Template.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class LinkerInitialize : public TolvanInitializer {
 public:
  static inline const std::string Name = "Linker";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_LNK";
  static inline const TolvanNameList Dependencies = MakeNames({});

  static void AttachToInitialization() { AttachIfPlaying<LinkerInitialize>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override {
    eng::Ref<Linker> linker(parameters.gameObject->AddComponent<Linker>());
    auto callback = parameters.Callback;
    parameters.ScriptableObjectLoaderHelper<LinkerSettings>(
        Linker_Template::prefsPathFromResources, [linker, callback](std::shared_ptr<LinkerSettings> s) {
          if (linker) linker->SetSettings(std::move(s));
          if (callback) callback();
        });
  }
};
