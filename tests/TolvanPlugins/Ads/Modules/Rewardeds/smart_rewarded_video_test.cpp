// The smart rewarded video on the simulated network: which unit serves a reward in and after the
// ease-in period, a show's reward and close reported for the type that showed it even when a hi-tier
// ad loads meanwhile, failed shows, and the offers paying what that video earned.
#include "TolvanPlugins/Ads/Modules/Rewardeds/SmartRewardedVideo.h"

#include "TolvanPlugins/Ads/Core/RewardedVideo.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/AdButton.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/AdsRewardedVideo.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "engine/ui/text.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using TolvanAds::RewardedVideo;
using TolvanAds::SmartRewardedVideo;
using TolvanAds::SmartRewardedVideoConfig;
using Type = SmartRewardedVideo::RewardType;
using Result = RewardedVideo::Result;

const char* UnitId(Type t) { return t == Type::EaseIn ? "I2" : t == Type::HiTier ? "R2" : "R1"; }

class SmartVideo : public AdsWorld {
 protected:
  SmartVideo() {
    auto hiTier = Config("RewardedHiTier", "R2", "HiTier");
    hiTier.NoAdsDependant = false;
    rewardeds->RewardedConfigs.push_back(hiTier);
    script.rewarded.length = 5;
    script.interstitial.length = 5;
    SmartRewardedVideo::AttachToModule();
    RewardedVideoOffer::Install(std::make_shared<AdsRewardedVideo>());
    for (auto* n : {&SmartRewardedVideo::OnRewarded, &SmartRewardedVideo::OnClosed, &SmartRewardedVideo::OnFailedToShow}) {
      const char* label = n == &SmartRewardedVideo::OnRewarded ? "Rewarded" : n == &SmartRewardedVideo::OnClosed ? "Closed" : "FailedToShow";
      n->Add([this, label](Type t) { heard.push_back(std::string(label) + ":" + SmartRewardedVideo::TypeName(t)); });
    }
  }
  void Record(bool priority, int failCooldown = 30) {
    SetRemote("SMART_REWARDED_VIDEO", nlohmann::json{{"hiTierHasPriorityOverEaseIn", priority},
                                                     {"hiTierFailCooldown", failCooldown},
                                                     {"normalFailCooldown", failCooldown},
                                                     {"easeInFailCooldown", failCooldown}}
                                          .dump());
  }
  void HiTier(nlohmann::json unitScript) { script.units["R2"] = std::move(unitScript); }
  void StartWithViews(int views) {
    SmartRewardedVideoConfig::SetAmountOfRewardedsSeen(views);
    StartReady();
    ASSERT_TRUE(SmartRewardedVideo::Initialized()) << "started by the rewarded-ads module";
  }
  // Asks for a video through the offers' interface; the answer lands in `answers`.
  void Watch() {
    RewardedVideo::Current().WatchTiered("Test", [this](Result r, bool hiTier) { answers.push_back({r, hiTier}); });
  }
  bool AdUp() { return StepUntil([this] { return !network->ShowingUnit().empty(); }, 120); }

  std::vector<std::string> heard;
  std::vector<std::pair<Result, bool>> answers;
};

// ---- which unit serves, and a hi-tier load while an ad is up ----

struct ChoiceCase {
  const char* name;
  int views;             // rewarded views already counted (the ease-in period is 10)
  bool hiTierPriority;
  nlohmann::json hiTier;  // the hi-tier unit's script
  Type shown;            // the type that serves the first offer
  Type next;             // the type selected after that ad closed
};

