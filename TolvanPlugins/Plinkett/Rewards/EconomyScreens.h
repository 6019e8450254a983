#pragma once
// Connects the reward screens to the rest of the game: the level scene's chest, unlock and wheel
// hooks, the profile's unlock check on the merge, the old-save migration, and the screens' sounds.
struct EconomyScreens {
  static void Install();
};
