// Granting rewards goes through the currency manager silently; boosters go to the streak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "currency_fixture.h"

namespace {

using currency_test::CurrencyFixture;

// Records the adds it is asked for instead of changing balances.
class FakeCurrencyManager : public CurrencyManager_Template {
 public:
  // One recorded call, holding four of the arguments. The defaulted comparison lets a test match
  // the whole list, so a missing, extra or misplaced add fails it.
  struct Add {
    std::string type;
    int amount;
    bool particles, counter;
    bool operator==(const Add&) const = default;
  };
  std::vector<Add> adds;

  // The positions, the text, the float, the three callbacks and the CurrencyUI are left unnamed
  // and dropped. The callbacks never run here, so a test that waits for one would see nothing.
  void AddCurrency_UpdateUIAnimate(const std::string& type, int amount, bool AnimateParticles,
                                   std::optional<eng::Vec3>, std::optional<eng::Vec3>, const std::string&,
                                   bool AnimateCurrencyUI, float, Action, Action, Action, CurrencyUI*) override {
    adds.push_back({type, amount, AnimateParticles, AnimateCurrencyUI});
  }
};

class RewardGrantTest : public CurrencyFixture {
 protected:
  // Built after the CurrencyFixture base and before the test body. No test hands it to RewardData:
  // its being there is enough, and destroying its object makes the grants report a missing
  // manager.
  FakeCurrencyManager* fake = eng::GameObject::Create("Shared")->AddComponent<FakeCurrencyManager>();
};

TEST_F(RewardGrantTest, GrantsEachRewardInOrderWithoutAnimation) {
  std::vector<std::string> streak;
  RewardData::UnlockStreak = [&] { streak.push_back("unlock"); };
  // Writes to the same list as UnlockStreak, so the order between the two hooks shows.
  RewardData::GiveBooster = [&](int minutes) { streak.push_back("boost " + std::to_string(minutes)); };
  std::vector<RewardData> list = {RewardData::GetCoinsRewards(100, 300), RewardData::GetBoosterRewards(30, 60),
                                  RewardData::GetRouletteRewards(5), RewardData::GetHintRewards(2)};
  RewardData::GiveRewardsToPlayer(list);
  // Four rewards leave two adds. The coins pay 100, not the video amount 300, the booster goes to
  // the streak hooks, and the roulette, whose key is empty, adds nothing.
  std::vector<FakeCurrencyManager::Add> expected = {{"Money", 100, false, false}, {"Hint", 2, false, false}};
  EXPECT_EQ(fake->adds, expected);
  EXPECT_EQ(streak, (std::vector<std::string>{"unlock", "boost 30"})) << "the streak opens before its boost starts";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(RewardGrantTest, NegativeAmountsFromTextNeverTakeCoins) {
  // By position, -50 is coins and 3 is hints. The coins are refused with a warning while the hints
  // after them are still paid.
  RewardData::GiveRewardsToPlayer(RewardData::Deserialize_Rewards("-50;3"));
  // The flag true picks the video amount, -20, although the plain amount 10 is positive. This
  // gives the second warning.
  RewardData::GiveRewardToPlayer(RewardData::GetCoinsRewards(10, -20), true);
  std::vector<FakeCurrencyManager::Add> expected = {{"Hint", 3, false, false}};
  EXPECT_EQ(fake->adds, expected);
  EXPECT_EQ(Warnings().size(), 2u);
}

// Unlike the list grant, the single grant sends a booster to the manager as a plain "Booster"
// currency. The empty roulette key adds nothing, so four calls leave three adds.
TEST_F(RewardGrantTest, SingleGrantPaysTheVideoAmountWhenWatchedAndTreatsNoKeySpecially) {
  RewardData::GiveRewardToPlayer(RewardData::GetCoinsRewards(50, 100), true);
  RewardData::GiveRewardToPlayer(RewardData::GetCoinsRewards(50, 100), false);
  RewardData::GiveRewardToPlayer(RewardData::GetBoosterRewards(30, 30), false);
  RewardData::GiveRewardToPlayer(RewardData::GetRouletteRewards(5), false);
  std::vector<FakeCurrencyManager::Add> expected = {
      {"Money", 100, false, false}, {"Money", 50, false, false}, {"Booster", 30, false, false}};
  EXPECT_EQ(fake->adds, expected);
}

TEST_F(RewardGrantTest, EmptyListsDoNothingAndAMissingManagerIsReported) {
  RewardData::GiveRewardsToPlayer(nullptr);
  RewardData::GiveRewardsToPlayer(std::vector<RewardData>{});
  EXPECT_TRUE(Errors().empty());
  // From here on fake points to a destroyed component and must not be read.
  eng::DestroyImmediate(fake->gameObject());
  RewardData::GiveRewardsToPlayer({RewardData::GetCoinsRewards(5)});
  RewardData::GiveRewardToPlayer(RewardData::GetCoinsRewards(5), false);
  std::vector<std::string> expected(2, "UIRewardData: Give Rewards Failed, couldn't find CurrencyManager Instance");
  EXPECT_EQ(Errors(), expected);
}

// The real manager: a silent grant changes the balance and fires the add event, and leaves the
// counters to whoever shows the reward.
TEST_F(RewardGrantTest, RealManagerChangesBalancesAtOnce) {
  // Removes the fake first, so that the grant below can reach only the real manager.
  eng::DestroyImmediate(fake->gameObject());
  auto* manager = MakeManager();
  // Pays 100 coins, 5 hints and 2 bees. The expected balances thus rest on the fixture starting
  // with 100, 3 and 2. The third field is 0, so Bullseye keeps its 1.
  RewardData::GiveRewardsToPlayer(RewardData::Deserialize_Rewards("100;5;0;;2"));
  EXPECT_EQ(manager->GetCurrency("Money"), 200);
  EXPECT_EQ(manager->GetCurrency("Hint"), 8);
  EXPECT_EQ(manager->GetCurrency("Bees"), 4);
  EXPECT_EQ(manager->GetCurrency("Bullseye"), 1);
}

}  // namespace
