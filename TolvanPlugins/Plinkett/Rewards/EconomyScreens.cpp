#include "TolvanPlugins/Plinkett/Rewards/EconomyScreens.h"

#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"
#include "TolvanPlugins/Plinkett/Roulette/RouletteLoot.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"

void EconomyScreens::Install() {
  using N = LevelNeighbours;
  N::SetChest_Normal = [](const LevelChestRequest& r) {
    return ChestPopUp::SetChest_Normal(r.rewards, r.Title_Key, r.Image_Key, r.fullScreen, r.instant, r.LaunchPopUp,
                                       r.GiveCurrencyToPlayer, r.interstitialCheck, r.handleAndroidBack);
  };
  N::HasNextOrLastUnlock = [] { return ProgressionManager::NextUnlock() || ProgressionManager::LastUnlocked; };
  N::Unlock_Roulette = [] { return UnlockIds::Prog().Unlock_Roulette; };
  N::Unlock_Streak = [] { return UnlockIds::Prog().Unlock_Streak; };
  N::Starter_Kit_Gotten = [] { return UnlockIds::Prog().Starter_Kit_Gotten; };
  N::Set_Starter_Kit_Gotten = [] { UnlockIds::Prog().Starter_Kit_Gotten = true; };
  Profile::ProgressionCheck = [](int levelID) { ProgressionManager::Check(levelID); };
  GameFlow::FixProgression_UpdateFrom10OrLower = [] { ProgressionManager::FixProgression_UpdateFrom10OrLower(); };
  auto sound = [](const std::string& alias) {
    if (auto* s = SoundSystem::i()) s->PlayClipAlias(alias);
  };
  if (!Template::UI::Utils::Roulette::Roulette::PlaySound) Template::UI::Utils::Roulette::Roulette::PlaySound = sound;
  if (!PopUpNewLevel::PlaySound) PopUpNewLevel::PlaySound = sound;
  Template::UI::Utils::Roulette::RouletteLootManager::ListenToRemoteUpdates();
}
