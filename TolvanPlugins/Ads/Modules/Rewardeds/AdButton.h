#pragma once
// A stand-alone button that pays coins for a video. It shows while videos exist in this run and the
// remote rule NO_COINS_BEHAVIOUR (2 or 4) allows it from level 3 on (or always with ForceActive);
// outside a level there is no level, and the rule counts it as level 0. A paid video hands the coins
// over through the chest: the hi-tier amount when the hi-tier unit showed that video, else the normal
// amount. While the next video comes from the hi-tier unit the button wears its hi-tier look
// (`hiTierGos` shown, the hi-tier amount written); inside a level that look waits until the level
// has started.
//
// A press with no video loaded asks for one and shows `Loader` (with `iconLoading` turning) for at
// most LoadWaitSeconds and one frame: the video shows as soon as it loads while the loader is up, and
// a load that fails hides the loader at once.
#include <vector>

#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

class AdButton : public eng::Behaviour {
 public:
  bool ForceActive = false;
  bool NoPlus = false;
  eng::GameObject* MainPanel = nullptr;
  eng::GameObject* Loader = nullptr;
  eng::GameObject* iconLoading = nullptr;  // turns while the loader is up
  eng::Text* CoinsText = nullptr;
  eng::Image* RewardsImage = nullptr;
  ImageSerDic ImageDic;                     // key to sprite; "Money" is the coins picture
  std::vector<eng::GameObject*> hiTierGos;  // shown only while the hi-tier video is selected
  float LoadWaitSeconds = 4;
  static constexpr float LoaderDegreesPerSecond = 50;
  // How long the hi-tier look waits for the level in play to start (real seconds).
  static inline float LevelStartWaitSeconds = 10;

  // ceil(VIP_REWARDED_MULTIPLIER × COINS_REWARDED_STORE) and ceil(VIP_REWARDED_MULTIPLIER ×
  // COINS_REWARDED_STORE_HITIER).
  static int RewardedAmount_Normal();
  static int RewardedAmount_HiTier();
  // What the next video pays: the hi-tier amount while the hi-tier video is selected.
  static int RewardAmount();
  // Whether the button shows for the level in play (0 outside a level).
  static bool ShowsAt(int levelID, bool forceActive);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void DoReward();
  bool HiTierLook() const { return hiTierLook_; }
  bool LoaderUp() const { return loaderUp_; }

 private:
  void ShowVideo();
  void Paid(bool hiTier);
  void RefreshLook();
  void ShowLoader();
  void HideLoader();
  void Unsubscribe();
  eng::Routine LoaderTimeOut(int ticket);
  int ticket_ = 0;        // the current press; older video answers are ignored
  int loaderTicket_ = 0;  // the loader on screen; its time-out and load answer end with it
  bool shown_ = false, hiTierLook_ = false, loaderUp_ = false;
  bool followsType_ = false;  // the hi-tier look follows the selected video type
  double levelWait_ = 0;
  int closedId_ = 0, hiTierLoadedId_ = 0, loaderLoadId_ = 0;
};
