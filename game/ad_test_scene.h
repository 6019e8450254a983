#pragma once
// The ad tester scene "AdTest", reached from the menu's developer panel: the default unit of each
// ad format with its state, buttons to load and show it, and the way back to the menu.
namespace eng {
class Scene;
}

namespace game {

void BuildAdTestScene(eng::Scene& scene);

}  // namespace game
