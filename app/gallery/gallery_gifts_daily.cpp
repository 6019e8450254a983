// Screens of the daily gift and the streak pop-up, over the level in play: the gift panel with
// today's gift ready (two days already taken), and the streak pop-up with its marker moved on.
#include "TolvanPlugins/DailyGift/DailyGiftManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "app/gallery/gallery.h"

namespace app {
namespace {

// The first level on screen for a player past its swipe guide, its first-level question answered.
bool LevelOnScreen(GalleryContext& g) {
  if (auto* p = Profile::instance()) p->Level1Choice = SmallPopupResponseEnum::Yes;
  return g.WaitForLevelInPlay(true);
}

bool ShowDailyGift(GalleryContext& g) {
  if (!LevelOnScreen(g)) return false;
  auto* manager = DailyGiftManager_Template::i();
  auto* profile = Profile::instance();
  if (!manager || !profile) return false;
  profile->_NextGiftIndex = 2;
  if (!manager->Instant_Gift_Rdy()) return false;
  if (!PopUp::ShowAdvancedPopUp(PopUp::DAILYGIFT_ADV_POPUP)) return false;
  g.StepSeconds(2.4);  // the fade in, then the slates one after the other
  return true;
}

bool ShowStreakPopUp(GalleryContext& g) {
  if (!LevelOnScreen(g)) return false;
  auto* profile = Profile::instance();
  if (!profile) return false;
  profile->Progression().Unlock_Streak = true;
  profile->_Last_Streak = 1;
  if (!PopUp::ShowAdvancedPopUp(PopUp::STREAK_ADV_POPUP)) return false;
  g.StepSeconds(2.6);  // the entry, the marker's move and the play button
  return true;
}
}  // namespace

void AddGiftsDailyGalleryScreens() {
  AddGalleryScreen("daily-gift", ShowDailyGift);
  AddGalleryScreen("streak-popup", ShowStreakPopUp);
}

}  // namespace app
