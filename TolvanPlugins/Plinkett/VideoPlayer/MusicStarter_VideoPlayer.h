#pragma once
// Brings up sound for a capture: when created it initialises the sound manager with the manager's own
// settings and the given store, sets the master volumes to 1 or 0 (sounds from `sound`, music from
// `music`) and, with `music` on, plays the music alias "music". A recording thus has the sound it
// asks for, whatever the player's own volume settings say (they are not changed in the profile).
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "engine/core/game_object.h"

class MusicStarter_VideoPlayer : public eng::Behaviour {
 public:
  SoundSystem* system = nullptr;  // no manager: nothing is started (warned)
  SoundStore* store = nullptr;
  bool music = false;
  bool sound = false;

  void Awake() override;
};
