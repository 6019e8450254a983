// Screens of the calendar gift: the pop-up with the first days taken, today's day ready and the
// later days locked.
#include "TolvanPlugins/CalendarGift/CalendarGiftManager.h"
#include "TolvanPlugins/CalendarGift/CalendarGiftPopUp.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "app/autoplay.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"

namespace app {
void AddCalendarGalleryScreens() {
  AddGalleryScreen("calendar", [](GalleryContext& g) {
    if (!g.WaitForLevelInPlay(true)) return false;
    // Days 1 and 2 taken, the second of them yesterday: day 3 is ready today.
    auto* profile = Profile::instance();
    if (!profile || !profile->calendarGiftProfile || CalendarGiftManager_Template::CalendarCount() < 1) return false;
    auto& saved = *profile->calendarGiftProfile;
    if (saved.calendars_CurrentDay.empty() || saved.calendars_Taken.empty()) return false;
    saved.calendars_CurrentDay[0] = 2;
    const eng::DateTime yesterday = eng::DateTime::Now() - eng::TimeSpan(1, 0, 0, 0);
    saved.calendars_Taken[0] = TimeState(yesterday, yesterday, yesterday);
    if (!PopUp::ShowAdvancedPopUp(PopUp::CALENDARGIFT_ADV_POPUP)) return false;
    g.StepSeconds(1.5);
    return true;
  });
}

}  // namespace app
