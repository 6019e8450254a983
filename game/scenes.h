#pragma once
// The game's scenes, registered with the engine by name.
namespace eng {
class Engine;
}

namespace game {

inline constexpr const char* kFirstScene = "Splash";

void RegisterScenes(eng::Engine& engine);

}  // namespace game
