#pragma once
// A stand-alone button that pays coins for a video. It shows while videos exist in this run and the
// remote rule NO_COINS_BEHAVIOUR (2 or 4) allows it from level 3 on (or always with ForceActive);
// outside a level there is no level, and the rule counts it as level 0. A paid video hands the coins
// over through the chest.
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}

class AdButton : public eng::Behaviour {
 public:
  bool ForceActive = false;
  bool NoPlus = false;
  eng::GameObject* MainPanel = nullptr;
  eng::GameObject* Loader = nullptr;
  eng::Text* CoinsText = nullptr;
  float LoadWaitSeconds = 4;

  // The coins a video pays: ceil(VIP_REWARDED_MULTIPLIER × COINS_REWARDED_STORE).
  static int RewardAmount();
  // Whether the button shows for the level in play (0 outside a level).
  static bool ShowsAt(int levelID, bool forceActive);

  void OnEnable() override;
  void DoReward();

 private:
  void Paid();
  eng::Routine WaitAndShow(int ticket);
  int ticket_ = 0;
};
