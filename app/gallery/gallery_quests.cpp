// The quest pop-up over a level, with quests in each group: one ready to collect, the active ones
// (with and without progress) and one collected.
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/Quests/QuestManager.h"
#include "TolvanPlugins/Quests/UI/QuestUIManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "app/autoplay.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"

namespace app {
namespace {


bool ShowQuests(GalleryContext& g) {
  if (!g.WaitForLevelInPlay()) return false;
  auto* manager = QuestManager_Template::i();
  if (!manager) return false;
  // The shipped game serves no quests (its quest list is empty); this screen serves the asset's quest
  // table, as the tests do, and hands the player its first quests.
  NO_DBREADER::ServeDatabaseQuests();
  for (auto& q : manager->GenerateDefaultListOfQuest()) manager->AddQuest(q, false);
  manager->ValidateAllConditions("SHARE");
  for (auto& q : QuestList(manager->CompletedQuest())) manager->CollectThisQuest(q);
  manager->ValidateAllConditions("HINT");
  manager->ValidateAllConditions("HINT");
  manager->ValidateAllConditions("HIDDEN");
  if (!PopUp::ShowAdvancedPopUp(PopUp::QUEST_ADV_POPUP)) return false;
  g.StepSeconds(1.5);
  auto* popup = QuestUIManager::i();
  return popup && popup->Clickable();
}

}  // namespace

void AddQuestsGalleryScreens() { AddGalleryScreen("quests", ShowQuests); }

}  // namespace app
