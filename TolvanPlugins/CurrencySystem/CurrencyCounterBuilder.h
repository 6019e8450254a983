#pragma once
// Builds the standard on-screen counter of a currency: a dark pill with the currency's icon at its
// left and the amount beside it. Screens (menu header, level header) place it under their canvas.
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "engine/core/math.h"

namespace eng {
class Transform;
}
class CurrencyUI;

struct CurrencyCounterLook {
  std::string icon = "coin";       // sprite key of the icon
  std::string background = "pill"; // sprite key of the pill
  eng::Color backgroundColor{0.05f, 0.07f, 0.15f, 0.85f};
  eng::Color textColor = eng::Color::white();
  eng::Vec2 size{360, 110};
  int fontSize = 64;
};

// A counter of `type` under `parent` (a rectangle of a canvas), anchored at `anchor` of the parent
// with its pivot there and offset by `position`. Flying coins aim at its icon.
CurrencyUI* CreateCurrencyCounter(eng::Transform* parent, const std::string& type, eng::Vec2 anchor,
                                  eng::Vec2 position, Orientation orientation = Orientation::Portrait,
                                  const CurrencyCounterLook& look = {});
