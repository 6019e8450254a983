// Screens of the reward screens: the chest, the rank-up (with the coins, and with a help unlocked), the prize wheel spinning and landed, and
// the level with its experience bar over the room kept for the banner, and the developer's ad tester.
#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/Ads/Modules/AdTester/AdTesterMenuButton.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"
#include "TolvanPlugins/Plinkett/UI/CheatManager.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace app {
namespace {

// The first level in play for a player past its swipe guide (the first-level question answered), so
// the reward screens show over the level as a player sees them, not over the guide.
void WaitForLevel(GalleryContext& g) {
  if (auto* p = Profile::instance()) p->Level1Choice = SmallPopupResponseEnum::Yes;
  g.WaitForLevelInPlay(true);
  g.StepSeconds(0.5);
}

bool ShowChest(GalleryContext& g) {
  WaitForLevel(g);
  auto rewards = RewardData::Deserialize_Rewards("200;3;1;1");
  if (!ChestPopUp::SetChest_Normal(rewards, ChestPopUp::REWARD_TITLE_KEY_STARTER_KIT, "Normal_Chest", false, true, true,
                                   false, false, true))
    return false;
  g.StepSeconds(0.8);
  return true;
}

// The chest's video variant: its claim panel with the plain and the video amounts.
bool ShowChestVideo(GalleryContext& g) {
  WaitForLevel(g);
  RewardedVideoOffer::Install(std::make_shared<ScriptedRewardedVideo>());
  if (!ChestPopUp::SetChest_Rewarded(RewardData::GetCoinsRewards(50, 100), ChestPopUp::REWARD_TITLE_KEY_STARTER_KIT,
                                     "Normal_Chest", false, true, true, false, "", false))
    return false;
  g.StepSeconds(1.6);
  return true;
}

bool ShowRankUp(GalleryContext& g) {
  WaitForLevel(g);
  if (auto* p = Profile::instance()) p->Cheat_SetRankAndExp(0, 2);  // the first rank-up of a new player
  if (!PopUp_Template::ShowAdvancedPopUp("PopUpNewLevel")) return false;
  g.StepSeconds(0.7);
  return true;
}

// A rank-up that opens the bullseye help (the wheel already open): the help turns unlocked with its
// free stock beside it.
bool ShowRankUpUnlock(GalleryContext& g) {
  WaitForLevel(g);
  if (auto* p = Profile::instance()) p->Cheat_SetRankAndExp(0, 4);
  auto& prog = UnlockIds::Prog();
  prog.Unlock_Roulette = prog.Unlock_Hint_Bullseye = true;
  ProgressionManager::LastUnlocked = UnlockIds::ByName("Bullseye");
  if (!PopUp_Template::ShowAdvancedPopUp("PopUpNewLevel")) return false;
  g.StepSeconds(1.6);
  return true;
}

bool ShowRoulette(GalleryContext& g, double seconds) {
  WaitForLevel(g);
  GameController::LastIDLevel = 12;
  if (!PopUp_Template::ShowAdvancedPopUp("RoulettePopUp")) return false;
  g.Step(2);
  auto* popup = dynamic_cast<RoulettePopUp*>(PopUp_Template::GetAdvancedPopUp("RoulettePopUp"));
  if (!popup || !popup->_roulette) return false;
  if (seconds > 0) {
    popup->_roulette->Draw01 = [] { return 0.42f; };
    popup->Spin();
    g.StepSeconds(seconds);
  }
  return true;
}

// The wheel landed on a prize a video raises: the claim panel's two buttons, each with its amount and
// the prize's picture.
bool ShowRouletteClaim(GalleryContext& g) {
  RewardedVideoOffer::Install(std::make_shared<ScriptedRewardedVideo>());
  if (!ShowRoulette(g, 0)) return false;
  auto* popup = dynamic_cast<RoulettePopUp*>(PopUp_Template::GetAdvancedPopUp("RoulettePopUp"));
  if (!popup || !popup->rewardPanel || !popup->RewardPanelGO) return false;
  // As the wheel shows a prize whose amount a video raises (the shipped tables hold none).
  Template::UI::Utils::Roulette::Roulette_Loot prize;
  prize.reward_string = "25c50";
  popup->_roulette->_spinButton->gameObject()->SetActive(false);
  popup->RewardPanelGO->SetActive(true);
  popup->rewardPanel->Initialize(prize, nullptr);
  g.StepSeconds(1.4);
  return true;
}

bool ShowCurrencyAds(GalleryContext& g) {
  WaitForLevel(g);
  RewardedVideoOffer::Install(std::make_shared<ScriptedRewardedVideo>());
  if (!CurrencyAdsPopUp::OpenForHint()) return false;
  g.StepSeconds(0.5);
  return true;
}

// A player at rank 3 with experience part of the way to the next, in a level with the banner shown
// below it.
bool ShowLevelBanner(GalleryContext& g) {
  if (auto* p = Profile::instance()) {
    p->Cheat_SetRankAndExp(60, 3);
    p->CompleteTutorial("SwipeTutorial");  // the banner stays hidden under a guide
  }
  WaitForLevel(g);
  auto* banner = TolvanAds::Internal::AdManager_Template::default_banner;
  if (!banner || !g.StepUntil([banner] { return banner->isLoaded(); }, 300, "banner loaded")) return false;
  // Shown directly: a new player is below the level from which the game shows it.
  if (!banner->Show()) return false;
  g.Step(2);
  return true;
}

// The developer's ad tester, reached from the menu, with the ads started.
bool ShowAdTester(GalleryContext& g) {
  WaitForLevel(g);
  CheatManager::SetDeveloperMode(true);
  auto* tester = eng::GameObject::Create("Tester")->AddComponent<AdTesterMenuButton>();
  if (!tester->GoToAdTestScene()) return false;
  if (!g.StepUntil([&g] { return g.engine().activeScene() && g.engine().activeScene()->name() == "AdTest"; }, 300,
                   "ad tester"))
    return false;
  g.StepSeconds(1);
  return true;
}

}  // namespace

void AddEconomyGalleryScreens() {
  AddGalleryScreen("chest", ShowChest);
  AddGalleryScreen("chest-video", ShowChestVideo);
  AddGalleryScreen("rank-up", ShowRankUp);
  AddGalleryScreen("rank-up-unlock", ShowRankUpUnlock);
  AddGalleryScreen("roulette", [](GalleryContext& g) { return ShowRoulette(g, 1.5); });
  AddGalleryScreen("currency-ads", ShowCurrencyAds);
  AddGalleryScreen("roulette-claim", ShowRouletteClaim);
  AddGalleryScreen("roulette-landed", [](GalleryContext& g) { return ShowRoulette(g, 5.2); });
  AddGalleryScreen("level-banner", ShowLevelBanner);
  AddGalleryScreen("ad-tester", ShowAdTester).ownTexts = true;  // the developer's tool speaks English
}

}  // namespace app
