#pragma once
// The level scene's header: the coins, the rank, and the buttons to the hidden words, the quests
// (while quests exist), the settings and the menu. It keeps the quest and hidden-words buttons'
// notification look in step with the profile (colours and a shake), plays the chest panel's
// animations when the level gives or takes the chest, and opens the header's pop-ups, never over
// another open pop-up. `InGameUIController_Template` holds the singleton, the quest light and the
// quest pop-up; `InGameUIController` the colours, the hidden-words light, the chest panel and the
// pop-up buttons.
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {
class Animator;
}
class FadeCanvas;
class UIButtonNotification;

class InGameUIController_Template : public eng::Behaviour {
 public:
  static eng::Ref<InGameUIController_Template> _instance;
  static InGameUIController_Template* i();
  static InGameUIController_Template* instance() { return i(); }

  // The fade canvas darkened before the quest pop-up opens (the level content's fade).
  FadeCanvas* fadeCanvas = nullptr;

  void CheckQuestLight();
  virtual void QuestCompleted_Listener();
  virtual void ActivateQuestLight() = 0;
  virtual void DeactivateQuestLight() = 0;
  virtual void ShowQuestPopUp();
  // Whether the level in play has finished (no level controller: not finished).
  static bool LevelFinished();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  virtual void ChestGiven_Listener(GEvent_Data_ChestGiven& e) = 0;
  virtual void CheckHiddenRedLight(GEvent_Data_OnHiddenAdded& e) = 0;

 private:
  int quest_listener_ = -1;
};

class InGameUIController : public InGameUIController_Template {
 public:
  // ---- authored ----
  eng::Animator* chestPanel = nullptr;
  UIButtonNotification* questNotifiation = nullptr;
  UIButtonNotification* hiddenNotification = nullptr;
  eng::Color defaultColor{1, 1, 1, 1};
  eng::Color notificationColor{1, 0.35f, 0.3f, 1};
  eng::Color outlineDefaultColor{1, 1, 1, 1};
  eng::Color outlineNotificationColor{1, 1, 1, 1};
  eng::Color iconDefaultColor{1, 1, 1, 1};
  eng::Color iconNotificationColor{1, 1, 1, 1};

  void ActivateQuestLight() override;
  void DeactivateQuestLight() override;
  void ActivateHiddenLight();
  void DeactivateHiddenLight();
  void ChestGiven_Listener(GEvent_Data_ChestGiven& e) override;
  void CheckHiddenRedLight(GEvent_Data_OnHiddenAdded& e) override;

  void OpenHidden();
  void ShowSettings();
  void ShowChestNotification();
  // The menu button: leaves the level for the main menu.
  void GoToMenu();
};
