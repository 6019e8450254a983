#pragma once
// The theme manager: which background theme is current, from the player's rank.
//
//   eng::Color tile = BackgroundCanvasManager::i()->GetCurrentTileColor();
//
// i() always answers while the game runs (a stand-by manager is made from the settings asset when
// the module has not started), except while the application quits. Theme index: (rank + cheat - 1)
// modulo the number of themes, 0 when negative. A missing or empty theme list is logged and replaced
// by one built-in theme, so the index never divides by zero.
#include <memory>
#include <string>

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasSettings.h"
#include "engine/core/game_object.h"

class Profile;

class BackgroundCanvasManager : public eng::Behaviour {
 public:
  static eng::Ref<BackgroundCanvasManager> _instance;
  static bool ApplicationIsQuitting;
  static inline const std::string prefsPathFromResources = "BackgroundCanvasSettings";

  std::shared_ptr<BackgroundCanvasSettings> _settings;
  std::shared_ptr<Profile> _p;
  int cheat = 0;

  static BackgroundCanvasManager* i();
  static BackgroundCanvasManager* instance() { return i(); }
  static bool isInstanceNull();
  // The theme used when the asset lists none.
  static Background_Item BuiltInTheme();

  void Initialize(std::shared_ptr<BackgroundCanvasSettings> settings);

  int currentBack();
  const Background_Item& CurrentTheme();
  std::string GetCurrentBackgroundSprite() { return CurrentTheme().Background; }
  eng::Color GetCurrentTileColor() { return CurrentTheme().TileColor; }
  eng::Color GetCurrentUnMarkedTextColor() { return CurrentTheme().UnMarkedText; }
  eng::Color GetCurrentMarkedTextColor() { return CurrentTheme().MarkedText; }
  eng::Color GetCurrentEmptyCellColor() { return CurrentTheme().EmptyCellColor; }
  void SetNextCanvas() { cheat += 1; }

  // The profile the theme follows (taken from the game flow; null when there is none).
  Profile* profile();

  void OnDestroy() override;

 private:
  bool standBy_ = false;  // made by i() because no manager existed
};
