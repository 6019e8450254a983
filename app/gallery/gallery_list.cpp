// Every area's gallery screens, one line per area.
#include "app/gallery/gallery.h"

namespace app {

void AddBasicGalleryScreens();
void AddInterfaceGalleryScreens();

void RegisterGalleryScreens() {
  AddBasicGalleryScreens();
  AddInterfaceGalleryScreens();
}

}  // namespace app
