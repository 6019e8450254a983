#include "TolvanPlugins/Quests/QuestInitialize.h"

#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/Quests/QuestManager.h"
#include "TolvanPlugins/Quests/UI/QuestUIManager.h"

namespace {

// The menu's and the header's quest buttons: shown while the manager holds a quest; they listen to
// completions to refresh the light.
void ConnectMenus() {
  MenuNeighbours::QuestsAvailable = [] {
    auto* manager = QuestManager_Template::i();
    auto* part = QuestProfile::Current();
    return manager && part && (!part->isActiveQuestEmpty() || !part->isCompletedQuestListEmpty());
  };
  MenuNeighbours::SubscribeQuestCompleted = [](std::function<void()> listener) {
    static int next = 0;
    auto* manager = QuestManager_Template::i();
    if (!manager) return -1;
    const int id = ++next;
    // Small numbers are never the address of a listener object, so they make keys of their own.
    manager->OnQuestCompleted.Add(reinterpret_cast<const void*>(static_cast<intptr_t>(id)),
                                  [listener](Quest*) { if (listener) listener(); });
    return id;
  };
  MenuNeighbours::UnsubscribeQuestCompleted = [](int id) {
    if (auto* manager = QuestManager_Template::i())
      manager->OnQuestCompleted.Remove(reinterpret_cast<const void*>(static_cast<intptr_t>(id)));
  };
}

}  // namespace

void QuestInitialize::AttachToInitialization() {
  if (!eng::Application::isPlaying()) return;
  QuestUIManager::RegisterTemplate();
  AttachIfPlaying<QuestInitialize>();
}

void QuestInitialize::Initialize(TolvanInitParameters parameters) {
  auto callback = parameters.Callback;
  eng::GameObject* holder = parameters.gameObject ? parameters.gameObject : eng::GameObject::Create("_QUESTMANAGER");
  eng::Ref<QuestManager> manager(holder->AddComponent<QuestManager>());
  parameters.ScriptableObjectLoaderHelper<QuestSettings>(
      QuestManager_Template::prefsPathFromResources, [callback, manager](std::shared_ptr<QuestSettings> settings) {
        if (auto* m = manager.get()) {
          m->Initialize(std::move(settings));
          ConnectMenus();
        }
        QuestUIManager::Register();
        if (callback) callback();
      });
}
