#pragma once
// The reward screens' panels: the chest ("ChestPopUp"), the prize wheel ("RoulettePopUp") and the
// rank-up ("PopUpNewLevel"), in the game's look; registering them also connects the economy's hooks.
namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace game {

void RegisterEconomyPopUps(eng::Engine& engine);
eng::GameObject* BuildChestPopUp();
eng::GameObject* BuildRoulettePopUp();
eng::GameObject* BuildPopUpNewLevel();
eng::GameObject* BuildCurrencyAdsPopUp();

}  // namespace game
