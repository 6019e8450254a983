#pragma once
// The base of every named full-screen panel (win, rank-up, chest, settings, consent, ...).
//
// A panel's template is an engine template (eng::Engine::RegisterTemplate) whose root carries a
// canvas and a component derived from AdvancedPopUp; "AdvancedPopUpSettings" lists it under the name
// the game opens it by. The registry makes one inactive copy of each at start and only ever
// activates it (PopUp::ShowAdvancedPopUp); the panel closes itself, as a rule by deactivating its
// own object at the end of its exit animation.
#include "engine/core/game_object.h"

class AdvancedPopUp : public eng::Behaviour {
 public:
  // The back key closes the panel while it is open.
  bool AndroidBackClosable = false;

  // Closes the panel (its exit, then its object deactivates).
  virtual void ClosePopUp() = 0;
  // Fills the panel and starts its entry; runs on every show.
  virtual void InitializePopUp() = 0;
};
