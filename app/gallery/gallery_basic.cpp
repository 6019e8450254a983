// Screens of the start-up: the splash and the loading screen.
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"

namespace app {

void AddBasicGalleryScreens() {
  // The first screen a new player sees: the splash title, once the maker's card has faded.
  AddGalleryScreen(
      "splash",
      [](GalleryContext& g) {
        g.StepSeconds(2.9);
        return true;
      },
      /*startGame=*/false);
}

}  // namespace app
