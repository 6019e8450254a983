#pragma once
// What the level scene asks of subsystems that may not be running: pop-ups, tutorials, ads, the
// economy's chest and unlocks, gifts, the streak, the rate prompt and notifications. Each hook is
// set by the subsystem that answers it; while it is unset the level scene gets the answer of an
// absent subsystem at once ("not shown", "not ready", "none"), so every start-up check and every
// step of the level end completes and the level stays playable. Hooks are cleared on engine reset.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"

struct GCCheckParameters;

// The answer of an interstitial check (the ad manager).
struct LevelAdCheck {
  bool Check = false;   // an interstitial is due
  bool Shown = false;   // one was shown now
  // The chosen interstitial: whether it is loaded, and showing it (empty: none chosen).
  std::function<bool()> VideoIsLoaded;
  std::function<void()> VideoShow;
  bool StepFailed = false;
};

// A preset dialog's answer (the interface framework).
enum class LevelDialogResponse : int { Ok = 0, Yes = 1, No = 2, ClickOutside = 3 };

// The chest pop-up's staging (economy), as the level scene calls it.
struct LevelChestRequest {
  std::vector<RewardData> rewards;
  std::string Title_Key;
  std::string Image_Key = "Normal_Chest";
  bool fullScreen = false;
  bool instant = false;
  bool LaunchPopUp = true;
  bool GiveCurrencyToPlayer = true;
  bool interstitialCheck = false;
  bool handleAndroidBack = true;
};

struct LevelNeighbours {
  // ---- pop-ups and tutorials ----
  // Opens a named pop-up; false when it cannot open (no registry, or no pop-up of that name).
  static inline std::function<bool(const std::string& name)> ShowAdvancedPopUp;
  // Whether a named pop-up is registered (so that opening it can succeed).
  static inline std::function<bool(const std::string& name)> HasAdvancedPopUp;
  static inline std::function<bool()> IsAnyPopUpActive;
  static inline std::function<bool()> IsAnyTutorialActive;
  // Shows a preset yes/no dialog; false when it cannot show (then no answer comes).
  static inline std::function<bool(const std::string& alias, std::function<void(LevelDialogResponse)>)> ShowDialog;
  // The tutorial manager's start-up check; absent: completes at once, not happened.
  static inline std::function<void(GCCheckParameters)> CheckTutorials;

  // ---- advertising ----
  static inline std::function<LevelAdCheck(const std::string& scene, CheckStepParameters)> AdCheck_SetScene;
  static inline std::function<LevelAdCheck(const std::string& scene, CheckStepParameters)> AdCheck_PreCheck;
  static inline std::function<LevelAdCheck(const std::string& last, const std::string& next, CheckStepParameters)>
      AdCheck_CustomCheck;
  // The ad manager's current interstitial-check scene ("SPLASH" until it has moved on).
  static inline std::function<std::string()> CURRENT_SCENE;
  static inline std::function<bool()> MinimizedForAd;
  static inline std::function<void(bool force)> Banner_Show;
  static inline std::function<void()> Banner_Hide;
  static inline std::function<bool()> Banner_Shown;
  static inline std::function<void(bool playAfterLoad)> AppOpen_LoadAd;
  static inline std::function<bool()> AppOpen_isLoaded;
  static inline std::function<void()> AppOpen_Show;
  static inline std::function<void()> FireTimersReset;
  // False while the return-to-app ad feature handles focus changes itself.
  static inline std::function<bool()> MinimizingTriggersNormalPause;
  static inline std::function<bool()> IsAppMaximizedAppOpen;
  // Set by the ad manager when a full-screen ad it showed has closed or failed.
  static inline eng::Signal<> FullScreenAdClosed;

