#include "TolvanPlugins/GameFlow/LevelNeighbours.h"

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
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
  // The ad manager's banner, app-open ad and full-screen state.
  if (!Banner_Show) Banner_Show = [](bool force) { TolvanAds::Internal::AdManager_Template::Banner_Show(force); };
  if (!Banner_Hide) Banner_Hide = [] { TolvanAds::Internal::AdManager_Template::Banner_Hide(); };
  if (!Banner_Shown) Banner_Shown = [] { return TolvanAds::Internal::AdManager_Template::Banner_Shown(); };
  if (!MinimizedForAd) MinimizedForAd = [] { return TolvanAds::Internal::AdManager_Template::MinimizedForAd; };
  if (!AppOpen_LoadAd) AppOpen_LoadAd = [](bool play) { TolvanAds::Internal::AdManager_Template::AppOpen_LoadAd(play); };
  if (!AppOpen_isLoaded) AppOpen_isLoaded = [] { return TolvanAds::Internal::AdManager_Template::AppOpen_isLoaded(); };
  if (!AppOpen_Show) AppOpen_Show = [] { TolvanAds::Internal::AdManager_Template::AppOpen_Show(); };
  if (!FireTimersReset) FireTimersReset = [] { TolvanAds::Internal::AdManager_Template::FireTimersReset(); };
  if (!ShowDialog) {
    ShowDialog = [](const std::string& alias, std::function<void(LevelDialogResponse)> answer) {
      return PopUp::ShowPopUp(alias, [answer](PopUpResponse r) {
        if (answer) answer(static_cast<LevelDialogResponse>(static_cast<int>(r)));
      });
    };
  }
}
