// Screens of the interface framework: a preset dialog and a toast over the game.
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "app/gallery/gallery.h"

namespace app {

void AddInterfaceGalleryScreens() {
  // The level-1 question over the level scene.
  AddGalleryScreen("dialog", [](GalleryContext& g) {
    g.StepUntil([] { return !LoadingScreenManager_Template::isActive; }, 600, "the loading screen to close");
    if (!PopUp::ShowPopUp("Level1Choice", [](PopUpResponse) {})) return false;
    g.Step(3);
    return PopUp::IsStandartPopUpActive();
  });
  // The back-to-exit notice over the level scene, a second after it appeared.
  AddGalleryScreen("toast", [](GalleryContext& g) {
    g.StepUntil([] { return !LoadingScreenManager_Template::isActive; }, 600, "the loading screen to close");
    Toast::ShowToast(Localization::Translate("<BACKTOEXIT>"));
    g.StepSeconds(1.0);
    ToastObject* toast = Toast::GetFreePrefab("Default");
    return toast && toast->InUse();
  });
}

}  // namespace app
