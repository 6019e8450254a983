#include "TolvanPlugins/GameFlow/MenuNeighbours.h"

#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"

void MenuNeighbours::Reset() {
  ActiveAdvancedPopUp = nullptr;
  IsAdvancedPopUpActive = nullptr;
  QuestsAvailable = nullptr;
  SubscribeQuestCompleted = nullptr;
  UnsubscribeQuestCompleted = nullptr;
  MapAvailable = nullptr;
  ShareText = nullptr;
  NotificationSettingChanged = nullptr;
  PrivacyAvailable = nullptr;
  PrivacyUpdate = nullptr;
}

void MenuNeighbours::ConnectInstalledServices() {
  if (!ActiveAdvancedPopUp) ActiveAdvancedPopUp = [](const std::string& name) { return PopUp::ActiveAdvancedPopUp(name); };
  if (!IsAdvancedPopUpActive)
    IsAdvancedPopUpActive = [](const std::string& name) { return PopUp::IsAdvancedPopUpActive(name); };
  if (!PrivacyAvailable) PrivacyAvailable = [] { return TolvanCMPManager::IsOnDemandPopUpAvalaible(); };
  if (!PrivacyUpdate)
    PrivacyUpdate = [](std::function<void()> answered) {
      TolvanCMPManager::OnDemandRuleUpdate([answered](TolvanCMPManager::CMP_Response) {
        if (answered) answered();
      });
    };
}
