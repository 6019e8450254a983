#include "game/scenes.h"

#include "engine/core/engine.h"

namespace game {

void RegisterScenes(eng::Engine& engine) {
  // The start-up scene holds the shared object on which the modules start.
  engine.RegisterScene("Splash", [](eng::Scene&) { eng::GameObject::Create("TolvanController"); });
  engine.RegisterScene("LoadingScene", [](eng::Scene&) {});
  engine.RegisterScene("Menu", [](eng::Scene&) {});
  engine.RegisterScene("LevelsMenu", [](eng::Scene&) {});
  engine.RegisterScene("Game", [](eng::Scene&) {});
}

}  // namespace game
