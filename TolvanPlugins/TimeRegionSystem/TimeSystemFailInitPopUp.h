#pragma once
// The panel for a time service that could not start. Opened by name through the pop-up registry;
// Retry hands the kept start-up parameters to whoever set OnRetry. No scene opens it yet.
#include <functional>
#include <memory>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/game_object.h"

class Template_Animation_UIPanel;

class TimeSystemFailInitPopUp : public AdvancedPopUp {
 public:
  // The open panel (null while none is open).
  static eng::Ref<TimeSystemFailInitPopUp> instance;
  static std::shared_ptr<TolvanInitParameters> initParameters;
  static std::function<void(TolvanInitParameters)> OnRetry;
  static void ResetStatics();

  eng::Ref<Template_Animation_UIPanel> animator;

  void InitializePopUp() override;
  void Retry();
  // Plays the exit and then deactivates the panel; at once when the panel has no animator.
  void ClosePopUp() override;
};
