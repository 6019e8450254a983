#pragma once
// The way to the ad tester scene and back to the menu, for the developer's buttons. The tester is
// offered only in a debug build or with the developer option (`Offered`); elsewhere the way there
// is refused, so a player's run never reaches it.
#include <string>

#include "engine/core/game_object.h"

class AdTesterMenuButton : public eng::Behaviour {
 public:
  static inline const std::string AdTestSceneName = "AdTest";

  static bool Offered();
  // False (with a warning) when the tester is not offered or the scene change is refused.
  bool GoToAdTestScene();
  bool BackToMenu();
};
