#pragma once
// The chest pop-up ("ChestPopUp"): the one screen through which rewards are handed over. A caller
// stages its rewards with SetChest_Normal (or SetChest_Rewarded for one reward that a video can
// raise), listens to GEvent_ChestPopUp_Closed and opens the pop-up. It lists up to five reward
// slates from the start (the video variant's one slate once its claim panel answers); the chest
// opens (at a tap, or at once when instant) and the pop-up closes WaitAfterOpened seconds later.
//
// Every path ends with exactly one GEvent_ChestPopUp_Closed: a set-up that fails (no rewards, no
// chest picture, too few slates) logs the reason and closes at once, and the back key and any other
// close also fire it, so a caller waiting for the chest always goes on.
//
// In full-screen mode the level (the scene's FadeCanvas) fades out before the chest plays and back
// in before the closed event, which its listener then finds fully shown; each fade is waited for at
// most a few seconds.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {
class Image;
class Text;
class CanvasGroup;
class Animator;
class ParticleSystem;
}  // namespace eng
class TButton;
class RewardPanel;

// A shine sweep over an image's material ("_ShineLocation", optionally "_ShineWidth").
struct ShineAnimation {
  eng::Image* ShineImage = nullptr;
  float MinShine = -0.2f, MaxShine = 1.2f, Duration = 1.0f;
  bool AnimWith = false;
  float MinWidth = 0.1f, MaxWidth = 0.3f;
  // The material values at a progress (clamped to [0, 1]).
  float LocationAt(float progress) const;
  float WidthAt(float progress) const;
};

// One reward tile of the chest.
class PopUpReward_Slate : public eng::Behaviour {
 public:
  eng::Image* myRewardImage = nullptr;
  eng::Image* myRewardImage_Shine = nullptr;
  eng::Image* amountBackImage = nullptr;
  eng::Text* myAmountText = nullptr;
  eng::Text* myMoneyAmountText = nullptr;
  ShineAnimation ShineAnim;
  eng::CanvasGroup* myCG = nullptr;
  float ShineDelay = 2;
  eng::GameObject* NormalReward = nullptr;
  eng::GameObject* MoneyReward = nullptr;
  RewardData myData;

  // Hidden, holding the reward; false (and hidden) when its picture is unknown.
  bool Initialize(const RewardData& data, bool ActivateNow);
  // Reveals the reward, with its video amount when the video was watched.
  void ActivateSlate(bool VideoAd_watched);
  bool Revealed() const { return revealed_; }
  const std::string& ShownAmount() const { return shownAmount_; }
  // "1:30", "2h", "0:30": a booster's minutes as hours and minutes.
  static std::string BoosterText(int minutes);

 private:
  eng::Routine ShineLoop();
  eng::RoutineHandle shine_;
  bool revealed_ = false;
  std::string shownAmount_;
};

