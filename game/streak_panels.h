#pragma once
// The streak's marker panel as it stands in the win pop-up: a row of step slates with the marker;
// and the streak pop-up ("StreakPopUp") built on the same row, with its play button.
#include "engine/core/math.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {
// Built inactive-ready under `parent`, centred at `position` in a box of `size`.
eng::GameObject* BuildStreakMarkerPanel(eng::Transform* parent, eng::Vec2 position, eng::Vec2 size);
// The streak pop-up's panel (registered with the gift pop-ups).
eng::GameObject* BuildStreakPopUp();
}  // namespace game
