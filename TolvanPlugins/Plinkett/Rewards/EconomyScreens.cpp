#include "TolvanPlugins/Plinkett/Rewards/EconomyScreens.h"

#include "TolvanPlugins/Ads/Modules/Rewardeds/AdsRewardedVideo.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/Plinkett/Hints/HintNeighbours.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"
#include "TolvanPlugins/Plinkett/Roulette/RouletteLoot.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "engine/ui/text.h"

void EconomyScreens::Install() {
  using N = LevelNeighbours;
  N::SetChest_Normal = [](const LevelChestRequest& r) {
    return ChestPopUp::SetChest_Normal(r.rewards, r.Title_Key, r.Image_Key, r.fullScreen, r.instant, r.LaunchPopUp,
                                       r.GiveCurrencyToPlayer, r.interstitialCheck, r.handleAndroidBack);
  };
  N::HasNextOrLastUnlock = [] { return ProgressionManager::NextUnlock() || ProgressionManager::LastUnlocked; };
  N::Unlock_Roulette = [] { return UnlockIds::Prog().Unlock_Roulette; };
  N::RankUpReward = [](int levelID) {
    PopUpNewLevel::GrantedCoins = PopUpNewLevel::RankUpCoins(levelID);
    return PopUpNewLevel::GrantedCoins;
  };
  N::Unlock_Streak = [] { return UnlockIds::Prog().Unlock_Streak; };
  // A streak boost won as a reward opens the streak, whatever the level.
  RewardData::UnlockStreak = [] { UnlockIds::Prog().Unlock_Streak = true; };
  N::Starter_Kit_Gotten = [] { return UnlockIds::Prog().Starter_Kit_Gotten; };
  N::Set_Starter_Kit_Gotten = [] { UnlockIds::Prog().Starter_Kit_Gotten = true; };
  // The win pop-up's experience flies to the persistent experience bar's rank, when there is one.
  if (!N::GetLevelPosition)
    N::GetLevelPosition = [] { return UIProgressionSystem::GetLevelPosition(); };
  // The hint buttons: the free-help offer when the player cannot pay, and the profile's unlock flags.
  HintNeighbours::ShowCurrencyAds = [](const std::string& type) { return CurrencyAdsPopUp::Open(type); };
  HintNeighbours::UnlockFlag = [](const std::string& flag) -> bool* {
    auto& p = UnlockIds::Prog();
    if (flag == "Unlock_Hint_Rocket") return &p.Unlock_Hint_Rocket;
    if (flag == "Unlock_Hint_Bullseye") return &p.Unlock_Hint_Bullseye;
    if (flag == "Bees_Found") return &p.Bees_Found;
    if (flag == "Unlock_Roulette") return &p.Unlock_Roulette;
    if (flag == "Unlock_Streak") return &p.Unlock_Streak;
    if (flag == "Starter_Kit_Gotten") return &p.Starter_Kit_Gotten;
    return nullptr;
  };
  Profile::ProgressionCheck = [](int levelID) { ProgressionManager::Check(levelID); };
  GameFlow::FixProgression_UpdateFrom10OrLower = [] { ProgressionManager::FixProgression_UpdateFrom10OrLower(); };
  auto sound = [](const std::string& alias) {
    if (auto* s = SoundSystem::i()) s->PlayClipAlias(alias);
  };
  if (!Template::UI::Utils::Roulette::Roulette::PlaySound) Template::UI::Utils::Roulette::Roulette::PlaySound = sound;
  if (!PopUpNewLevel::PlaySound) PopUpNewLevel::PlaySound = sound;
  if (!PopUpNewLevel_Reward_Unlock::PlaySound) PopUpNewLevel_Reward_Unlock::PlaySound = sound;
  Template::UI::Utils::Roulette::RouletteLootManager::ListenToRemoteUpdates();
  RewardedVideoOffer::Install(std::make_shared<AdsRewardedVideo>());
}
