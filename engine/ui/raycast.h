#pragma once
// Raycasting the interface: every raycast target under a screen point, topmost (drawn last) first.
#include <vector>

#include "engine/input/event_system.h"

namespace eng::ui {

void RaycastAll(Vec2 screenPosition, std::vector<RaycastResult>& results);

}  // namespace eng::ui
