#pragma once
// What the wheel and the board ask of neighbouring modules: sounds by alias, the background theme's
// colours, whether a pop-up or a tutorial is showing. A hook that is set answers; otherwise the
// running sound system and background theme do, and without them the answer comes at once (no
// sound, the default palette, "no pop-up", "no tutorial"), so the level plays without them. The
// reset registry clears the hooks.
#include <functional>
#include <string>

#include "engine/core/math.h"

struct LevelSceneHooks {
  // Plays a sound alias once with the alias's own settings and no fades.
  static std::function<void(const std::string& alias)> PlayClipAlias;
  // Whether a sound system exists (some sounds play only then).
  static std::function<bool()> SoundSystemExists;
  // Whether any pop-up is open.
  static std::function<bool()> IsAnyPopUpActive;
  // Whether any tutorial is running.
  static std::function<bool()> IsAnyTutorialActive;
  // The background theme's colours.
  static std::function<eng::Color()> TileColor;
  static std::function<eng::Color()> EmptyCellColor;
  static std::function<eng::Color()> MarkedTextColor;
  static std::function<eng::Color()> UnMarkedTextColor;

  // The palette used while no theme is loaded.
  static eng::Color DefaultTileColor() { return {0.98f, 0.62f, 0.18f, 1}; }
  static eng::Color DefaultEmptyCellColor() { return {1, 1, 1, 0.92f}; }
  static eng::Color DefaultMarkedTextColor() { return {1, 1, 1, 1}; }
  static eng::Color DefaultUnMarkedTextColor() { return {0.24f, 0.2f, 0.32f, 1}; }

  // Calls through the hooks, with their fallbacks.
  static void Play(const std::string& alias);
  static bool HasSoundSystem();
  static bool PopUpActive();
  static bool TutorialActive();
  static eng::Color Tile();
  static eng::Color EmptyCell();
  static eng::Color MarkedText();
  static eng::Color UnMarkedText();
};