class ChestPopUp : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/ChestPopUp";
  static inline const std::string REWARD_TITLE_KEY_STARTER_KIT = "<STARTERKIT>";
  static inline const std::string REWARD_TITLE_KEY_BEES = "<LADYBUGS>";
  static inline const std::string REWARD_TITLE_KEY_MARKET = "<THANKYOU>";
  static inline const std::string REWARD_TITLE_DAILY_GIFT = "<DAILYGIFT>";
  static inline const std::string REWARD_IMAGE_KEY_NORMAL = "Normal_Chest";
  static inline const std::string REWARD_IMAGE_KEY_BEES = "Bees_Chest";

  // ---- staging (read when the pop-up opens) ----
  static inline std::shared_ptr<std::vector<RewardData>> RewardsData;
  static inline std::optional<RewardData> SingleRewardData_Rewarded;
  static inline std::string RewardTitle_Key;
  static inline std::string ChestImage_Key;
  static inline bool HasRewarded = false, rewardWatched = false, FullScreen = false, Instant = false,
                     GiveCurrency = false, HandleAndroidBack = false;
  static inline std::string RewardAnalyticsType;
  // Opens a named pop-up (the pop-up registry by default).
  static inline std::function<bool(const std::string&)> ShowPopUp;

  static bool SetChest_Normal(const std::vector<RewardData>& data, const std::string& Title_Key,
                              const std::string& Image_Key, bool fullScreen, bool instant, bool LaunchPopUp,
                              bool GiveCurrencyToPlayer, bool interstitialCheck, bool handleAndroidBack);
  static bool SetChest_Rewarded(const RewardData& data, const std::string& Title_Key, const std::string& Image_Key,
                                bool fullScreen, bool LaunchPopUp, bool GiveCurrencyToPlayer, bool interstitialCheck,
                                const std::string& rewardAnalyiticType, bool handleAndroidBack);
  static void SetChest_Bonus_Chest_Bees() {}

  // ---- authored ----
  float WaitAfterOpened = 4;
  float IntroSeconds = 0.35f;    // the closed chest's entry before it can be tapped
  float OpeningSeconds = 0.7f;   // from the tap to the rewards
  float FullScreenFadeSeconds = 0.5f;  // the level fading out before the chest, and back after it
  RewardPanel* myRewardPanel = nullptr;
  TButton* _reclaimButton = nullptr;
  eng::Text* _title = nullptr;
  eng::Image* ChestImage = nullptr;
  eng::Image* FinalChestImage = nullptr;
  eng::GameObject* TapHint = nullptr;
  ShineAnimation TopShineAnim, ChestShineAnim, ButtonShineAnim, FinalChestShineAnim;
  std::vector<PopUpReward_Slate*> Q1_Slates, Q2_Slates, Q3_Slates, Q4_Slates, Q5_Slates, Q6_Slates, Q2v_Slates;
  bool _reclaimed = false;

  bool Clickable() const { return _Clickable; }
  void SetClickable(bool v) { _Clickable = v; }
  bool Opened() const { return open_; }
  const std::vector<PopUpReward_Slate*>& ShownSlates() const { return shown_; }

  void InitializePopUp() override;
  void ClosePopUp() override;
  void OnEnable() override;
  void OpenChest();
  void After_RewardPanel(int amount, bool wasRewarded);

  // Sweeps a shine once over its image's material; a shine already sweeping only runs `callback`,
  // and one without an image runs it at once.
  void PlayShineAnim(ShineAnimation& anim, std::function<void()> callback = nullptr);
  bool ShinePlaying(const ShineAnimation& anim) const;

  // Animation-event operations.
  void ANIMATOR_SETCLICKABLE() { SetClickable(true); }
  void ANIMATOR_PlayTopShine() { PlayShineAnim(TopShineAnim); }
  void ANIMATOR_PlayChestShine() { PlayShineAnim(ChestShineAnim); }
  void ANIMATOR_PlayButtonShine() { PlayShineAnim(ButtonShineAnim); }
  void ANIMATOR_ShowRewards();
  void ANIMATOR_PlaySound();
  void ANIMATOR_Rewards_Opened();
  void Animator_ShowFinalChestAnimation();
  void ANIMATOR_CLOSEPOPUP() { ClosePopUp(); }

 private:
  bool SetUpMulti();
  bool SetUpSingle();
  void FinishClose();
  // The level scene's last level, or the level in play once it has started; for the video's analytics.
  static int AnalyticsLevel();
  eng::Routine Run();
  eng::Routine Shine(ShineAnimation* anim, std::function<void()> callback);
  eng::Routine CloseAfterFade(float limit);
  eng::Routine CloseAfter(float seconds);
  std::vector<std::function<void(bool)>> OnShowRewards;
  std::vector<PopUpReward_Slate*> shown_;
  bool _Clickable = false;
  bool open_ = false;
  bool closed_ = true;
  bool blockedBack_ = false;
  bool fadeDone_ = true;   // the full-screen fade before the chest has ended
  bool finished_ = true;   // the closing has reported
  std::vector<const ShineAnimation*> shinePlaying;
  eng::RoutineHandle run_;
};

// Chest decorations driven by animation events: the coin that pops out of an opening chest, the
// chest's own animator and its particles.
class ChestAnimators : public eng::Behaviour {
 public:
  eng::GameObject* coin = nullptr;
  eng::Animator* chestAnimator = nullptr;
  eng::ParticleSystem* chestParticles = nullptr;

  // Shows the coin and plays the chest's "Open".
  void OpenChest();
  void HideCoin();
  void PlayParticles();
  // Back to "Idle".
  void Reset();
};
