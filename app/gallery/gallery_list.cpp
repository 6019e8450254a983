// Every area's gallery screens, one line per area.
#include "app/gallery/gallery.h"

namespace app {

void AddBasicGalleryScreens();
void AddLookGalleryScreens();
void AddBoardGalleryScreens();
void AddAdsGalleryScreens();
void AddConsentGalleryScreens();

void RegisterGalleryScreens() {
  AddBasicGalleryScreens();
  AddLookGalleryScreens();
  AddBoardGalleryScreens();
  AddAdsGalleryScreens();
  AddConsentGalleryScreens();
}

}  // namespace app
