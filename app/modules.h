#pragma once
// The explicit list of the game's modules.
namespace eng {
class GameObject;
}

namespace app {

// Registers every module's initializer with the start-up controller (each module's registration
// hook), and adds the status fields of the start-up. Call once per engine, before the first scene.
void RegisterModules();

// Puts the start-up controller on the start-up scene's shared object.
void StartModules(eng::GameObject* sharedObject);

}  // namespace app
