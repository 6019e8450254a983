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
//
// While armed (from Initialize to its own close) the panel follows the smart rewarded video's
// loading notifications: a load of the selected video type greys `UI_To_greyout` /
// `UI_To_greyout_dark` and shows `UILoadingGO`; the end of that load (loaded or failed) gives the
// colours back, index by index, and shows `UINotLoading` again.
#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/Plinkett/Roulette/RouletteLoot.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
class Image;
class Graphic;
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
  // Tinted GreyColor / GreyColor_Dark while a video loads.
  std::vector<eng::Graphic*> UI_To_greyout, UI_To_greyout_dark;
  eng::Color GreyColor{0.62f, 0.62f, 0.66f, 1};
  eng::Color GreyColor_Dark{0.38f, 0.38f, 0.42f, 1};
  // Optional extra steps of the loading look and of the normal look.
  std::function<void()> UI_Loading, UI_NotLoading;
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
  // The colours saved by the loading look, restored by the normal look.
  std::vector<eng::Color> oldColors, oldColors_dark;
  bool LoadingLook() const { return loadingLook_; }

  // Prepares the video: listens to the smart rewarded video's loading, closed and rewarded
  // notifications (each once) and asks it to load.
  void InitializeAd();
  void Set_UI_Loading();
  void Set_UI_NotLoading();

  // Plain amount or video amount.
  void Initialize(int normalAmount, int rewardAmount, const std::string& CurrencySprite_key, Callback callback);
  // The video-or-nothing offer: the plain button just continues (amount 0).
  void Initialize(int reward, const std::string& CurrencySprite_key, Callback callback);
  // A wheel slice: its prize's amounts and picture.
  void Initialize(const Template::UI::Utils::Roulette::Roulette_Loot& sliceData,
                  std::function<void(const Template::UI::Utils::Roulette::Roulette_Loot&, bool)> callback);

  void NormalClicked();
  void RewardButtonClicked();

  void OnDestroy() override;

 private:
  void Arm(int normalAmount, int rewardAmount, const std::string& sprite, Callback callback, bool continueLook);
  void ClosePanel(int amount, bool wasRewarded);
  void ShowVideo();
  eng::Routine WaitForLoad(int ticket);
  eng::Routine PayNextFrame(int ticket);
  void Subscribe();
  void Unsubscribe();
  void VideoClosed();
  Callback _callback;
  bool _interactable = true;
  int ticket_ = 0;  // the current request; older video answers are ignored
  bool loadingLook_ = false;
  bool waiting_ = false;  // a press waits for its video to load
  bool videoUp_ = false;  // this panel's video is on screen
  int startedId_ = 0, stoppedId_ = 0, closedId_ = 0, rewardedId_ = 0;
};
