#include "TolvanPlugins/GameFlow/InGameUIController.h"

#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/Plinkett/Utils/SmallEffects.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

eng::Ref<InGameUIController_Template> InGameUIController_Template::_instance;

namespace {
const bool kReset = eng::OnReset([] { InGameUIController_Template::_instance.Reset(); });

GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }
}  // namespace

InGameUIController_Template* InGameUIController_Template::i() {
  (void)kReset;
  if (!_instance && eng::Engine::Current()) _instance.Reset(eng::FindObjectOfType<InGameUIController>());
  return _instance.get();
}

bool InGameUIController_Template::LevelFinished() {
  auto* c = GameController::i();
  return c && c->isLevelFinished;
}

void InGameUIController_Template::Awake() {
  if (!_instance && dynamic_cast<InGameUIController*>(this)) _instance.Reset(this);
}

void InGameUIController_Template::OnDestroy() {
  if (_instance.get() == this) _instance.Reset();
}

void InGameUIController_Template::OnEnable() {
  if (MenuNeighbours::Quests() && MenuNeighbours::SubscribeQuestCompleted)
    quest_listener_ = MenuNeighbours::SubscribeQuestCompleted([this] { QuestCompleted_Listener(); });
  CheckQuestLight();
  GEvent_Data_ChestGiven::RegisterListener({this, [this](GEvent_Data_ChestGiven& e) { ChestGiven_Listener(e); }});
  GEvent_Data_OnHiddenAdded::RegisterListener({this, [this](GEvent_Data_OnHiddenAdded& e) { CheckHiddenRedLight(e); }});
}

void InGameUIController_Template::OnDisable() {
  GEvent_Data_ChestGiven::UnregisterListener({this, nullptr});
  GEvent_Data_OnHiddenAdded::UnregisterListener({this, nullptr});
  if (quest_listener_ >= 0 && MenuNeighbours::UnsubscribeQuestCompleted)
    MenuNeighbours::UnsubscribeQuestCompleted(quest_listener_);
  quest_listener_ = -1;
}

void InGameUIController_Template::QuestCompleted_Listener() { CheckQuestLight(); }

void InGameUIController_Template::CheckQuestLight() {
  if (LevelFinished()) return;
  auto* flow = Flow();
  if (!flow || !flow->Profile()) return;
  if (flow->Profile()->QuestLightActive) {
    ActivateQuestLight();
  } else {
    DeactivateQuestLight();
  }
}

void InGameUIController_Template::ShowQuestPopUp() {
  CheckQuestLight();
  const std::string& name = PopUp::QUEST_ADV_POPUP;
  // The screen is faded only for a pop-up that exists, so it never stays dark behind nothing.
  const bool exists = LevelNeighbours::HasAdvancedPopUp && LevelNeighbours::HasAdvancedPopUp(name);
  if (!LevelNeighbours::AnyPopUp() && exists && MenuNeighbours::ActiveAdvancedPopUp &&
      MenuNeighbours::ActiveAdvancedPopUp(name)) {
    if (fadeCanvas) {
      fadeCanvas->FadeTo(1, 0, 0.5f, [name] { LevelNeighbours::Popup(name); });
    } else {
      LevelNeighbours::Popup(name);
    }
  }
  if (auto* flow = Flow()) {
    if (auto* p = flow->Profile()) p->QuestLightActive = false;
    CheckQuestLight();
  }
}

// ---- InGameUIController ----

void InGameUIController::ActivateQuestLight() {
  if (questNotifiation) questNotifiation->SetButtonColors(notificationColor, outlineNotificationColor, iconNotificationColor, true);
}

void InGameUIController::DeactivateQuestLight() {
  if (questNotifiation) questNotifiation->SetButtonColors(defaultColor, outlineDefaultColor, iconDefaultColor, false);
}

void InGameUIController::ActivateHiddenLight() {
  if (hiddenNotification)
    hiddenNotification->SetButtonColors(notificationColor, outlineNotificationColor, iconNotificationColor, true);
}

void InGameUIController::DeactivateHiddenLight() {
  if (hiddenNotification) hiddenNotification->SetButtonColors(defaultColor, outlineDefaultColor, iconDefaultColor, false);
}

void InGameUIController::CheckHiddenRedLight(GEvent_Data_OnHiddenAdded& e) {
  if (LevelFinished()) return;
  if (e.playAnimationOnly) {
    if (hiddenNotification) hiddenNotification->PlayShakeAnimation();
    return;
  }
  auto* flow = Flow();
  if (!flow || !flow->Profile()) return;
  if (flow->Profile()->HiddenLightActive) {
    ActivateHiddenLight();
  } else {
    DeactivateHiddenLight();
  }
}

void InGameUIController::ChestGiven_Listener(GEvent_Data_ChestGiven& e) {
  if (!chestPanel) return;
  if (e.showPanel) {
    chestPanel->Play("Show");
    LevelSceneHooks::Play("Bonus");
  } else {
    chestPanel->Play("Hide");
  }
}

void InGameUIController::ShowChestNotification() {
  if (chestPanel) chestPanel->Play("ShowAgain", 0, 0);
}

void InGameUIController::OpenHidden() {
  if (LevelNeighbours::AnyPopUp()) return;
  LevelNeighbours::Popup("HiddenWordsPopUp");
}

void InGameUIController::ShowSettings() {
  if (LevelNeighbours::AnyPopUp()) return;
  LevelNeighbours::Popup(PopUp::SETTINGS_ADV_POPUP);
}

void InGameUIController::GoToMenu() {
  if (LevelNeighbours::AnyPopUp() || LevelFinished()) return;
  if (auto* c = GameController::i()) c->PlayerBackToMenu();
}