class TypeChoice : public SmartVideo, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(TypeChoice, ServesTheBestTypeAndKeepsItForTheShow) {
  const auto& c = GetParam();
  Record(c.hiTierPriority);
  HiTier(c.hiTier);
  StartWithViews(c.views);
  StepSeconds(1);
  EXPECT_EQ(SmartRewardedVideo::SelectedType(), c.shown);
  ASSERT_TRUE(SmartRewardedVideo::isLoaded());
  Watch();
  ASSERT_TRUE(AdUp());
  EXPECT_EQ(network->ShowingUnit(), UnitId(c.shown));
  StepSeconds(5.5);  // any hi-tier load of the script has answered by now
  EXPECT_EQ(SmartRewardedVideo::SelectedType(), c.shown) << "locked while its ad is up";
  network->CloseAd();
  StepSeconds(1);
  const std::string type = SmartRewardedVideo::TypeName(c.shown);
  EXPECT_EQ(heard, (std::vector<std::string>{"Rewarded:" + type, "Closed:" + type}));
  EXPECT_EQ(answers, (std::vector<std::pair<Result, bool>>{{Result::Rewarded, c.shown == Type::HiTier}}));
  EXPECT_EQ(SmartRewardedVideoConfig::AmountOfRewardedsSeen(), c.views + 1);
  StepSeconds(1.5);
  EXPECT_EQ(SmartRewardedVideo::SelectedType(), c.next);
  EXPECT_FALSE(SmartRewardedVideo::Locked);
}

const nlohmann::json kFills = nlohmann::json::object();
const nlohmann::json kNoFill = {{"fill", {false}}};
const nlohmann::json kLoadsDuringTheAd = {{"loadLatency", 3}};

