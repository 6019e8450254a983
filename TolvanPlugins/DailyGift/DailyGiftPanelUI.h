#pragma once
// The daily gift's panel ("DailyGiftPopUp"): the whole gift list as a column of day slates (taken,
// today's, the next and later ones), each with its reward tiles. Today's gift is handed over when the
// player taps its slate, or by itself after DAILYGIFT_AUTOPICK_TIME seconds; the manager pays it
// through the chest pop-up and the panel waits for the chest to close before it goes away. Whoever
// opened the panel goes on through OnClosePopUp(), raised once when it has closed.
//
// Every path ends: a gift that is no longer ready, or one the manager refuses (a stamp still being
// taken), closes the panel at once; the first tap (or the automatic pick) ends the panel's
// clickable time, so later taps on the fading panel do nothing.
//
// Two small widgets go with it, for screens that want them: DailyGiftUI (ready / not ready with a
// countdown, opens the panel) and Test_DailyGiftQZ (a clock that gives the gift directly).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/DailyGift/DailyGiftManager.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

namespace eng {
class Animator;
class CanvasGroup;
class Image;
class LayoutElement;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace eng
class TButton;

enum class DailyGiftStateEnum : int { Opened = 0, ToOpen = 1, LockedIsNext = 2, Locked = 3 };

// One reward tile of a day slate.
class DailyReward_Slate : public eng::Behaviour {
 public:
  eng::Image* myRewardImage = nullptr;
  eng::Image* myRewardImage_Shine = nullptr;
  eng::Image* amountBackImage = nullptr;
  eng::Text* myAmountText = nullptr;
  ShineAnimation ShineAnim;
  eng::CanvasGroup* myCG = nullptr;
  float ShineDelay = 2;
  std::optional<RewardData> myData;

  // Shows the reward (hidden without one, or when its picture is unknown).
  void Initialize(const RewardData* data);
  void ActivateSlate(bool VideoAd_watched);
  // A booster's minutes in words: "1:30 hour", "2 hours", "30 minutes", "1 minute".
  static std::string BoosterText(int minutes);
  const std::string& ShownAmount() const { return shownAmount_; }

  void OnDisable() override;

 private:
  eng::Routine ShineLoop();
  eng::RoutineHandle ShineCor;
  std::string shownAmount_;
};

// One day of the list.
class DailyGiftSlate : public eng::Behaviour {
 public:
  using ClickAction = std::function<void(int index, const DailyGift& gift, DailyGiftSlate* slate)>;
  static constexpr float ToOpenHeight = 630;
  static constexpr float OtherHeight = 340;

  std::vector<eng::Text*> DayTexts;
  eng::GameObject* CurrentGO = nullptr;
  eng::GameObject* UpcomingGO = nullptr;
  eng::GameObject* PastGO = nullptr;
  eng::RectTransform* myRT = nullptr;
  eng::LayoutElement* myLE = nullptr;  // the height the column gives the slate
  eng::Animator* myAnimator = nullptr;  // bool "active": shown
  eng::Transform* Spawn_Past = nullptr;
  eng::Transform* Spawn_Current = nullptr;
  eng::Transform* Spawn_UpComing = nullptr;
  // A new reward tile under the given parent (the template of the tiles).
  std::function<DailyReward_Slate*(eng::Transform* parent)> Original_Reward;
  std::vector<DailyReward_Slate*> Pool_Reward;

  int myIndex = 0;
  std::optional<DailyGift> myGift;
  DailyGiftStateEnum myState = DailyGiftStateEnum::Locked;
  eng::Signal<int, const DailyGift&, DailyGiftSlate*> OnClick;

  void Initialize(int index, const DailyGift& gift, ClickAction click, std::function<void()> initFinished);
  static DailyGiftStateEnum DecideState(int index);
  void SpawnRewards(DailyGiftStateEnum state);
  DailyReward_Slate* GiveMe_Reward_Slate(DailyGiftStateEnum state);
  void DestroyAll();
  void Clicked();
  void SetAnimatorActive(bool active);
};

class DailyGiftPanelUI : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/DailyGiftPopUp";
  static constexpr float CLOSE_ANIM_TIME = 0.1f;
  static constexpr float OPEN_ANIM_TIME = 0.2f;
  // The scroll offset that centres today's slate.
  static constexpr float CenterOffset = 700;

