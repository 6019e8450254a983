// Remote floats that become a reward or a wait: a multiplier the game cannot use pays the shipped
// multiplier's reward (never 0, never 2^31 - 1), and the start ad's wait has an end whatever the
// remote value.
#include <gtest/gtest.h>

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/AdButton.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

class RemoteAmounts : public testing_suite::SuiteFixture {
 protected:
  void Known(std::vector<std::pair<std::string, std::string>> values) {
    platform::firebase::DefaultsMap defaults;
    for (auto& [k, v] : values) defaults.emplace_back(k, platform::firebase::DefaultValue(v));
    rc->SetDefaultsAsync(defaults);
  }
};

TEST_F(RemoteAmounts, RewardsOfAHugeOrNonFiniteMultiplierStaySound) {
  struct Case {
    const char* multiplier;
    int normal, hiTier;
  };
  const Case cases[] = {
      {"1.5", 75, 150}, {"100", 5000, 10000}, {"1e30", 50, 100}, {"3e38", 50, 100},
      {"NaN", 50, 100}, {"inf", 50, 100},     {"-1e30", 50, 100},
  };
  for (const Case& c : cases) {
    Known({{"VIP_REWARDED_MULTIPLIER", c.multiplier}, {"COINS_REWARDED_STORE", "50"},
           {"COINS_REWARDED_STORE_HITIER", "100"}});
    const int normal = CurrencyAdsPopUp::RewardAmount();
    const int hiTier = AdButton::RewardedAmount_HiTier();
    EXPECT_EQ(normal, c.normal) << c.multiplier;
    EXPECT_EQ(hiTier, c.hiTier) << c.multiplier;
  }
}

TEST_F(RemoteAmounts, TheStartAdWaitIsBounded) {
  const std::pair<const char*, float> cases[] = {
      {"5", 5.0f}, {"30", 30.0f}, {"1e30", 5.0f}, {"inf", 5.0f}, {"-3", 0.0f}, {"NaN", 5.0f}};
  for (auto [text, expected] : cases) {
    Known({{"INITIAL_AD_TIMEOUT", text}});
    EXPECT_EQ(AdManager::DYNAMIC_AD_TIMEOUT(), expected) << text;
  }
}

}  // namespace
