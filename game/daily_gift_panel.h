#pragma once
// The daily gift's panel ("DailyGiftPopUp") in the game's look: the column of day slates under a
// header, today's slate tall with its collect button.
#include <string>

#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace eng {
class Engine;
class GameObject;
class Transform;
}  // namespace eng
class LocalizationText;

namespace game {

// Registers the templates of the gift pop-ups: "PopUpPrefabs/DailyGiftPopUp" and the streak's
// "PopUpPrefabs/StreakPopUp".
void RegisterGiftPopUps(eng::Engine& engine);
eng::GameObject* BuildDailyGiftPopUp();
// The root of a gift pop-up: a canvas under the chest's, scaled from 1080 x 1920.
eng::GameObject* GiftPopUpRoot(const std::string& name);
// A label showing a text key in the current language (again after a language change), shrinking to
// fit down to half its size.
LocalizationText* KeyText(eng::Transform* parent, const std::string& name, const std::string& key, eng::Vec2 position,
                          eng::Vec2 size, int fontSize, eng::Color color, bool bold = true,
                          eng::TextAnchor align = eng::TextAnchor::MiddleCenter);

}  // namespace game
