#pragma once
// The daily gift's panel ("DailyGiftPopUp") in the game's look: the column of day slates under a
// header, today's slate tall with its collect button.
#include <string>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace game {

// Registers the templates of the gift pop-ups: "PopUpPrefabs/DailyGiftPopUp" and the streak's
// "PopUpPrefabs/StreakPopUp".
void RegisterGiftPopUps(eng::Engine& engine);
eng::GameObject* BuildDailyGiftPopUp();
// The root of a gift pop-up: a canvas under the chest's, scaled from 1080 x 1920.
eng::GameObject* GiftPopUpRoot(const std::string& name);

}  // namespace game
