#pragma once
// Starts the share tutorial once in a scene where it is placed: on its first frame, when the player
// has not completed "ShareTutorial", it waits 3 s of game time and then starts that tutorial, unless
// another tutorial is showing or none of that alias is registered. When the tutorial closes it is
// recorded as completed (a tutorial that records itself, `AutoMarkCompleted`, already has).
// Without a player profile nothing is started, since nothing could record that it was seen.
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class testTut : public eng::Behaviour {
 public:
  static constexpr float StartDelay = 3.0f;

 protected:
  void Start() override;

 private:
  eng::Routine Launch();
};
