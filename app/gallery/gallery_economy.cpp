// Screens of the reward screens: the chest, the rank-up (with the coins, and with a help unlocked), the prize wheel spinning and landed, and
// the level with its experience bar over the room kept for the banner, and the developer's ad tester.
#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/Ads/Modules/AdTester/AdTesterMenuButton.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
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

#include <algorithm>
#include <string>

namespace app {
namespace {

// The first level in play for a player past its swipe guide (the first-level question answered), so
// the reward screens show over the level as a player sees them, not over the guide.
void WaitForLevel(GalleryContext& g) {
  if (auto* p = Profile::instance()) p->Level1Choice = SmallPopupResponseEnum::Yes;
  g.WaitForLevelInPlay(true);
  g.StepSeconds(0.5);
}

// The starter kit as the game gives it (its shipped remote value).
bool ShowChest(GalleryContext& g) {
  WaitForLevel(g);
  auto rewards = RewardData::Deserialize_Rewards(RemoteConfigManager::PROGLVL_STARTER_KIT_REWARD());
  if (rewards.empty()) return false;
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

// The wheel at rest with its pointer on a coin prize, and that prize's claim panel: the plain amount
// and, as a remote table may offer, twice as much for a video (the shipped tables offer none).
bool ShowRouletteClaim(GalleryContext& g) {
  RewardedVideoOffer::Install(std::make_shared<ScriptedRewardedVideo>());
  if (!ShowRoulette(g, 0)) return false;
  auto* popup = dynamic_cast<RoulettePopUp*>(PopUp_Template::GetAdvancedPopUp("RoulettePopUp"));
  if (!popup || !popup->rewardPanel || !popup->RewardPanelGO || !popup->_roulette) return false;
  auto* wheel = popup->_roulette;
  const auto& loots = wheel->myTable.Loots();
  auto coins = std::find_if(loots.begin(), loots.end(), [](const auto& l) {
    const auto rewards = RewardData::Deserialize_Rewards(l.reward_string);
    return rewards.size() == 1 && rewards.front().Currency_Key == CurrencyManager_Template::MONEY;
  });
  if (coins == loots.end()) return false;
  const int slice = static_cast<int>(coins - loots.begin());
  // Turn the wheel until that slice rests under the pointer, in the middle of the angles that show it.
  int first = -1, last = -1;
  for (int z = 0; z < 360; ++z)
    if (wheel->SliceUnderPointer(static_cast<float>(z)) == slice) {
      if (first < 0) first = z;
      last = z;
    }
  if (first < 0) return false;
  wheel->SetRotatorZ(static_cast<float>(first + last) / 2);
  Template::UI::Utils::Roulette::Roulette_Loot prize = *coins;
  const int amount = RewardData::Deserialize_Rewards(prize.reward_string).front().Amount;
  prize.reward_string = std::to_string(amount) + "c" + std::to_string(amount * 2);
  wheel->_spinButton->gameObject()->SetActive(false);
  popup->RewardPanelGO->SetActive(true);
  popup->rewardPanel->Initialize(prize, nullptr);
  g.StepSeconds(1.4);
  return wheel->SliceUnderPointer(wheel->RotatorZ()) == slice;
}

// The offer a player meets pressing the hint with fewer coins than its price.
bool ShowCurrencyAds(GalleryContext& g) {
  WaitForLevel(g);
  auto* currency = CurrencyManager_Template::i();
  if (!currency) return false;
  // Half the hint's price left, the header's counter showing it.
  const int price = currency->GetCost(CurrencyManager_Template::COST_HINT);
  const int coins = currency->GetCurrency(CurrencyManager_Template::MONEY);
  currency->RemoveCurrency_UpdateUIAnimate(CurrencyManager_Template::MONEY, std::max(0, coins - price / 2), false);
  currency->SetCurrency(CurrencyManager_Template::HINT, 0);
  RewardedVideoOffer::Install(std::make_shared<ScriptedRewardedVideo>());
  if (!CurrencyAdsPopUp::OpenForHint()) return false;
  g.StepSeconds(0.5);
  return currency->GetCurrency(CurrencyManager_Template::MONEY) < price;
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