  // ---- economy ----
  // Stages the chest pop-up; true when it opened (false: nothing given, nothing shown).
  static inline std::function<bool(const LevelChestRequest&)> SetChest_Normal;
  // Stages and opens the bonus chest of bees; true when a chest opened.
  static inline std::function<bool()> SetChest_Bonus_Chest_Bees;
  static inline std::function<bool()> HasNextOrLastUnlock;
  // The coins a rank reached at the end of the level of this id pays (0: none), granted with the
  // level's gains; the rank-up pop-up then only shows them.
  static inline std::function<int(int levelID)> RankUpReward;
  static inline std::function<std::optional<eng::Vec3>()> GetLevelPosition;
  // The profile's progression flags.
  static inline std::function<bool()> Unlock_Roulette;
  static inline std::function<bool()> Unlock_Streak;
  static inline std::function<bool()> Starter_Kit_Gotten;
  static inline std::function<void()> Set_Starter_Kit_Gotten;
  // The roulette's close hook and its opened-from-a-notification flag.
  static inline std::function<void()> RoulettePopUp_DoOnClose;
  static inline bool RoulettePopUp_ComeFromNotification = false;

  // ---- gifts and the streak ----
  static inline std::function<bool()> IsAnyCalendarReady;
  static inline std::function<bool()> Instant_Gift_Rdy;
  // Raised by the daily-gift pop-up when it closes.
  static inline eng::Signal<> DailyGiftPanelUI_OnClosePopUp;
  static inline std::function<void(bool AdvanceStreak)> GiveStreakReward;
  static inline std::function<void(int amount)> SetStreak;
  static inline std::function<void(int minutes)> SetStreakBoost;
  // The streak panel of the win pop-up; calls `onFinish` when composed.
  static inline std::function<void(std::function<void()> onFinish)> StreakMarkerPanel_Initialize;
  // The bees animation's free bees already flying.
  static inline std::function<int()> GetAmountOfFreeBeesActive;

  // ---- engagement ----
  // The rate check; absent: completes at once, not happened.
  static inline std::function<void(GCCheckParameters)> RateCheck;
  static inline std::function<bool()> NotificationController_Initialized;
  static inline std::function<bool()> IsStartNotificationClickedDisposed;
  static inline std::function<void()> FireNotificationStart;
  static inline std::function<void(const std::string& type)> SetNotificationsPopUpType;
  // Run (once, then cleared) by the finished action of a notification click.
  static inline std::function<void()> NotificatinActionFinished;
  static inline std::function<bool()> OutForReview;

  // Every hook back to unset (engine reset).
  static void Reset();
  // Points the unset pop-up and dialog hooks at the pop-up registry (the level scene calls it when it
  // is registered; the ad module connects its own hooks when it starts).
  static void ConnectInstalledServices();

  // Convenience answers of an absent subsystem.
  static bool Popup(const std::string& name) { return ShowAdvancedPopUp ? ShowAdvancedPopUp(name) : false; }
  static bool AnyPopUp() { return IsAnyPopUpActive ? IsAnyPopUpActive() : false; }
  static bool AnyTutorial() { return IsAnyTutorialActive ? IsAnyTutorialActive() : false; }
  static bool Ask(const std::function<bool()>& f, bool absent = false) { return f ? f() : absent; }
  static void BannerShow(bool force) {
    if (Banner_Show) Banner_Show(force);
  }
  static void BannerHide() {
    if (Banner_Hide) Banner_Hide();
  }
  static LevelAdCheck SetScene(const std::string& scene, CheckStepParameters steps) {
    return AdCheck_SetScene ? AdCheck_SetScene(scene, steps) : LevelAdCheck{};
  }
  static LevelAdCheck PreCheck(const std::string& scene, CheckStepParameters steps) {
    return AdCheck_PreCheck ? AdCheck_PreCheck(scene, steps) : LevelAdCheck{};
  }
  static LevelAdCheck CustomCheck(const std::string& last, const std::string& next, CheckStepParameters steps) {
    return AdCheck_CustomCheck ? AdCheck_CustomCheck(last, next, steps) : LevelAdCheck{};
  }
};
