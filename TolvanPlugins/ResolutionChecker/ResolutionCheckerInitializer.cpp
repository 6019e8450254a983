#include "TolvanPlugins/ResolutionChecker/ResolutionCheckerInitializer.h"

#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "engine/core/log.h"

void ResolutionCheckerInitializer::Initialize(TolvanInitParameters parameters) {
  // Without a game flow the game's default orientation comes from the game-behaviour defaults: the
  // module still reports, so start-up never waits for it.
  if (GameFlow_Template::isInstanceNull())
    eng::Log::Warning("ResolutionChecker: no game flow; using the default orientation of the game-behaviour defaults");
  ResolutionChecker::InitializeResChecker(GameFlow_Template::GB_Default_Orientation());
  eng::GameObject* holder = parameters.gameObject;
  if (!holder) {
    holder = eng::GameObject::Create("ResolutionChecker");
    eng::DontDestroyOnLoad(holder);
  }
  if (!ResolutionChecker::_instance) holder->AddComponent<ResolutionChecker>();
  // Scaler-movers follow the watcher's resolution changes from now on.
  UICapsuleScalerMover::SubscribeResolutionChanged = [](std::function<void()> changed) {
    return ResolutionChecker::OnScreenResolutionChanged.Add(std::move(changed));
  };
  UICapsuleScalerMover::UnsubscribeResolutionChanged = [](int id) { ResolutionChecker::OnScreenResolutionChanged.Remove(id); };
  if (parameters.Callback) parameters.Callback();
}
