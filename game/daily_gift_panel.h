#pragma once
// The daily gift's panel ("DailyGiftPopUp") in the game's look: the column of day slates under a
// header, today's slate tall with its collect button.
namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace game {

// Registers the template "PopUpPrefabs/DailyGiftPopUp".
void RegisterDailyGiftPopUp(eng::Engine& engine);
eng::GameObject* BuildDailyGiftPopUp();

}  // namespace game
