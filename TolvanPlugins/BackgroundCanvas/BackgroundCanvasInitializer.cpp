#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasInitializer.h"

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"

void BackgroundCanvasInitializer::Initialize(TolvanInitParameters parameters) {
  auto callback = parameters.Callback;
  eng::Ref<eng::GameObject> shared(parameters.gameObject);
  parameters.ScriptableObjectLoaderHelper<BackgroundCanvasSettings>(
      BackgroundCanvasManager::prefsPathFromResources,
      [callback, shared](std::shared_ptr<BackgroundCanvasSettings> settings) {
        eng::GameObject* holder = shared.get();
        if (!holder) holder = eng::GameObject::Create("_BACMANAGER");
        holder->AddComponent<BackgroundCanvasManager>()->Initialize(std::move(settings));
        if (callback) callback();
      });
}
