#pragma once
// The levels map: the scene "LevelsMenu" (its camera with the page scroller, the map manager, one
// list of pages per screen orientation with the tiles of the level database, the top bar with the
// way back and the page buttons, and the tile pop-up) and the template of the pop-up's level button.
namespace eng {
class Engine;
class Scene;
}  // namespace eng

namespace game {

inline constexpr const char* kLevelSlateTemplate = "LevelsMenu/LevelPopUpSlate";

void BuildLevelsMenuScene(eng::Scene& scene);
void RegisterLevelsMap(eng::Engine& engine);

}  // namespace game
