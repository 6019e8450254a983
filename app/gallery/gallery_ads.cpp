// Screens of the advertising: the simulated network's interstitial and rewarded video over the game,
// and the banner strip at the bottom of the level.
#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"
#include "platform/ads/simulated_network.h"

namespace app {

namespace {

using Ads = TolvanAds::Internal::AdManager_Template;

// Loads a unit and shows it; false when the ad does not come up.
bool ShowFullWindow(GalleryContext& g, TolvanAds::Ad_Video* unit, double secondsIn) {
  if (!unit) return false;
  unit->LoadAd(false);
  if (!g.StepUntil([unit] { return unit->isLoaded(); }, 300, "ad loaded")) return false;
  if (!unit->Show()) return false;
  auto network = std::dynamic_pointer_cast<platform::ads::SimulatedAdNetwork>(platform::ads::Current());
  if (!network || !g.StepUntil([network] { return !network->ShowingUnit().empty(); }, 60, "ad on screen")) return false;
  g.StepSeconds(secondsIn);
  return true;
}

}  // namespace

void AddAdsGalleryScreens() {
  // The interstitial a second in: its close button still counts down.
  AddGalleryScreen("ad-interstitial", [](GalleryContext& g) { return ShowFullWindow(g, Ads::default_interstitial, 1.2); });
  // The rewarded video in the middle of its countdown.
  AddGalleryScreen("ad-rewarded", [](GalleryContext& g) { return ShowFullWindow(g, Ads::default_rewarded, 6.5); });
  // The banner strip at the bottom of the level.
  AddGalleryScreen("banner", [](GalleryContext& g) {
    // A player who has answered the first level's question: the level opens on its board.
    if (auto* profile = Profile::instance()) profile->Level1Choice = SmallPopupResponseEnum::Yes;
    // The game opens on the level scene once the splash has gone.
    g.StepUntil([&g] { return g.engine().activeScene() && g.engine().activeScene()->name() == "Game"; }, 900, "level scene");
    g.StepSeconds(2);  // the loading screen fades out
    auto* banner = Ads::default_banner;
    if (!banner || !g.StepUntil([banner] { return banner->isLoaded(); }, 300, "banner loaded")) return false;
    // Shown directly: a new player is below the level from which the game shows it.
    return banner->Show();
  });
}

}  // namespace app
