// The notification gift pays once per opening; the video coins button follows the remote rule and
// does not need a level; the experience bar survives a zero step and shows the carried-over
// experience after a rank-up; the reward multipliers of the settings asset.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"

#include "TolvanPlugins/Ads/Modules/Rewardeds/AdButton.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/Rewards/NotificationsPopUp.h"
#include "TolvanPlugins/Plinkett/Rewards/RewardSettings.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {

class SmallRewards : public ::testing::Test {
 protected:
  SmallRewards() {
    eng::Log::SetConsole(false);
    CurrencyProfileLink::UseLocalProfile();
    auto settings = std::make_shared<CurrencySettings>();
    settings->InitialCurrencies = {{"Money", 100}};
    eng::GameObject::Create("Shared")->AddComponent<CurrencyManager>()->Initialize(settings);
  }
  void SetRemote(const std::string& key, nlohmann::json value) {
    if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)[key] = std::move(value);
  }
  void StepSeconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine.Step(1.0 / 60);
  }
  int Money() { return CurrencyManager_Template::i()->GetCurrency("Money"); }
  eng::Engine engine;
};

TEST_F(SmallRewards, TheNotificationGiftPaysOncePerOpening) {
  SetRemote("NOTIFICATION_COINS_REWARD", 50);
  auto* popup = eng::GameObject::Create("Gift")->AddComponent<NotificationsPopUp>();
  popup->InitializePopUp();
  popup->ClaimReward();
  EXPECT_EQ(Money(), 100) << "not before it has opened";
  StepSeconds(0.3);
  popup->ClaimReward();
  popup->ClaimReward();
  StepSeconds(0.1);
  popup->ClaimReward();
  EXPECT_EQ(Money(), 150);
  StepSeconds(1);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  popup->gameObject()->SetActive(true);
  popup->InitializePopUp();
  StepSeconds(0.3);
  popup->ClaimReward();
  EXPECT_EQ(Money(), 200) << "a new opening pays again";
}

TEST_F(SmallRewards, TheVideoCoinsButtonFollowsTheRuleAndNeedsNoLevel) {
  SetRemote("NO_COINS_BEHAVIOUR_2", 4);
  EXPECT_FALSE(AdButton::ShowsAt(2, false));
  EXPECT_TRUE(AdButton::ShowsAt(3, false));
  EXPECT_TRUE(AdButton::ShowsAt(2, true));
  SetRemote("NO_COINS_BEHAVIOUR_2", 1);
  EXPECT_FALSE(AdButton::ShowsAt(10, false));
  // Outside a level (no game flow, no session) the button is built and stays hidden.
  SetRemote("NO_COINS_BEHAVIOUR_2", 2);
  RewardedVideoOffer::Install(std::make_shared<ScriptedRewardedVideo>());
  auto* holder = eng::GameObject::Create("Holder");
  auto* panel = eng::GameObject::Create("Panel", holder->transform());
  holder->SetActive(false);
  auto* button = holder->AddComponent<AdButton>();
  button->MainPanel = panel;
  holder->SetActive(true);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SmallRewards, TheExperienceBarSurvivesAZeroStepAndShowsTheCarriedOverExperience) {
  EXPECT_EQ(UIProgressionSystem::ExpWidth(600, 0), 0.0f);
  SetRemote("EXP_TO_NEXT_LEVEL", 100);
  auto* bar = eng::ui::CreateUIObject("Bar");
  auto* fill = static_cast<eng::RectTransform*>(eng::ui::CreateUIObject("Fill", bar->transform())->transform());
  auto* ui = bar->AddComponent<UIProgressionSystem>();
  ui->_expImage = fill;
  ui->isPersistent = false;
  ui->newLevelAnimator = bar->AddComponent<eng::Animator>();
  ui->newLevelAnimator->SetController(eng::AnimatorController::Load("RankNewLevel"));
  auto rankUpPlaying = [ui] { return ui->newLevelAnimator->GetCurrentAnimatorStateInfo(0).IsName("NewLevel"); };
  engine.Step(1.0 / 60);
  ui->OnExp(40, 1, false);
  StepSeconds(0.6);
  EXPECT_NEAR(ui->ShownWidth(), 240.0f, 0.5f);
  EXPECT_FALSE(rankUpPlaying()) << "no rank-up yet";
  ui->OnExp(20, 2, true);
  StepSeconds(0.3);
  EXPECT_GT(ui->ShownWidth(), 240.0f) << "fills towards the end of the rank";
  EXPECT_FALSE(rankUpPlaying()) << "while it fills";
  StepSeconds(0.3);
  EXPECT_TRUE(rankUpPlaying()) << "the full bar plays \"NewLevel\"";
  StepSeconds(0.7);
  EXPECT_NEAR(ui->ShownWidth(), 120.0f, 0.5f) << "then shows the 20 points carried into the new rank";
}

}  // namespace

namespace {

using Template::UI::Utils::Reward::RewardSettings;

struct MultiplierCase {
  const char* name;
  std::vector<int> list;
  int index;
  int expected, indexAfter;
};

TEST(RewardSettingsTest, TheMultiplierInForceAndAnIndexOutsideTheList) {
  const MultiplierCase cases[] = {{"InRange", {4, 6, 8}, 2, 8, 2},
                                  {"PastTheEndStartsOver", {4, 6, 8}, 3, 4, 0},
                                  {"NegativeStartsOver", {4, 6, 8}, -1, 4, 0},
                                  {"EmptyListLeavesTheRewardAsItIs", {}, 0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RewardSettings s;
    s.rewardMultiplies = c.list;
    s.numReward = c.index;
    EXPECT_EQ(s.GetCurrentReward(), c.expected);
    EXPECT_EQ(s.numReward, c.indexAfter);
  }
}

TEST(RewardSettingsTest, TheShippedAssetHoldsFourSixEight) {
  eng::Engine engine;
  auto s = eng::Resources::Load<RewardSettings>(RewardSettings::prefsPathFromResources);
  ASSERT_TRUE(s) << "the asset ships and reads";
  EXPECT_EQ(s->rewardMultiplies, (std::vector<int>{4, 6, 8}));
  EXPECT_EQ(s->GetCurrentReward(), 4);
}

}  // namespace
