/*
 * Turns the start of the game flow into module steps: the first adds the controller to the shared
 * object and hands it its settings, the later two find it again through the static instance. With
 * no instance those two still call their callback.
 */
#include "TolvanPlugins/GameFlow/GameFlowInitializer.h"

#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "engine/core/game_object.h"

void GameFlowInitializer_ProfileLoad::Initialize(TolvanInitParameters parameters) {
  GameFlow* flow = parameters.gameObject ? parameters.gameObject->AddComponent<GameFlow>() : nullptr;
  if (!flow) return;  // no shared object: the module cannot start
  eng::Ref<GameFlow> ref(flow);
  auto ready = parameters.Callback;
  auto deliver = [ref, ready](std::shared_ptr<GameBehaviour> asset) {
    // The reference is tested on delivery, not when the load is requested.
    if (auto* f = ref.get()) f->Initialize(std::move(asset), ready);
  };
  if (parameters._scriptableObjectLoaderHelper) {
    parameters.ScriptableObjectLoaderHelper<GameBehaviour>(flow->GameBehaviour_ResourcesLocation(), deliver);
  } else {
    // With a null asset Initialize() loads the settings from the resources itself.
    deliver(nullptr);
  }
}

void GameFlowInitializer_CheckAdaptation::Initialize(TolvanInitParameters parameters) {
  if (!GameFlow_Template::isInstanceNull())
    if (auto* flow = GameFlow_Template::i()) flow->CheckProfileAdaptation();
  if (parameters.Callback) parameters.Callback();
}

void GameFlowInitializer_StartGame::Initialize(TolvanInitParameters parameters) {
  if (!GameFlow_Template::isInstanceNull())
    if (auto* flow = GameFlow_Template::i()) flow->StartGame();
  if (parameters.Callback) parameters.Callback();
}
