#pragma once
// The claim panel of the reward screens: take the plain reward, or watch a video for the video
// reward. The panel grants nothing itself; it answers its owner once per Initialize with
// (amount, wasRewarded):
// - no video service in this run: the plain amount at once, without showing the panel;
// - the plain button: the plain amount (a video still pending is cancelled and cannot answer later);
// - a video that paid: the video amount, one frame after the reward;
// - a video closed without paying: no answer, the panel unlocks;
// - a video that cannot show (at once or later) or did not load within 4 s: no answer, the panel
//   unlocks and OnVideoError runs, so the player can choose again.
#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/Plinkett/Roulette/RouletteLoot.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
class Image;
}  // namespace eng
class TButton;

class RewardPanel : public eng::Behaviour {
 public:
  using Callback = std::function<void(int amount, bool wasRewarded)>;
  // ---- authored ----
  TButton* RewardedButton = nullptr;
  TButton* NormalButton = nullptr;
  bool keepNormalAlwaysInteractable = false;
  std::vector<TButton*> ExtraInteractableButtons;
  TButton* BackPopUpButton = nullptr;
  eng::Text* RewardAmountText = nullptr;
  eng::Text* NormalAmountText = nullptr;
  eng::Image* CurrencyImage_Normal = nullptr;
  eng::Image* CurrencyImage_Rewarded = nullptr;
  eng::GameObject* Normal_Claim_GO = nullptr;
  eng::GameObject* Normal_Continue_GO = nullptr;
  eng::GameObject* UILoadingGO = nullptr;
  eng::GameObject* UINotLoading = nullptr;
  eng::GameObject* AdIconGO = nullptr;
  std::function<void()> OnRewardedClicked, OnVideoError;
  float adjust = 1;
  float LoadWaitSeconds = 4;

  // ---- state ----
  int _myReward = 0, _myNormalAmount = 0;
  bool userRewarded = false;
  bool interactable() const { return _interactable; }
  void SetInteractableValue(bool value);
  void SetInteractable(bool active);
  bool Armed() const { return static_cast<bool>(_callback); }

  // Plain amount or video amount.
  void Initialize(int normalAmount, int rewardAmount, const std::string& CurrencySprite_key, Callback callback);
  // The video-or-nothing offer: the plain button just continues (amount 0).
  void Initialize(int reward, const std::string& CurrencySprite_key, Callback callback);
  // A wheel slice: its prize's amounts and picture.
  void Initialize(const Template::UI::Utils::Roulette::Roulette_Loot& sliceData,
                  std::function<void(const Template::UI::Utils::Roulette::Roulette_Loot&, bool)> callback);

  void NormalClicked();
  void RewardButtonClicked();

 private:
  void Arm(int normalAmount, int rewardAmount, const std::string& sprite, Callback callback, bool continueLook);
  void ClosePanel(int amount, bool wasRewarded);
  void ShowVideo();
  eng::Routine WaitForLoad(int ticket);
  eng::Routine PayNextFrame(int ticket);
  Callback _callback;
  bool _interactable = true;
  int ticket_ = 0;  // the current request; older video answers are ignored
};
