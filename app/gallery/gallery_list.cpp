// Every area's gallery screens, one line per area.
#include "app/gallery/gallery.h"

namespace app {

void AddBasicGalleryScreens();
void AddInterfaceGalleryScreens();
void AddLookGalleryScreens();
void AddBoardGalleryScreens();
void AddAdsGalleryScreens();
void AddConsentGalleryScreens();

void RegisterGalleryScreens() {
  AddBasicGalleryScreens();
  AddInterfaceGalleryScreens();
  AddLookGalleryScreens();
  AddBoardGalleryScreens();
  AddAdsGalleryScreens();
  AddConsentGalleryScreens();
}

}  // namespace app
