// Screens of the return-to-app ad: the waiting panel over the level while the ad loads.
#include "TolvanPlugins/AppMaximizedPausePanel/AppMaximizedPausePanel.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"

namespace app {

void AddReturnAdGalleryScreens() {
  // The waiting panel a moment after the player came back, its wheel turned part way.
  AddGalleryScreen("return-ad-waiting", [](GalleryContext& g) {
    if (auto* profile = Profile::instance()) profile->Level1Choice = SmallPopupResponseEnum::Yes;
    g.StepUntil([&g] { return g.engine().activeScene() && g.engine().activeScene()->name() == "Game"; }, 900, "level scene");
    g.StepSeconds(2);  // the loading screen fades out
    auto* panel = AppMaximizedPausePanel::i.get();
    if (!panel || !panel->PausePanel || !panel->iconLoading) return false;
    panel->PausePanel->SetActive(true);
    panel->iconLoading->SetLocalEulerAngles({0, 0, 25});
    return true;
  });
}

}  // namespace app
