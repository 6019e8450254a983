#pragma once
// The link module's manager as other modules call it (the module fills in the behaviour): external
// links opened with the platform's open-URL call.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class Linker_Template : public eng::Behaviour {
 public:
  // The manager in the loaded scenes, found on first use and kept; null when the module is absent.
  static Linker_Template* i() {
    static eng::Ref<Linker_Template> cached;
    if (!cached && eng::Engine::Current()) cached.Reset(eng::FindObjectOfType<Linker_Template>());
    return cached.get();
  }

  // Opens the settings' Android cookies link.
  virtual void OPEN_COOKIES_LINK() = 0;
};
