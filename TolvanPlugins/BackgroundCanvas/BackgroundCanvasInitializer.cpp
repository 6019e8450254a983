#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasInitializer.h"

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/render/draw_list_renderer.h"

void BackgroundCanvasInitializer::Initialize(TolvanInitParameters parameters) {
  auto callback = parameters.Callback;
  eng::Ref<eng::GameObject> shared(parameters.gameObject);
  parameters.ScriptableObjectLoaderHelper<BackgroundCanvasSettings>(
      BackgroundCanvasManager::prefsPathFromResources,
      [callback, shared](std::shared_ptr<BackgroundCanvasSettings> settings) {
        eng::GameObject* holder = shared.get();
        if (!holder) holder = eng::GameObject::Create("_BACMANAGER");
        holder->AddComponent<BackgroundCanvasManager>()->Initialize(std::move(settings));
        // A window wider than the screen shows the theme's picture around it.
        eng::DrawListRenderer::SetBackdropSource([] { return BackgroundCanvas::LastPickedSprite; });
        if (callback) callback();
      });
}
