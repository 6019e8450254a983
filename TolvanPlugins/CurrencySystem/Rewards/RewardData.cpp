/*
 * Turns reward texts into RewardData values and pays them out. Deserialize_Rewards picks one of
 * three forms (a list split at semicolons, a pair of amounts around a kind letter, or a bare coin
 * amount), reads each amount with hardTryDeserialize and builds the rewards through the factories.
 * Granting looks up the currency manager first, then sends currencies to it and boosters to the
 * two static hooks, which other modules have to set beforehand.
 */
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "engine/core/guard.h"
#include "engine/core/reset.h"

std::function<void()> RewardData::UnlockStreak;
std::function<void(int)> RewardData::GiveBooster;

namespace {

// The hooks are static and would otherwise outlive an engine reset.
[[maybe_unused]] const bool kReset = eng::OnReset([] {
  RewardData::UnlockStreak = nullptr;
  RewardData::GiveBooster = nullptr;
});

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes an optional leading sign off `s`; true when it was "-".
bool TakeSign(std::string_view& s) {
  // At most one sign is taken: "--5" leaves "-5", which the digit checks of both readers then
  // refuse.
  if (s.empty() || (s.front() != '+' && s.front() != '-')) return false;
  bool negative = s.front() == '-';
  s.remove_prefix(1);
  return negative;
}

// A whole number: blanks around, an optional sign, digits only. Nothing when it is not one or does
// not fit in 32 bits.
std::optional<int> ReadWhole(std::string_view text) {
  auto s = Trim(text);
  bool negative = TakeSign(s);
  // Blank text and a lone sign end here.
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  int64_t value = 0;
  for (char c : s) {
    value = value * 10 + (c - '0');
    // Checked at each digit, so even a very long number cannot overflow the 64-bit value. The
    // extra 1 lets 2147483648 through, which is needed to read -2147483648.
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // Without a minus sign 2147483648 is refused here.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// A decimal number with "," as the decimal mark (after "." was replaced by ","), the same on every
// machine whatever its locale: blanks around, an optional sign, digits with at most one mark, an
// optional exponent. Nothing for anything else, and for values that are not finite.
std::optional<double> ReadDecimal(std::string_view text) {
  auto s = Trim(text);
  bool negative = TakeSign(s);
  if (s.empty()) return std::nullopt;
  std::string plain;
  plain.reserve(s.size());
  // The text is copied into a form from_chars understands, with "." as the mark. The copy has no
  // sign, since from_chars does not accept a leading "+".
  int marks = 0;
  bool digits = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      plain.push_back(c);
    } else if (c == ',') {
      // A second mark is refused, so "1,000,000" is not a number here.
      if (++marks > 1) return std::nullopt;
      plain.push_back('.');
    } else if ((c == 'e' || c == 'E') && digits) {
      // An exponent: the rest must be an optional sign and digits.
      plain.push_back('e');
      // The exponent is checked to the end of the text within this branch, so the outer loop is
      // left afterwards. "1e3" passes; "1e" and "1e+" do not.
      size_t j = i + 1;
      if (j < s.size() && (s[j] == '+' || s[j] == '-')) plain.push_back(s[j++]);
      if (j >= s.size()) return std::nullopt;
      for (; j < s.size(); ++j) {
        if (s[j] < '0' || s[j] > '9') return std::nullopt;
        plain.push_back(s[j]);
      }
      break;
    } else {
      return std::nullopt;
    }
  }
  // A lone "," has no digit. ",5" and "5," both pass.
  if (!digits) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // All of the text must have been used, and a value too large for a double, such as "1e999", is
  // refused.
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

// Empty parts are kept, because the place of a part tells its kind: "5;;2" gives "5", "" and "2".
// The parts are views into s and are valid only as long as its text.
std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = s.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

// The reward of a field of the positional form.
RewardData Positional(size_t field, int amount) {
  // The field number counts from 0. Fields after the sixth are coins again, so the 40 in
  // "0;0;0;0;0;0;40" means 40 coins.
  switch (field) {
    case 0: return RewardData::GetCoinsRewards(amount);
    case 1: return RewardData::GetHintRewards(amount);
    case 2: return RewardData::GetBullseyeRewards(amount);
    case 3: return RewardData::GetRocketRewards(amount);
    case 4: return RewardData::GetBeesRewards(amount);
    case 5: return RewardData::GetBoosterRewards(amount, amount);
    default: return RewardData::GetCoinsRewards(amount);
  }
}

// The letter "c" has no case of its own and reaches the default, coins.
RewardData OfKind(char letter, int amount, int video) {
  switch (letter) {
    case 'h': return RewardData::GetHintRewards(amount, video);
    case 'y': return RewardData::GetBullseyeRewards(amount, video);
    case 'r': return RewardData::GetRocketRewards(amount, video);
    case 'b': return RewardData::GetBeesRewards(amount, video);
    case 'o': return RewardData::GetBoosterRewards(amount, video);
    default: return RewardData::GetCoinsRewards(amount, video);
  }
}

// The currency manager, or the error of a grant without one.
CurrencyManager_Template* ManagerForGrant() {
  auto* manager = CurrencyManager_Template::i();
  if (!manager) Trace::LogError("UIRewardData: Give Rewards Failed, couldn't find CurrencyManager Instance");
  return manager;
}

// A silent add (no coins flying, no counter animation). Amounts below zero are not granted: a reward
// never takes anything away.
void GrantSilently(CurrencyManager_Template* manager, const std::string& key, int amount) {
  // Zero is not stopped here and still goes to the manager.
  if (amount < 0) {
    Trace::LogWarning("UIRewardData: Give Rewards skipped a negative amount (" + std::to_string(amount) + ") of " +
                      key);
    return;
  }
  manager->AddCurrency_UpdateUIAnimate(key, amount, false, std::nullopt, std::nullopt, "", false, 0.5f);
}

}  // namespace

// ---- construction ----

RewardData::RewardData(std::string cur_key, std::string spriteKey, int amount, std::string amountColor, bool hasPlus,
                       bool hasShine)
    : Sprite_Key(spriteKey),
      RewardSprite_Key(spriteKey),
      Amount(amount),
      VideoRewarded_Amount(amount),
      AmountColor_Key(std::move(amountColor)),
      HasPlus(hasPlus),
      HasShineAnim(hasShine),
      Currency_Key(std::move(cur_key)) {}

RewardData::RewardData(std::string cur_key, std::string spriteKey, std::string rewarded_key, int amount,
                       int rewardAmount, std::string amountColor, bool hasPlus, bool hasShine)
    : Sprite_Key(std::move(spriteKey)),
      RewardSprite_Key(std::move(rewarded_key)),
      Amount(amount),
      VideoRewarded_Amount(rewardAmount),
      AmountColor_Key(std::move(amountColor)),
      HasPlus(hasPlus),
      HasShineAnim(hasShine),
      Currency_Key(std::move(cur_key)) {}

// In each pair of factories the one-amount form pays the same with or without a video. The
// two-amount form also fixes the images, colour and flags of the kind.
RewardData RewardData::GetCoinsRewards(int amount) { return GetCoinsRewards(amount, amount); }
RewardData RewardData::GetCoinsRewards(int amount, int RewardAmount) {
  return {CurrencyManager_Template::MONEY, "Coins_Reward", "Rou_Coins_Button_Reward", amount, RewardAmount, "Coins",
          true, false};
}
RewardData RewardData::GetHintRewards(int amount) { return GetHintRewards(amount, amount); }
RewardData RewardData::GetHintRewards(int amount, int rewardAmount) {
  return {CurrencyManager_Template::HINT, "Hint", "Hint", amount, rewardAmount, "Hint", true, false};
}
RewardData RewardData::GetBullseyeRewards(int amount) { return GetBullseyeRewards(amount, amount); }
RewardData RewardData::GetBullseyeRewards(int amount, int rewardAmount) {
  return {CurrencyManager_Template::BULLSEYE, "Rou_Bullseye", "Rou_Bullseye", amount, rewardAmount, "Bullseye", true,
          false};
}
RewardData RewardData::GetRocketRewards(int amount) { return GetRocketRewards(amount, amount); }
RewardData RewardData::GetRocketRewards(int amount, int rewardAmount) {
  return {CurrencyManager_Template::ROCKET, "Rou_Rocket", "Rou_Rocket", amount, rewardAmount, "Rocket", true, false};
}
RewardData RewardData::GetBeesRewards(int amount) { return GetBeesRewards(amount, amount); }
RewardData RewardData::GetBeesRewards(int amount, int rewardAmount) {
  return {CurrencyManager_Template::BEES, "Bees", "Bees_Button_Reward", amount, rewardAmount, "Bees", true, true};
}
RewardData RewardData::GetBoosterRewards(int amount, int rewardAmount) {
  return {BOOSTER_KEY, "Booster", "Booster", amount, rewardAmount, "Booster", false, true};
}
RewardData RewardData::GetRouletteRewards(int amount) { return GetRouletteRewards(amount, amount); }
RewardData RewardData::GetRouletteRewards(int amount, int rewardAmount) {
  // The empty currency key makes both grant functions pass this reward over, so it serves for
  // display only.
  return {"", "Roulette", "Roulette", amount, rewardAmount, "Roulette", true, false};
}

// ---- text form ----

int RewardData::hardTryDeserialize(std::string_view text) {
  // Whole numbers are tried first and stay exact. Otherwise "2.5" becomes "2,5", is read as 2.5
  // and rounds up to 3, while "-2.5" rounds up to -2. A mark is never a thousands separator:
  // "1.000" gives 1.
  if (auto whole = ReadWhole(text)) return *whole;
  std::string replaced(text);
  for (char& c : replaced)
    if (c == '.') c = ',';
  if (auto decimal = ReadDecimal(replaced)) {
    double up = std::ceil(*decimal);
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined.
    if (up >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
        up <= static_cast<double>(std::numeric_limits<int32_t>::max()))
      return static_cast<int>(up);
  }
  Trace::LogError("UIRewardData: Deserialization Failed on rewad: " + replaced + " TryParse Failed!");
  return 0;
}

std::vector<RewardData> RewardData::Deserialize_Rewards(std::string_view reward_string) {
  std::vector<RewardData> rewards;
  std::string whole(reward_string);
  // Only this exact text gives an empty list at once; "0.0" goes on to the end and gives one
  // reward of zero coins.
  if (reward_string == "0") return rewards;

  // Tested before the letters, so a text with a semicolon is read as positional even if it
  // contains one. In "5;3h" the second field is unreadable, is logged and drops out.
  if (reward_string.find(MUTIPLE_REWARD_SEPARATOR[0]) != std::string_view::npos) {
    auto fields = Split(reward_string, MUTIPLE_REWARD_SEPARATOR[0]);
    for (size_t i = 0; i < fields.size(); ++i) {
      // An empty field means no reward of that kind. Skipping it here avoids the error that
      // parsing it would log.
      if (fields[i].empty()) continue;
      int amount = hardTryDeserialize(fields[i]);
      if (amount == 0) continue;
      rewards.push_back(Positional(i, amount));
    }
    return rewards;
  }

  // The order of this list decides, not the order in the text: the first separator found anywhere
  // in it is used, and the others are not looked for.
  for (const auto* separator : {&COINS_GOLD_SEPARATOR, &HINTS_GOLD_SEPARATOR, &BULLSEYE_GOLD_SEPARATOR,
                                &ROCKET_GOLD_SEPARATOR, &BEE_GOLD_SEPARATOR, &BOOSTER_GOLD_SEPARATOR}) {
    char letter = (*separator)[0];
    if (reward_string.find(letter) == std::string_view::npos) continue;
    auto parts = Split(reward_string, letter);
    if (parts.size() > 2) {
      Trace::LogWarning("UIRewardData: Deserialization WARNING on rewad: " + whole +
                        " too many parameters, will only use the 2 first ones!");
    }
    int first = hardTryDeserialize(parts[0]);
    // "3h" splits into "3" and "", and the empty part takes the first amount. A written zero is
    // kept: "3h0" pays 3 normally and 0 after a video.
    int video = parts.size() > 1 && !parts[1].empty() ? hardTryDeserialize(parts[1]) : first;
    // The reverse case: "0c100" has no normal amount, so it pays 100 both ways.
    int normal = first != 0 ? first : video;
    if (normal == 0) {
      Trace::LogWarning("UIRewardData: Deserialization WARNING on rewad: " + whole + " Both parameters are 0 or empty!");
    }
    // Added even when both amounts are 0, so this form yields exactly one reward.
    rewards.push_back(OfKind(letter, normal, video));
    return rewards;
  }

  rewards.push_back(GetCoinsRewards(hardTryDeserialize(reward_string)));
  return rewards;
}

// ---- granting ----

void RewardData::GiveRewardsToPlayer(const std::vector<RewardData>* data) {
  if (!data || data->empty()) return;
  // Needed before the loop, so without a manager not even the boosters of the list are granted.
  auto* manager = ManagerForGrant();
  if (!manager) return;
  for (const auto& reward : *data) {
    if (reward.Currency_Key.empty()) continue;
    if (reward.Currency_Key == BOOSTER_KEY) {
      // A negative boost is dropped without a log entry; zero still reaches GiveBooster.
      if (reward.Amount < 0) continue;
      // A boost is a streak boost: the streak opens with it when it was still locked.
      if (UnlockStreak) eng::Guarded("RewardData booster unlock", [] { UnlockStreak(); });
      // Runs after the unlock, so the streak is opened before its boost is set. An unset hook is
      // skipped.
      if (GiveBooster) eng::Guarded("RewardData booster", [&] { GiveBooster(reward.Amount); });
      continue;
    }
    GrantSilently(manager, reward.Currency_Key, reward.Amount);
  }
}

// Has no booster branch: any key that is not empty goes to the manager as a currency.
void RewardData::GiveRewardToPlayer(const RewardData& data, bool Rewarded) {
  if (data.Currency_Key.empty()) return;
  auto* manager = ManagerForGrant();
  if (!manager) return;
  // A negative amount is refused in GrantSilently, for the video amount as well.
  GrantSilently(manager, data.Currency_Key, Rewarded ? data.VideoRewarded_Amount : data.Amount);
}
