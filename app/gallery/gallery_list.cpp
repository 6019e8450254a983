// Every area's gallery screens, one line per area.
#include "app/gallery/gallery.h"

namespace app {

void AddBasicGalleryScreens();
void AddInterfaceGalleryScreens();
void AddLookGalleryScreens();
void AddBoardGalleryScreens();
void AddConsentGalleryScreens();
void AddAdsGalleryScreens();

void RegisterGalleryScreens() {
  AddBasicGalleryScreens();
  AddInterfaceGalleryScreens();
  AddLookGalleryScreens();
  AddBoardGalleryScreens();
  AddConsentGalleryScreens();
  AddAdsGalleryScreens();
}

}  // namespace app