  // ---- authored ----
  eng::CanvasGroup* myCG = nullptr;
  eng::ScrollRect* scrollRect = nullptr;
  eng::CanvasGroup* myParticles = nullptr;  // the background sparkles, faded in and out
  eng::GameObject* whiteText = nullptr;    // shown when missed days send the list back
  eng::Image* redShadow = nullptr;         // shown when they do not
  eng::GameObject* closeButton = nullptr;  // shown when no day is there to take, so the panel can close
  std::vector<DailyGiftSlate*> SlatePool;
  std::function<DailyGiftSlate*(eng::Transform* parent)> OriginalSlate;
  eng::Transform* CloneTo = nullptr;

  // ---- state ----
  bool clickable = false;
  eng::RectTransform* centerOn = nullptr;
  eng::RoutineHandle autoPickCor;

  // Raised once when the panel has closed (the opener's continuation).
  static eng::Signal<>& OnClosePopUp();
  static int AutoPickTime();

  void OnEnable() override;
  void InitializePopUp() override;
  // Fades the panel out while it is clickable (the back key and the tap); the panel stays active
  // until the chest of the gift has closed.
  void ClosePopUp() override;

  void Initialize(std::function<void()> callback);
  void GiveGiftToPlayer();
  void StartAutoPick();
  void StopAutoPick();
  void SlateClickedListener(int index, const DailyGift& gift, DailyGiftSlate* slate);
  // A tap beside the slates: it closes a panel that shows no gift to take (opened while the gift is
  // not ready), which would otherwise wait for a tap that cannot come.
  void BackgroundTapped();
  void ClosedChest();
  void RunThroughSchedule(std::function<void()> callback);
  void OpenAnim();
  void CalculateCenterItem(eng::RectTransform* item, eng::RectTransform* content, float offset, bool reversed);
  // The scroll view's vertical position (0 bottom, 1 top) that centres an item at `itemY` in a
  // content of `contentHeight`; 0 when the content does not scroll.
  static float CenterPosition(float itemY, float contentHeight, float offset);
  void SetParticleAlpha(float alpha);
  void FadeParticles(float start, float end, float time);
  void WaitFor(float seconds, std::function<void()> action);
  void WaitOneFrame(std::function<void()> action);
  DailyGiftSlate* GiveMeFreeSlate();
  void RemoveAllSlates();

  // Whether a pick (tap or automatic) has started in this opening.
  bool Picked() const { return picked_; }

 private:
  void Pick(bool fadeOut);
  void AfterReadiness(bool ready, bool fadeOut);
  void CloseFade();
  void FadeLayer(float from, float to, float time, std::function<void()> after);
  eng::Routine autoPick(float seconds);
  eng::Routine particleFade(float start, float end, float time);
  eng::Routine waitFor(float seconds, std::function<void()> action);
  eng::Routine openSlates(std::vector<DailyGiftSlate*> slates, int opening);

  GEventOnce<GEvent_ChestPopUp_Closed> chestClosed_;
  eng::RoutineHandle particles_;
  bool picked_ = false;
  bool closed_ = false;
  int opening_ = 0;  // counts openings, so a late step of an earlier one does nothing
};

// Ready / not-ready indicator with a countdown to the next gift; its button opens the panel.
class DailyGiftUI : public eng::Behaviour {
 public:
  bool Auto_CheckWithTime_System = true;
  eng::Text* GiftReadyText = nullptr;
  eng::Text* GiftNotReadyText = nullptr;
  eng::Text* TimerText = nullptr;
  eng::GameObject* GiftReadyButton = nullptr;
  TButton* CheatButton = nullptr;
  bool OpenPopUp = true;
  std::optional<bool> isGiftRdy;

  void OnEnable() override;
  void OnDisable() override;
  void GetGift();
  void Check();
  void UpdateTimer(eng::DateTime now);
  void ActivateGift();
  void DeactivateGift();

 private:
  int timerListener_ = 0;
};

// A plain gift widget with a clock: it gives the gift directly, without the panel.
class Test_DailyGiftQZ : public eng::Behaviour {
 public:
  eng::GameObject* ActiveGO = nullptr;
  eng::GameObject* DisabledGO = nullptr;
  eng::Text* ClockText = nullptr;

  void Start() override;
  void GetGift();
  void UpdateData();
  void UpdateUI(bool active);
  // Shows the time to the next gift; true when less than a second remains.
  bool UpdateClock();
  void _Debug_Cheat() {}

 private:
  eng::Routine tick();
  float counter_ = 0;
};
