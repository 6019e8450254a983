// Every area's gallery screens, one line per area.
#include "app/gallery/gallery.h"

namespace app {

void AddBasicGalleryScreens();
void AddInterfaceGalleryScreens();
void AddLookGalleryScreens();
void AddBoardGalleryScreens();
void AddLevelGalleryScreens();
void AddConsentGalleryScreens();
void AddAdsGalleryScreens();
void AddMenusGalleryScreens();
void AddEconomyGalleryScreens();
void AddHelpsGalleryScreens();
void AddGiftsGalleryScreens();

void RegisterGalleryScreens() {
  AddBasicGalleryScreens();
  AddInterfaceGalleryScreens();
  AddLookGalleryScreens();
  AddBoardGalleryScreens();
  AddLevelGalleryScreens();
  AddConsentGalleryScreens();
  AddAdsGalleryScreens();
  AddMenusGalleryScreens();
  AddEconomyGalleryScreens();
  AddHelpsGalleryScreens();
  AddGiftsGalleryScreens();
}

}  // namespace app
