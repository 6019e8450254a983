#pragma once
// The game's scenes, registered with the engine by name.
#include "engine/core/math.h"

namespace eng {
class Engine;
class GameObject;
class Transform;
}  // namespace eng

namespace game {

inline constexpr const char* kFirstScene = "Splash";

void RegisterScenes(eng::Engine& engine);

// The game's title (emblem and name) centred at `position` of `parent`.
eng::GameObject* BuildTitle(eng::Transform* parent, eng::Vec2 position);

}  // namespace game
