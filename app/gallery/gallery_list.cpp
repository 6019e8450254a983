// Every area's gallery screens, one line per area.
#include "app/gallery/gallery.h"

namespace app {

void AddBasicGalleryScreens();
void AddInterfaceGalleryScreens();
void AddLookGalleryScreens();
void AddBoardGalleryScreens();
void AddLevelGalleryScreens();
void AddHelpsGalleryScreens();
void AddTutorialGalleryScreens();
void AddMenusGalleryScreens();
void AddEconomyGalleryScreens();
void AddGiftsGalleryScreens();
void AddCalendarGalleryScreens();
void AddQuestsGalleryScreens();
void AddConsentGalleryScreens();
void AddAdsGalleryScreens();
void AddReturnAdGalleryScreens();
void AddRewardedGalleryScreens();

void RegisterGalleryScreens() {
  AddBasicGalleryScreens();
  AddInterfaceGalleryScreens();
  AddLookGalleryScreens();
  AddBoardGalleryScreens();
  AddLevelGalleryScreens();
  AddHelpsGalleryScreens();
  AddTutorialGalleryScreens();
  AddMenusGalleryScreens();
  AddEconomyGalleryScreens();
  AddGiftsGalleryScreens();
  AddCalendarGalleryScreens();
  AddQuestsGalleryScreens();
  AddConsentGalleryScreens();
  AddAdsGalleryScreens();
  AddReturnAdGalleryScreens();
  AddRewardedGalleryScreens();
}

}  // namespace app
