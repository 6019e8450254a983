// Screens of the video coins button: ready to take a video, and waiting for one to load.
#include "TolvanPlugins/Ads/Modules/Rewardeds/AdButton.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "app/gallery/gallery.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/ad_button.h"

namespace app {
namespace {

// The button alone on a themed screen, with the video ready or still loading.
bool ShowAdButton(GalleryContext& g, bool loading) {
  auto video = std::make_shared<ScriptedRewardedVideo>();
  video->loaded = !loading;
  RewardedVideoOffer::Install(video);
  auto* root = eng::ui::CreateUIObject("AdButtonScreen");
  root->AddComponent<eng::Canvas>()->SetSortingOrder(300);
  eng::ui::AddReferenceScaler(root);
  BackgroundCanvas::Create(root->transform());
  auto* button = game::BuildAdButton(root->transform(), 0, 0, true);
  g.Step(2);
  if (loading) {
    button->DoReward();
    g.StepSeconds(0.5);  // the arc has turned a little
    return button->LoaderUp();
  }
  return true;
}

}  // namespace

void AddRewardedGalleryScreens() {
  AddGalleryScreen("ad-button", [](GalleryContext& g) { return ShowAdButton(g, false); });
  AddGalleryScreen("ad-button-loading", [](GalleryContext& g) { return ShowAdButton(g, true); });
}

}  // namespace app
