// Every area's gallery screens, one line per area.
#include "app/gallery/gallery.h"

namespace app {

void AddBasicGalleryScreens();
void AddLookGalleryScreens();
void AddBoardGalleryScreens();
void AddConsentGalleryScreens();
void AddAdsGalleryScreens();
void AddEconomyGalleryScreens();

void RegisterGalleryScreens() {
  AddBasicGalleryScreens();
  AddLookGalleryScreens();
  AddBoardGalleryScreens();
  AddConsentGalleryScreens();
  AddAdsGalleryScreens();
  AddEconomyGalleryScreens();
}

}  // namespace app
