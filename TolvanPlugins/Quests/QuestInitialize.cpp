#include "TolvanPlugins/Quests/QuestInitialize.h"

#include "TolvanPlugins/Quests/QuestManager.h"

void QuestInitialize::AttachToInitialization() { AttachIfPlaying<QuestInitialize>(); }

void QuestInitialize::Initialize(TolvanInitParameters parameters) {
  auto callback = parameters.Callback;
  eng::GameObject* holder = parameters.gameObject ? parameters.gameObject : eng::GameObject::Create("_QUESTMANAGER");
  eng::Ref<QuestManager> manager(holder->AddComponent<QuestManager>());
  parameters.ScriptableObjectLoaderHelper<QuestSettings>(
      QuestManager_Template::prefsPathFromResources, [callback, manager](std::shared_ptr<QuestSettings> settings) {
        if (auto* m = manager.get()) m->Initialize(std::move(settings));
        if (callback) callback();
      });
}
