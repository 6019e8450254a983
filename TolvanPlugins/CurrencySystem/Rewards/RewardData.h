#pragma once
// One reward: an amount of a currency or help, how it is drawn, and what the same reward pays after a
// rewarded video. Remote values and tables write lists of rewards in a compact text form
// (docs/economy.md):
//
//   "0"                 no reward
//   "100;5;0;;2;30"     positional: coins; hints; bullseyes; rockets; bees; booster minutes; coins...
//   "50c100"            one reward: 50 coins, 100 after a video (letters c h y r b o)
//   "3h"                3 hints either way
//   "250"               250 coins
//
// Amounts are read without regard to the machine's locale: "2.5" and "2,5" both read as two and a
// half, rounded up to 3.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class RewardData {
 public:
  // Separators of the text form.
  static inline const std::string COINS_GOLD_SEPARATOR = "c";
  static inline const std::string HINTS_GOLD_SEPARATOR = "h";
  static inline const std::string BULLSEYE_GOLD_SEPARATOR = "y";
  static inline const std::string ROCKET_GOLD_SEPARATOR = "r";
  static inline const std::string BEE_GOLD_SEPARATOR = "b";
  static inline const std::string BOOSTER_GOLD_SEPARATOR = "o";
  static inline const std::string MUTIPLE_REWARD_SEPARATOR = ";";

  // The key of a streak boost; its amounts are minutes.
  static inline const std::string BOOSTER_KEY = "Booster";

  // How a "Booster" reward is granted: first UnlockStreak opens the streak when it is locked (the
  // progression sets it), then GiveBooster sets the streak boost to `minutes` (the streak module
  // sets it). Without GiveBooster a booster grants nothing.
  static std::function<void()> UnlockStreak;
  static std::function<void(int minutes)> GiveBooster;

  // ---- stored fields, in order ----
  std::string Sprite_Key;
  std::string RewardSprite_Key;
  int32_t Amount = 0;
  int32_t VideoRewarded_Amount = 0;
  std::string AmountColor_Key;
  bool HasPlus = false;
  bool HasShineAnim = false;
  std::string Currency_Key;

  template <class V>
  void Fields(V& v) {
    v("Sprite_Key", Sprite_Key);
    v("RewardSprite_Key", RewardSprite_Key);
    v("Amount", Amount);
    v("VideoRewarded_Amount", VideoRewarded_Amount);
    v("AmountColor_Key", AmountColor_Key);
    v("HasPlus", HasPlus);
    v("HasShineAnim", HasShineAnim);
    v("Currency_Key", Currency_Key);
  }

  RewardData() = default;
  // Both image keys spriteKey, both amounts amount.
  RewardData(std::string cur_key, std::string spriteKey, int amount, std::string amountColor, bool hasPlus,
             bool hasShine);
  RewardData(std::string cur_key, std::string spriteKey, std::string rewarded_key, int amount, int rewardAmount,
             std::string amountColor, bool hasPlus, bool hasShine);
  RewardData(const RewardData&) = default;
  RewardData& operator=(const RewardData&) = default;
  bool operator==(const RewardData&) const = default;

  // ---- factories ----
  static RewardData GetCoinsRewards(int amount);
  static RewardData GetCoinsRewards(int amount, int RewardAmount);
  static RewardData GetHintRewards(int amount);
  static RewardData GetHintRewards(int amount, int rewardAmount);
  static RewardData GetBullseyeRewards(int amount);
  static RewardData GetBullseyeRewards(int amount, int rewardAmount);
  static RewardData GetRocketRewards(int amount);
  static RewardData GetRocketRewards(int amount, int rewardAmount);
  static RewardData GetBeesRewards(int amount);
  static RewardData GetBeesRewards(int amount, int rewardAmount);
  static RewardData GetBoosterRewards(int amount, int rewardAmount);
  static RewardData GetRouletteRewards(int amount);
  static RewardData GetRouletteRewards(int amount, int rewardAmount);

  // ---- text form ----
  // Parses a reward text; never fails: what cannot be read is logged and counts as 0.
  static std::vector<RewardData> Deserialize_Rewards(std::string_view reward_string);
  // One amount of the text form: a whole number, else a decimal number ("." or "," as the decimal
  // mark) rounded up; 0 with an error logged when it is neither or does not fit.
  static int hardTryDeserialize(std::string_view text);

  // ---- granting ----
  // Grants every reward with its normal amount, silently (no coin flight, no counter animation).
  static void GiveRewardsToPlayer(const std::vector<RewardData>* data);
  static void GiveRewardsToPlayer(const std::vector<RewardData>& data) { GiveRewardsToPlayer(&data); }
  // Grants one currency reward: the video amount when Rewarded, else the normal one.
  static void GiveRewardToPlayer(const RewardData& data, bool Rewarded);
};
