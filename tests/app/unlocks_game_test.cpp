// A new player on the shipped data, played by pointer through the real level scene: each help opens
// at its own level (not before, through a starting stock or an early reward), with its free items,
// the rank-up's unlock drawer, and its tutorial on the next level, where its button first shows; a
// help the player does not have yet keeps its tutorial for later.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/Streak/StreakManager.h"
#include "app/autoplay.h"
#include "platform/ads/simulated_network.h"
#include "tests/app/whole_game.h"

namespace {

struct Opened {
  int level = 0;  // the won level whose merge opened it
  int stock = 0;  // the help's stock right after, free items included
};

class UnlocksInGame : public testing_app::WholeGame {
 protected:
  UnlocksInGame() {
    platform::ads::SimulatedAdNetwork::SetUnattended(true);
    GEvent_Progression_Unlock::RegisterListener({this, [this](GEvent_Progression_Unlock& e) {
                                                   if (!e.Unlock) return;
                                                   const std::string& alias = e.Unlock->Unlock_Alias;
                                                   auto* cm = CurrencyManager_Template::i();
                                                   opened[alias] = {Level(), cm ? cm->GetCurrency(alias) : -1};
                                                 }});
    // The drawer the rank-up showed, read as it closes (the pop-up itself is hidden by then).
    GEvent_PopUpLevelUp_Closed::RegisterListener({this, [this](GEvent_PopUpLevelUp_Closed&) {
                                                    for (auto* drawer : eng::FindObjectsOfType<PopUpNewLevel_Reward_Unlock>(true))
                                                      if (drawer->gameObject()->activeSelf() && drawer->myUnlock)
                                                        announced[drawer->myUnlock->Unlock_Alias] = GameController::LastIDLevel;
                                                  }});
  }
  ~UnlocksInGame() override {
    GEvent_Progression_Unlock::UnregisterListener({this, nullptr});
    GEvent_PopUpLevelUp_Closed::UnregisterListener({this, nullptr});
    platform::ads::SimulatedAdNetwork::SetUnattended(false);
  }
  static int Level() {
    auto* flow = GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i();
    return flow && flow->CurrentSession ? flow->CurrentSession->Parameters().ID : 0;
  }

  std::map<std::string, Opened> opened;
  std::map<std::string, int> announced;  // alias -> the won level after which the rank-up showed it
};

TEST_F(UnlocksInGame, ANewPlayerMeetsEachHelpAtItsLevelWithItsFreeItemsDrawerAndTutorial) {
  StartGame();
  app::Options options;
  options.autoplay = 26;
  ASSERT_EQ(app::RunAutoplay(engine, options), 0);

  struct Help {
    const char* alias;
    int level;
    int freeItems;
    const char* tutorial;
  };
  const Help helps[] = {
      {"Bullseye", RemoteConfigManager::PROGLVL_HINT_BULLSEYE(), RemoteConfigManager::PROGLVL_HINT_BULLSEYE_AMOUNT(),
       "BullseyeTutorial"},
      {"Rocket", RemoteConfigManager::PROGLVL_HINT_ROCKET(), RemoteConfigManager::PROGLVL_HINT_ROCKET_AMOUNT(),
       "RocketTutorial"},
  };
  for (const Help& help : helps) {
    SCOPED_TRACE(help.alias);
    ASSERT_TRUE(opened.count(help.alias)) << "never unlocked by the progression (opened early by a stock?)";
    EXPECT_EQ(opened[help.alias].level, help.level);
    EXPECT_EQ(opened[help.alias].stock, help.freeItems) << "no stock of the help before its unlock";
    ASSERT_TRUE(announced.count(help.alias)) << "the rank-up did not show the unlock";
    EXPECT_EQ(announced[help.alias], help.level);
    ASSERT_NE(Profile::instance(), nullptr);
    EXPECT_TRUE(Profile::instance()->IsTutorialCompleted(help.tutorial)) << "its tutorial was shown";
  }
  // Bees come with a stock, which a new player does not have by then: their button stays hidden
  // past level 20, and its tutorial waits for it rather than being met around nothing.
  auto* cm = CurrencyManager_Template::i();
  ASSERT_NE(cm, nullptr);
  ASSERT_EQ(cm->GetCurrency(CurrencyManager_Template::BEES), 0);
  EXPECT_FALSE(Profile::instance()->IsTutorialCompleted("BeesTutorial"));
}

// The chest, the calendar or the prize wheel can pay a streak boost before the streak's level: the
// boost opens the streak (so the next level start pays its step) and starts.
TEST_F(UnlocksInGame, ABoosterRewardUnlocksALockedStreakAndStartsTheBoost) {
  StartGame();
  ASSERT_TRUE(StepUntil([] { return GameFlow_Template::i() && GameFlow_Template::i()->_Profile && Level() > 0; }));
  auto& prog = UnlockIds::Prog();
  ASSERT_FALSE(prog.Unlock_Streak) << "a new player";
  ASSERT_FALSE(StreakManager::IsStreakBoostActive());
  RewardData::GiveRewardsToPlayer(RewardData::Deserialize_Rewards("30o"));
  EXPECT_TRUE(prog.Unlock_Streak);
  EXPECT_TRUE(StreakManager::IsStreakBoostActive());
}

}  // namespace
