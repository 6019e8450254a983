#pragma once
// The level scene "Game": the background, the level content under its fade (header, board, preview
// and wheel), the input blocker, the pause panel, and the controller that runs the level from its
// start-up checks to its end; plus the win pop-up's template. In a debug build or with `--dev` the
// scene also carries the cheat panel; with `--video-capture` it is the capture variant with the
// finger that follows drags.
namespace eng {
class Engine;
class GameObject;
class Scene;
}  // namespace eng

namespace game {

// Registers the scene "Game" and the template "PopUpPrefabs/PopUpWin".
void RegisterLevelScene(eng::Engine& engine);
void BuildLevelScene(eng::Scene& scene);
// The win pop-up's panel (a root with its canvas and PopUpWin).
eng::GameObject* BuildPopUpWin();

}  // namespace game