INSTANTIATE_TEST_SUITE_P(
    Cases, TypeChoice,
    ::testing::Values(
        ChoiceCase{"NewPlayerWatchesTheVideoInterstitial", 0, true, kNoFill, Type::EaseIn, Type::EaseIn},
        ChoiceCase{"LoadedHiTierHasPriorityInTheEaseIn", 0, true, {{"fill", {true, false}}}, Type::HiTier, Type::EaseIn},
        ChoiceCase{"WithoutPriorityTheEaseInComesFirst", 0, false, kFills, Type::EaseIn, Type::EaseIn},
        ChoiceCase{"TheLastEaseInViewHandsOverToTheDefaultUnit", 9, true, kNoFill, Type::EaseIn, Type::Normal},
        ChoiceCase{"AfterTheEaseInTheDefaultUnitServes", 10, true, kNoFill, Type::Normal, Type::Normal},
        ChoiceCase{"AfterTheEaseInALoadedHiTierServes", 10, true, {{"fill", {true, false}}}, Type::HiTier, Type::Normal},
        ChoiceCase{"HiTierLoadingDuringANormalAdWaitsForItsClose", 10, true, kLoadsDuringTheAd, Type::Normal, Type::HiTier},
        ChoiceCase{"HiTierLoadedDuringAnEaseInAdServesTheNextOffer", 0, true, kLoadsDuringTheAd, Type::EaseIn, Type::HiTier}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmartVideo, WithoutPriorityTheHiTierUnitLoadsOnlyAfterTheEaseIn) {
  Record(false);
  StartWithViews(9);
  StepSeconds(1);
  EXPECT_FALSE(SmartRewardedVideo::HiTierRewarded->isLoaded()) << "not preloaded in the ease-in period";
  Watch();
  ASSERT_TRUE(AdUp());
  network->CloseAd();
  StepSeconds(1.5);
  EXPECT_TRUE(SmartRewardedVideo::HiTierRewarded->isLoaded());
  EXPECT_TRUE(SmartRewardedVideo::NormalRewarded->isLoaded());
  EXPECT_EQ(SmartRewardedVideo::SelectedType(), Type::HiTier);
}

TEST_F(SmartVideo, AnAdClosedBeforeItsRewardReportsOnlyTheClose) {
  Record(true);
  HiTier(kLoadsDuringTheAd);
  StartWithViews(10);
  StepSeconds(1);
  Watch();
  ASSERT_TRUE(AdUp());
  StepSeconds(3.5);  // the hi-tier ad loads meanwhile
  network->CloseAd();
  StepSeconds(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Closed:Normal"}));
  EXPECT_EQ(answers, (std::vector<std::pair<Result, bool>>{{Result::Closed, false}}));
  EXPECT_EQ(SmartRewardedVideoConfig::AmountOfRewardedsSeen(), 10);
}

struct LabelCase {
  const char* name;
  int views;
  const char* label;  // the video interstitial's preload origin after the facade's load
};

class EaseInLabel : public SmartVideo, public ::testing::WithParamInterface<LabelCase> {};

// The interstitial preloader leaves the "Video" unit to the smart video while the label is set.
TEST_P(EaseInLabel, HandsTheVideoInterstitialToThePreloaderAtTheLastEaseInView) {
  Record(true);
  HiTier(kNoFill);
  StartWithViews(GetParam().views);
  StepSeconds(1);
  ASSERT_TRUE(SmartRewardedVideo::EaseInRewarded->isLoaded());
  EXPECT_EQ(SmartRewardedVideo::EaseInRewarded->PreloadOrigin, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Cases, EaseInLabel,
                         ::testing::Values(LabelCase{"FirstView", 0, "SmartVideoRewarded"},
                                           LabelCase{"NinthView", 8, "SmartVideoRewarded"},
                                           LabelCase{"LastView", 9, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmartVideo, WithoutPreloadingNothingLoadsUntilAnOfferAsks) {
  SetRemote("SMART_REWARDED_VIDEO", R"({"preload":false,"normalFailCooldown":30})");
  script.units["R1"] = {{"fill", {false, true}}};
  StartWithViews(10);
  StepSeconds(2);
  EXPECT_FALSE(SmartRewardedVideo::NormalRewarded->isLoaded());
  EXPECT_FALSE(SmartRewardedVideo::HiTierRewarded->isLoaded());
  RewardedVideo::Current().Load();
  StepSeconds(2);
  EXPECT_FALSE(RewardedVideo::Current().IsLoaded()) << "the first load found no ad";
  StepSeconds(40);
  EXPECT_FALSE(RewardedVideo::Current().IsLoaded()) << "and nothing retries by itself";
  RewardedVideo::Current().Load();
  StepSeconds(1);
  EXPECT_TRUE(RewardedVideo::Current().IsLoaded());
}

// ---- failed shows ----

struct FailCase {
  const char* name;
  int views;
  const char* failingUnit;  // its first show fails; null: every show goes out
  bool vanishes;            // the ad manager gives up on the show: not showing, and no answer comes
  Type type;
};

class FailedShow : public SmartVideo, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedShow, IsAVideoErrorThatUnlocksAndReloads) {
  const auto& c = GetParam();
  Record(true, 2);
  if (c.type != Type::HiTier) HiTier(kNoFill);
  if (c.failingUnit) script.units[c.failingUnit] = {{"showFails", {true, false}}};
  StartWithViews(c.views);
  StepSeconds(1);
  ASSERT_EQ(SmartRewardedVideo::SelectedType(), c.type);
  Watch();
  if (c.vanishes) {
    network->script().delivery = pa::Delivery::Held;
    SmartRewardedVideo::NormalRewarded->SetShowing(false);
  }
  StepSeconds(2);
  const std::string type = SmartRewardedVideo::TypeName(c.type);
  EXPECT_EQ(heard, (std::vector<std::string>{"FailedToShow:" + type, "Closed:" + type}));
  EXPECT_EQ(answers, (std::vector<std::pair<Result, bool>>{{Result::Failed, c.type == Type::HiTier}}));
  EXPECT_FALSE(SmartRewardedVideo::Locked);
  EXPECT_FALSE(SmartRewardedVideo::ShowingType().has_value());
  EXPECT_EQ(SmartRewardedVideoConfig::AmountOfRewardedsSeen(), c.views);
  if (c.vanishes) return;
  StepSeconds(2);  // the fail cool-down
  EXPECT_TRUE(RewardedVideo::Current().IsLoaded()) << "a video is offered again";
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedShow,
                         ::testing::Values(FailCase{"DefaultUnitDisplayFails", 10, "R1", false, Type::Normal},
                                           FailCase{"VideoInterstitialDisplayFails", 0, "I2", false, Type::EaseIn},
                                           FailCase{"HiTierDisplayFails", 10, "R2", false, Type::HiTier},
                                           FailCase{"AdGoneWithoutAnAnswer", 10, nullptr, true, Type::Normal}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the offers ----

class SmartOffers : public SmartVideo {
 protected:
  SmartOffers() {
    CurrencyProfileLink::UseLocalProfile();
    auto settings = std::make_shared<CurrencySettings>();
    settings->InitialCurrencies = {{"Money", 100}};
    eng::GameObject::Create("Wallet")->AddComponent<CurrencyManager>()->Initialize(settings);
    SetRemote("COINS_REWARDED_STORE", 25);
    SetRemote("COINS_REWARDED_STORE_HITIER", 40);
    SetRemote("VIP_REWARDED_MULTIPLIER", 1.5);
  }
  int Money() { return CurrencyManager_Template::i()->GetCurrency("Money"); }
};

TEST_F(SmartOffers, TheClaimPanelPaysTheVideoAmountWhenTheEaseInVideoCloses) {
  Record(true);
  HiTier(kNoFill);
  StartWithViews(0);
  auto* panel = eng::GameObject::Create("Panel")->AddComponent<RewardPanel>();
  std::vector<std::pair<int, bool>> paid;
  panel->Initialize(10, 30, "Coins_Reward", [&](int amount, bool watched) { paid.push_back({amount, watched}); });
  panel->RewardButtonClicked();  // pressed before the video has loaded: awaited
  ASSERT_TRUE(AdUp());
  EXPECT_FALSE(panel->interactable());
  StepSeconds(3.5);
  network->CloseAd();  // the ease-in interstitial pays on its close
  StepSeconds(1);
  EXPECT_EQ(paid, (std::vector<std::pair<int, bool>>{{30, true}}));
}

TEST_F(SmartOffers, AClaimPanelWhoseVideoFailsToDisplayReportsAVideoError) {
  Record(true);
  HiTier(kNoFill);
  script.units["R1"] = {{"showFails", {true, false}}};
  StartWithViews(10);
  StepSeconds(1);
  auto* panel = eng::GameObject::Create("Panel")->AddComponent<RewardPanel>();
  int errors = 0;
  panel->OnVideoError = [&errors] { ++errors; };
  std::vector<std::pair<int, bool>> paid;
  panel->Initialize(10, 30, "Coins_Reward", [&](int amount, bool watched) { paid.push_back({amount, watched}); });
  panel->RewardButtonClicked();
  StepSeconds(1);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(panel->interactable());
  EXPECT_TRUE(paid.empty());
  panel->NormalClicked();
  EXPECT_EQ(paid, (std::vector<std::pair<int, bool>>{{10, false}}));
}

TEST_F(SmartOffers, TheCoinsButtonPaysTheAmountOfTheUnitThatShowedTheVideo) {
  Record(true);
  HiTier({{"loadLatency", 3}, {"fill", {true, false}}});
  StartWithViews(10);
  auto* holder = eng::GameObject::Create("Button");
  holder->SetActive(false);
  auto* button = holder->AddComponent<AdButton>();
  button->ForceActive = true;
  auto* badge = eng::GameObject::Create("HiTierBadge", holder->transform());
  button->hiTierGos = {badge};
  button->CoinsText = eng::GameObject::Create("Coins", holder->transform())->AddComponent<eng::Text>();
  StepSeconds(1);
  holder->SetActive(true);
  EXPECT_EQ(button->CoinsText->text(), "+38");
  EXPECT_FALSE(badge->activeSelf());

  button->DoReward();  // the default unit; the hi-tier ad loads while it plays
  ASSERT_TRUE(AdUp());
  StepSeconds(5.5);
  network->CloseAd();
  StepSeconds(1);
  EXPECT_EQ(Money(), 138) << "the normal amount: the default unit showed it";
  EXPECT_TRUE(badge->activeSelf()) << "now the hi-tier look";
  EXPECT_EQ(button->CoinsText->text(), "+60");

  button->DoReward();
  ASSERT_TRUE(AdUp());
  EXPECT_EQ(network->ShowingUnit(), "R2");
  StepSeconds(5.5);
  network->CloseAd();
  StepSeconds(2);
  EXPECT_EQ(Money(), 198);
  EXPECT_FALSE(badge->activeSelf()) << "the hi-tier unit has nothing loaded again";
  EXPECT_EQ(button->CoinsText->text(), "+38");
}

}  // namespace
}  // namespace ads_test
