#include "TolvanPlugins/GameFlow/LevelNeighbours.h"

#include "TolvanPlugins/PopUps/PopUp_Template.h"

void LevelNeighbours::Reset() {
  ShowAdvancedPopUp = nullptr;
  HasAdvancedPopUp = nullptr;
  IsAnyPopUpActive = nullptr;
  IsAnyTutorialActive = nullptr;
  ShowDialog = nullptr;
  CheckTutorials = nullptr;
  AdCheck_SetScene = nullptr;
  AdCheck_PreCheck = nullptr;
  AdCheck_CustomCheck = nullptr;
  CURRENT_SCENE = nullptr;
  MinimizedForAd = nullptr;
  Banner_Show = nullptr;
  Banner_Hide = nullptr;
  Banner_Shown = nullptr;
  AppOpen_LoadAd = nullptr;
  AppOpen_isLoaded = nullptr;
  AppOpen_Show = nullptr;
  FireTimersReset = nullptr;
  MinimizingTriggersNormalPause = nullptr;
  IsAppMaximizedAppOpen = nullptr;
  FullScreenAdClosed.Clear();
  SetChest_Normal = nullptr;
  SetChest_Bonus_Chest_Bees = nullptr;
  HasNextOrLastUnlock = nullptr;
  RankUpReward = nullptr;
  GetLevelPosition = nullptr;
  Unlock_Roulette = nullptr;
  Unlock_Streak = nullptr;
  Starter_Kit_Gotten = nullptr;
  Set_Starter_Kit_Gotten = nullptr;
  RoulettePopUp_DoOnClose = nullptr;
  RoulettePopUp_ComeFromNotification = false;
  IsAnyCalendarReady = nullptr;
  Instant_Gift_Rdy = nullptr;
  DailyGiftPanelUI_OnClosePopUp.Clear();
  GiveStreakReward = nullptr;
  SetStreak = nullptr;
  SetStreakBoost = nullptr;
  StreakMarkerPanel_Initialize = nullptr;
  GetAmountOfFreeBeesActive = nullptr;
  RateCheck = nullptr;
  NotificationController_Initialized = nullptr;
  IsStartNotificationClickedDisposed = nullptr;
  FireNotificationStart = nullptr;
  SetNotificationsPopUpType = nullptr;
  NotificatinActionFinished = nullptr;
  OutForReview = nullptr;
}

void LevelNeighbours::ConnectInstalledServices() {
  if (!ShowAdvancedPopUp) ShowAdvancedPopUp = [](const std::string& name) { return PopUp::ShowAdvancedPopUp(name); };
  if (!HasAdvancedPopUp) HasAdvancedPopUp = [](const std::string& name) { return PopUp::GetAdvancedPopUp(name) != nullptr; };
  if (!IsAnyPopUpActive) IsAnyPopUpActive = [] { return PopUp::IsAnyPopUpActive(); };
  if (!ShowDialog) {
    ShowDialog = [](const std::string& alias, std::function<void(LevelDialogResponse)> answer) {
      return PopUp::ShowPopUp(alias, [answer](PopUpResponse r) {
        if (answer) answer(static_cast<LevelDialogResponse>(static_cast<int>(r)));
      });
    };
  }
}
