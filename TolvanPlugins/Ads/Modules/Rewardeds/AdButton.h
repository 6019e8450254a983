#pragma once
// A stand-alone button that pays coins for a video. It shows while videos exist in this run and the
// remote rule NO_COINS_BEHAVIOUR (2 or 4) allows it from level 3 on (or always with ForceActive);
// outside a level there is no level, and the rule counts it as level 0. A paid video hands the coins
// over through the chest: the hi-tier amount when the hi-tier unit showed that video, else the normal
// amount. While the next video comes from the hi-tier unit the button wears its hi-tier look
// (`hiTierGos` shown, the hi-tier amount written).
#include <vector>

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
  std::vector<eng::GameObject*> hiTierGos;  // shown only while the hi-tier video is selected
  float LoadWaitSeconds = 4;

  // ceil(VIP_REWARDED_MULTIPLIER × COINS_REWARDED_STORE) and ceil(VIP_REWARDED_MULTIPLIER ×
  // COINS_REWARDED_STORE_HITIER).
  static int RewardedAmount_Normal();
  static int RewardedAmount_HiTier();
  // What the next video pays: the hi-tier amount while the hi-tier video is selected.
  static int RewardAmount();
  // Whether the button shows for the level in play (0 outside a level).
  static bool ShowsAt(int levelID, bool forceActive);

  void OnEnable() override;
  void Update() override;
  void DoReward();
  bool HiTierLook() const { return hiTierLook_; }

 private:
  void Paid(bool hiTier);
  void RefreshLook();
  eng::Routine WaitAndShow(int ticket);
  int ticket_ = 0;
  bool shown_ = false, hiTierLook_ = false;
};
