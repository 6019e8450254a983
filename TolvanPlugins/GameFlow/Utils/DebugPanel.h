#pragma once
// A developer panel that rewrites the player's level history so that every level from 1 to a typed
// number counts as beaten (0 empties the history). Built only in a debug build or with the developer
// option; it starts hidden and a small button shows it. The profile is not saved here: the game
// flow's next save moment writes it.
#include <string>

#include "TolvanPlugins/GameFlow/Models/LevelParameters.h"
#include "engine/core/game_object.h"

namespace eng {
class InputField;
}

class DebugPanel_Template : public eng::Behaviour {
 public:
  bool dontDestroyOnLoad = false;
  eng::GameObject* MainPanel = nullptr;
  eng::InputField* FakeInput = nullptr;

  // Shows the panel when hidden, hides it when shown.
  void DebugPanel_Activate();
  // Reads the typed number and fakes the history up to it (an error for anything else).
  void DebugPanel_FakeLevels();
  virtual void FakeLevels(int level);
  virtual LevelProfile Fake_ModifyLevelProfile(LevelProfile record) = 0;

  void Start() override;
};

class DebugPanel : public DebugPanel_Template {
 public:
  LevelProfile Fake_ModifyLevelProfile(LevelProfile record) override { return record; }
};
