#pragma once
// A developer panel of the level scene whose buttons trigger features on demand: the next background,
// a one-minute sale, the roulette as a notification opens it, the bonus chest, the streak boost and
// the daily-gift pop-up. Its canvas hides itself whenever it is enabled. The level scene only builds
// it in a debug build or when the developer option is on (`DeveloperMode`), never in a player's run.
#include <functional>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/game_object.h"

class BackgroundCanvas;
namespace eng {
class Text;
}

class CheatManager : public eng::Behaviour {
 public:
  // ---- authored ----
  eng::GameObject* level = nullptr;  // a level input (not read)
  eng::GameObject* bg = nullptr;     // the panel's content
  eng::Text* interstitialTimer = nullptr;
  BackgroundCanvas* bgCanvas = nullptr;
  eng::GameObject* cheatCanvasGO = nullptr;

  // The developer option (command line `--dev`); debug builds always have it.
  static bool DeveloperMode();
  static void SetDeveloperMode(bool on);

  void OnEnable() override;
  void OnDisable() override;

  void ActiveCheat(bool on);
  void SetNextBG();
  void FakeCheats();
  void ShowNotifications();
  void ShowExampleChest();
  void ChestClosedListener(GEvent_ChestPopUp_Closed& e);
  void SetStreakBooster();
  void OpenDailyGiftPopUp();
  void _Debug_Cheat_DailyGift() {}
  void Reset_DailyGift() {}

 private:
  int dailyGiftHook_ = -1;
  bool listeningChest_ = false;
};
