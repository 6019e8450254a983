// The reward text form: every documented form, and what bad texts give and log.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "currency_fixture.h"

namespace {

using currency_test::CurrencyFixture;

// The three fields of a parsed reward that the text decides. Sprites and colours depend on the
// kind and are checked in RewardFactories.
struct R {
  std::string key;
  int amount;
  int video;
};

// One text with all it must give. An empty warnings or errors list is a check too: the text must
// then log nothing of that level.
struct TextCase {
  std::string text;
  std::vector<R> rewards;
  std::vector<std::string> warnings;  // exact texts, in order
  std::vector<std::string> errors;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter. The
// quotes keep empty texts and outer spaces visible.
void PrintTo(const TextCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

// The log texts are compared whole, so the spelling here has to stay equal to the one RewardData
// logs. The text that failed to parse goes between kFail and kFailEnd.
const std::string kFail = "UIRewardData: Deserialization Failed on rewad: ";
const std::string kFailEnd = " TryParse Failed!";
std::string TooMany(const std::string& s) {
  return "UIRewardData: Deserialization WARNING on rewad: " + s + " too many parameters, will only use the 2 first ones!";
}
std::string BothZero(const std::string& s) {
  return "UIRewardData: Deserialization WARNING on rewad: " + s + " Both parameters are 0 or empty!";
}

class RewardTextTest : public CurrencyFixture, public ::testing::WithParamInterface<TextCase> {};

// Each case starts from a new fixture, so messages logged by one text cannot count for another.
TEST_P(RewardTextTest, ParsesAsDocumented) {
  const auto& c = GetParam();
  auto rewards = RewardData::Deserialize_Rewards(c.text);
  // Stops the test on a wrong count, because the loop below indexes the expected list with the
  // positions of the parsed one.
  ASSERT_EQ(rewards.size(), c.rewards.size()) << "text '" << c.text << "'";
  for (size_t i = 0; i < rewards.size(); ++i) {
    EXPECT_EQ(rewards[i].Currency_Key, c.rewards[i].key) << c.text << " #" << i;
    EXPECT_EQ(rewards[i].Amount, c.rewards[i].amount) << c.text << " #" << i;
    EXPECT_EQ(rewards[i].VideoRewarded_Amount, c.rewards[i].video) << c.text << " #" << i;
  }
  EXPECT_EQ(Warnings(), c.warnings) << "text '" << c.text << "'";
  EXPECT_EQ(Errors(), c.errors) << "text '" << c.text << "'";
}

// "0" is the empty list, but "" is one reward of 0 coins with an error. In "5h3c" the c wins over
// the h: the part before it, "5h3", fails to parse, the part after it is empty, and so both
// amounts are 0, with one error and one warning. In "c100" the empty first part logs an error and
// 100 serves for both amounts. "1.2.3" is reported as "1,2,3", so the message quotes the text
// after its points became commas.
INSTANTIATE_TEST_SUITE_P(
    Forms, RewardTextTest,
    ::testing::Values(
        // the empty list
        TextCase{"0", {}, {}, {}},
        // positional form: zero and empty fields are skipped silently; field 6 on is coins again
        TextCase{"100;5;0;;2;30", {{"Money", 100, 100}, {"Hint", 5, 5}, {"Bees", 2, 2}, {"Booster", 30, 30}}, {}, {}},
        TextCase{"1;2;3;4;5;6;7",
                 {{"Money", 1, 1}, {"Hint", 2, 2}, {"Bullseye", 3, 3}, {"Rocket", 4, 4}, {"Bees", 5, 5},
                  {"Booster", 6, 6}, {"Money", 7, 7}},
                 {},
                 {}},
        TextCase{"100;;2", {{"Money", 100, 100}, {"Bullseye", 2, 2}}, {}, {}},
        TextCase{";", {}, {}, {}},
        TextCase{"5;abc", {{"Money", 5, 5}}, {}, {kFail + "abc" + kFailEnd}},
        // letter form: the first letter in the order c h y r b o decides, not its position
        TextCase{"50c100", {{"Money", 50, 100}}, {}, {}},
        TextCase{"3h", {{"Hint", 3, 3}}, {}, {}},
        TextCase{"7y", {{"Bullseye", 7, 7}}, {}, {}},
        TextCase{"2r4", {{"Rocket", 2, 4}}, {}, {}},
        TextCase{"4b", {{"Bees", 4, 4}}, {}, {}},
        TextCase{"30o60", {{"Booster", 30, 60}}, {}, {}},
        TextCase{"c100", {{"Money", 100, 100}}, {}, {kFail + kFailEnd}},
        TextCase{"20c40c60", {{"Money", 20, 40}}, {TooMany("20c40c60")}, {}},
        TextCase{"0c0", {{"Money", 0, 0}}, {BothZero("0c0")}, {}},
        TextCase{"5h3c", {{"Money", 0, 0}}, {BothZero("5h3c")}, {kFail + "5h3" + kFailEnd}},
        // a plain amount of coins; decimals round up and read alike with either mark
        TextCase{"250", {{"Money", 250, 250}}, {}, {}},
        TextCase{" 12 ", {{"Money", 12, 12}}, {}, {}},
        TextCase{"2.5", {{"Money", 3, 3}}, {}, {}},
        TextCase{"2,5", {{"Money", 3, 3}}, {}, {}},
        TextCase{"-5", {{"Money", -5, -5}}, {}, {}},
        TextCase{"", {{"Money", 0, 0}}, {}, {kFail + kFailEnd}},
        TextCase{"zzz", {{"Money", 0, 0}}, {}, {kFail + "zzz" + kFailEnd}},
        TextCase{"1.2.3", {{"Money", 0, 0}}, {}, {kFail + "1,2,3" + kFailEnd}},
        // beyond 32 bits is not a number of coins
        TextCase{"99999999999", {{"Money", 0, 0}}, {}, {kFail + "99999999999" + kFailEnd}},
        TextCase{"nan", {{"Money", 0, 0}}, {}, {kFail + "nan" + kFailEnd}}));

// Calls the factories directly, without the text parser, so a wrong key or sprite shows up here
// apart from any parsing fault.
TEST(RewardFactories, FillEveryFieldAsTheKindSays) {
  struct F {
    RewardData r;
    std::string key, sprite, videoSprite, color;
    bool plus, shine;
  };
  // The values follow the order of the fields in F. Coins and bees have a video sprite of their
  // own, while the other kinds use one sprite for both. Booster is the one kind without a plus,
  // and bees and booster are the two that shine. Each row passes 5 and 9, which the loop checks.
  std::vector<F> table = {
      {RewardData::GetCoinsRewards(5, 9), "Money", "Coins_Reward", "Rou_Coins_Button_Reward", "Coins", true, false},
      {RewardData::GetHintRewards(5, 9), "Hint", "Hint", "Hint", "Hint", true, false},
      {RewardData::GetBullseyeRewards(5, 9), "Bullseye", "Rou_Bullseye", "Rou_Bullseye", "Bullseye", true, false},
      {RewardData::GetRocketRewards(5, 9), "Rocket", "Rou_Rocket", "Rou_Rocket", "Rocket", true, false},
      {RewardData::GetBeesRewards(5, 9), "Bees", "Bees", "Bees_Button_Reward", "Bees", true, true},
      {RewardData::GetBoosterRewards(5, 9), "Booster", "Booster", "Booster", "Booster", false, true},
      {RewardData::GetRouletteRewards(5, 9), "", "Roulette", "Roulette", "Roulette", true, false},
  };
  for (auto& f : table) {
    // Names the failing row by its sprite, which differs in each row. The key would not do, as
    // roulette's is empty.
    SCOPED_TRACE(f.sprite);
    EXPECT_EQ(f.r.Currency_Key, f.key);
    EXPECT_EQ(f.r.Sprite_Key, f.sprite);
    EXPECT_EQ(f.r.RewardSprite_Key, f.videoSprite);
    EXPECT_EQ(f.r.AmountColor_Key, f.color);
    EXPECT_EQ(f.r.HasPlus, f.plus);
    EXPECT_EQ(f.r.HasShineAnim, f.shine);
    EXPECT_EQ(f.r.Amount, 5);
    EXPECT_EQ(f.r.VideoRewarded_Amount, 9);
  }
  // With one argument the video amount takes the same value, so watching a video pays no more.
  EXPECT_EQ(RewardData::GetHintRewards(4).VideoRewarded_Amount, 4);
}

}  // namespace
