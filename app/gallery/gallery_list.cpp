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
void AddQuestsGalleryScreens();
void AddConsentGalleryScreens();
void AddAdsGalleryScreens();
void AddMapGalleryScreens();
void AddCalendarGalleryScreens();
void AddGiftsDailyGalleryScreens();
void AddMapNavGalleryScreens();
void AddReturnAdGalleryScreens();
void AddRewardedGalleryScreens();
void AddMapQuestGalleryScreens();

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
  AddQuestsGalleryScreens();
  AddConsentGalleryScreens();
  AddAdsGalleryScreens();
  AddMapGalleryScreens();
  AddCalendarGalleryScreens();
  AddGiftsDailyGalleryScreens();
  AddMapNavGalleryScreens();
  AddReturnAdGalleryScreens();
  AddRewardedGalleryScreens();
  AddMapQuestGalleryScreens();
}

}  // namespace app
