// The smart rewarded video on the simulated network: which unit serves a reward in and after the
// ease-in period, a show's reward and close reported for the type that showed it even when a hi-tier
// ad loads meanwhile, failed shows, the offers paying what that video earned (once, and only the offer
// that showed it), the claim panel's loading look and the coins button's loader and hi-tier look.
#include "TolvanPlugins/Ads/Modules/Rewardeds/SmartRewardedVideo.h"

#include <algorithm>

#include "TolvanPlugins/Ads/Core/RewardedVideo.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/AdButton.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/AdsRewardedVideo.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace eng {
// Colours in failure messages as their four channels.
inline void PrintTo(const Color& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
}  // namespace eng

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

struct LevelStartCase {
  const char* name;
  bool starts;       // the level reports itself started 0.1 s before followsBy
  double followsBy;  // the hi-tier look is on by then
  bool warned;
};

class HiTierLookInALevel : public SmartOffers, public ::testing::WithParamInterface<LevelStartCase> {
 protected:
  ~HiTierLookInALevel() override { GameController::Initialized = false; }
};

// Inside a level the button wears its hi-tier look only once the level has started, and never waits
// for that longer than its limit.
TEST_P(HiTierLookInALevel, FollowsTheVideoOnceTheLevelHasStarted) {
  const auto& c = GetParam();
  Record(true);
  StartWithViews(10);
  StepSeconds(1);
  ASSERT_EQ(SmartRewardedVideo::SelectedType(), Type::HiTier);
  auto* level = eng::GameObject::Create("Level");
  level->SetActive(false);  // the controller only marks the level scene here
  GameController_Template::SetI(level->AddComponent<GameController>());
  GameController::Initialized = false;
  auto* holder = eng::GameObject::Create("Button");
  holder->SetActive(false);
  auto* button = holder->AddComponent<AdButton>();
  button->ForceActive = true;
  holder->SetActive(true);
  StepSeconds(c.followsBy - 0.1);
  EXPECT_FALSE(button->HiTierLook()) << "not before the level has started";
  if (c.starts) GameController::Initialized = true;
  StepSeconds(0.2);
  EXPECT_TRUE(button->HiTierLook());
  bool warned = false;
  for (auto& w : Warnings()) warned = warned || w.rfind("AdButton: ", 0) == 0;
  EXPECT_EQ(warned, c.warned);
}

INSTANTIATE_TEST_SUITE_P(Cases, HiTierLookInALevel,
                         ::testing::Values(LevelStartCase{"TheLevelStarts", true, 2, false},
                                           LevelStartCase{"TheLevelNeverStarts", false, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the claim panel's loading look ----

// Nothing preloads: the offer's own request is the load the panel follows.
class OfferLoads : public SmartOffers {
 protected:
  void StartWithoutPreload(nlohmann::json normalUnit) {
    SetRemote("SMART_REWARDED_VIDEO", R"({"preload":false})");
    HiTier(kNoFill);
    script.units["R1"] = std::move(normalUnit);
    StartWithViews(10);
  }
  RewardPanel* LookPanel() {
    auto* go = eng::GameObject::Create("Panel");
    auto* panel = go->AddComponent<RewardPanel>();
    for (auto c : {eng::Color{1, 0, 0, 1}, eng::Color{0, 1, 0, 1}}) {
      auto* g = eng::GameObject::Create("Graphic", go->transform())->AddComponent<eng::Image>();
      g->SetColor(c);
      panel->UI_To_greyout.push_back(g);
    }
    auto* dark = eng::GameObject::Create("Dark", go->transform())->AddComponent<eng::Image>();
    dark->SetColor({0, 0, 1, 1});
    panel->UI_To_greyout_dark = {dark};
    panel->UILoadingGO = eng::GameObject::Create("Loading", go->transform());
    panel->UINotLoading = eng::GameObject::Create("NotLoading", go->transform());
    panel->UI_Loading = [this] { hooks.push_back("loading"); };
    panel->UI_NotLoading = [this] { hooks.push_back("not loading"); };
    return panel;
  }
  static std::vector<eng::Color> Colors(RewardPanel* panel) {
    std::vector<eng::Color> out;
    for (auto* g : panel->UI_To_greyout) out.push_back(g->color());
    out.push_back(panel->UI_To_greyout_dark[0]->color());
    return out;
  }
  void Offer(RewardPanel* panel, std::vector<std::pair<int, bool>>& into) {
    panel->Initialize(10, 30, "Coins_Reward", [&into](int amount, bool watched) { into.push_back({amount, watched}); });
  }
  std::vector<std::string> hooks;
  const std::vector<eng::Color> kAuthored{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
};

struct LookCase {
  const char* name;
  nlohmann::json normalUnit;
};

class LoadingLook : public OfferLoads, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LoadingLook, GreysWhileTheOffersVideoLoadsAndGivesTheColoursBack) {
  StartWithoutPreload(GetParam().normalUnit);
  auto* panel = LookPanel();
  std::vector<std::pair<int, bool>> answers;
  Offer(panel, answers);
  ASSERT_TRUE(panel->LoadingLook()) << "the offer's own load has started";
  const std::vector<eng::Color> grey{panel->GreyColor, panel->GreyColor, panel->GreyColor_Dark};
  EXPECT_EQ(Colors(panel), grey);
  EXPECT_TRUE(panel->UILoadingGO->activeSelf());
  EXPECT_FALSE(panel->UINotLoading->activeSelf());
  SmartRewardedVideo::OnStartedLoading.Invoke(Type::Normal);  // a second start while grey
  StepSeconds(1.5);
  EXPECT_FALSE(panel->LoadingLook());
  EXPECT_EQ(Colors(panel), kAuthored) << "the colours from before the first start, index by index";
  EXPECT_FALSE(panel->UILoadingGO->activeSelf());
  EXPECT_TRUE(panel->UINotLoading->activeSelf());
  EXPECT_TRUE(panel->interactable());
  EXPECT_EQ(hooks, (std::vector<std::string>{"loading", "loading", "not loading"}));
  EXPECT_TRUE(answers.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingLook,
                         ::testing::Values(LookCase{"TheLoadFills", {{"loadLatency", 1}}},
                                           LookCase{"TheLoadFails", {{"loadLatency", 1}, {"fill", {false}}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfferLoads, OnlyTheSelectedTypesLoadGreysAndAClosedPanelNoLongerListens) {
  StartWithoutPreload({{"loadLatency", -1}});  // the default unit's load never answers
  auto* panel = LookPanel();
  std::vector<std::pair<int, bool>> answers;
  Offer(panel, answers);
  ASSERT_TRUE(panel->LoadingLook());
  panel->NormalClicked();
  EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{10, false}}));
  EXPECT_FALSE(panel->LoadingLook()) << "its close gives the normal look back";
  EXPECT_EQ(Colors(panel), kAuthored);
  SmartRewardedVideo::OnStartedLoading.Invoke(Type::Normal);
  EXPECT_FALSE(panel->LoadingLook()) << "disarmed";

  auto* other = LookPanel();
  std::vector<std::pair<int, bool>> otherAnswers;
  Offer(other, otherAnswers);
  SmartRewardedVideo::OnStoppedLoading.Invoke(false, Type::Normal);
  ASSERT_FALSE(other->LoadingLook());
  SmartRewardedVideo::LoadHiTierRewarded();  // a hi-tier load while the default unit is selected
  EXPECT_FALSE(other->LoadingLook()) << "nothing would give this load's colours back";
}

// ---- the coins button's loader ----

struct LoaderCase {
  const char* name;
  nlohmann::json normalUnit;
  double upAt;    // the loader is still up then
  double downBy;  // and gone by then
  bool shows;     // the video comes on screen when it goes
};

class CoinsLoader : public OfferLoads, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(CoinsLoader, IsUpUntilTheVideoLoadsFailsOrTimesOut) {
  const auto& c = GetParam();
  StartWithoutPreload(c.normalUnit);
  auto* holder = eng::GameObject::Create("Button");
  holder->SetActive(false);
  auto* button = holder->AddComponent<AdButton>();
  button->ForceActive = true;
  button->Loader = eng::GameObject::Create("Loader", holder->transform());
  button->iconLoading = eng::GameObject::Create("Icon", button->Loader->transform());
  holder->SetActive(true);  // asks for a video
  button->DoReward();
  ASSERT_TRUE(button->LoaderUp());
  EXPECT_TRUE(button->Loader->activeSelf());
  StepSeconds(0.5);
  EXPECT_NEAR(button->iconLoading->transform()->localEulerAngles().z, -25, 1) << "50 degrees a second";
  StepSeconds(c.upAt - 0.5);
  EXPECT_TRUE(button->Loader->activeSelf());
  EXPECT_TRUE(network->ShowingUnit().empty());
  StepSeconds(c.downBy - c.upAt);
  EXPECT_FALSE(button->Loader->activeSelf());
  EXPECT_FALSE(button->LoaderUp());
  EXPECT_EQ(network->ShowingUnit(), c.shows ? "R1" : "");
  StepSeconds(2);
  EXPECT_EQ(network->ShowingUnit(), c.shows ? "R1" : "") << "a load after the loader has gone shows nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinsLoader,
    ::testing::Values(LoaderCase{"TheVideoLoadsWhileTheLoaderIsUp", {{"loadLatency", 2}}, 1.9, 2.1, true},
                      LoaderCase{"AFailedLoadHidesItAtOnce", {{"loadLatency", 1}, {"fill", {false}}}, 0.9, 1.1, false},
                      LoaderCase{"ALoadThatNeverAnswersTimesOut", {{"loadLatency", -1}}, 3.95, 4.1, false},
                      LoaderCase{"ALoadAfterTheTimeOutShowsNothing", {{"loadLatency", 5}}, 3.95, 4.1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pay-outs ----

TEST_F(OfferLoads, EveryVideoPaysOnceAndOnlyTheOfferThatShowedIt) {
  StartWithoutPreload({{"loadLatency", 0.1}});
  auto* asking = LookPanel();
  auto* bystander = LookPanel();
  std::vector<std::pair<int, bool>> paid, bystanderPaid;
  Offer(asking, paid);
  Offer(bystander, bystanderPaid);
  StepSeconds(0.5);

  asking->RewardButtonClicked();  // closed early: no answer, pressable again
  ASSERT_TRUE(AdUp());
  StepSeconds(2);
  network->CloseAd();
  StepSeconds(1);
  EXPECT_TRUE(paid.empty());
  EXPECT_TRUE(asking->interactable());

  asking->RewardButtonClicked();  // watched to the end
  ASSERT_TRUE(AdUp());
  EXPECT_FALSE(asking->interactable());
  StepSeconds(5.5);
  network->CloseAd();
  StepSeconds(1);
  EXPECT_EQ(paid, (std::vector<std::pair<int, bool>>{{30, true}}));
  EXPECT_TRUE(bystanderPaid.empty());
  EXPECT_FALSE(bystander->userRewarded) << "another panel's video is not this panel's reward";

  auto* holder = eng::GameObject::Create("Button");
  holder->SetActive(false);
  auto* button = holder->AddComponent<AdButton>();
  button->ForceActive = true;
  holder->SetActive(true);
  StepSeconds(0.5);
  button->DoReward();
  ASSERT_TRUE(AdUp());
  StepSeconds(5.5);
  network->CloseAd();
  StepSeconds(3);
  EXPECT_EQ(Money(), 138) << "the coins button paid its video once";
  EXPECT_EQ(paid.size(), 1u);
  EXPECT_TRUE(bystanderPaid.empty());
  EXPECT_EQ(SmartRewardedVideoConfig::AmountOfRewardedsSeen(), 12);
}

// A network that delivers a video's callbacks twice (loaded, displayed, reward, hidden): the video is
// one view and one reward, on either rewarded unit and on the ease-in interstitial.
struct DuplicateCase {
  const char* name;
  int views;
  nlohmann::json hiTier;
  Type shown;
};

class DuplicatedCallbacks : public SmartVideo, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicatedCallbacks, OneVideoCountsOneView) {
  const auto& c = GetParam();
  Record(true);
  script.rewarded.duplicateCallbacks = true;
  script.interstitial.duplicateCallbacks = true;
  HiTier(c.hiTier);
  StartWithViews(c.views);
  StepSeconds(1);
  ASSERT_EQ(SmartRewardedVideo::SelectedType(), c.shown);
  Watch();
  ASSERT_TRUE(AdUp());
  StepSeconds(5.5);
  network->CloseAd();
  StepSeconds(1);
  const std::string type = SmartRewardedVideo::TypeName(c.shown);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "Rewarded:" + type), 1);
  EXPECT_EQ(answers, (std::vector<std::pair<Result, bool>>{{Result::Rewarded, c.shown == Type::HiTier}}));
  EXPECT_EQ(SmartRewardedVideoConfig::AmountOfRewardedsSeen(), c.views + 1);
  // A late repeat of the reward (or of the ease-in close), after the close, is the same video.
  if (c.shown == Type::EaseIn) {
    auto* unit = SmartRewardedVideo::EaseInRewarded;
    unit->OnInterstitialClosed.Invoke(unit, platform::ads::AdInfo{});
  } else {
    auto* unit = c.shown == Type::HiTier ? SmartRewardedVideo::HiTierRewarded : SmartRewardedVideo::NormalRewarded;
    unit->OnRewardedUserEarnedReward.Invoke(unit, platform::ads::Reward{}, platform::ads::AdInfo{});
  }
  EXPECT_EQ(SmartRewardedVideoConfig::AmountOfRewardedsSeen(), c.views + 1);

  // The next video counts again.
  StepSeconds(2);
  answers.clear();
  Watch();
  ASSERT_TRUE(AdUp());
  StepSeconds(5.5);
  network->CloseAd();
  StepSeconds(1);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(SmartRewardedVideoConfig::AmountOfRewardedsSeen(), c.views + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicatedCallbacks,
    ::testing::Values(DuplicateCase{"OnTheDefaultUnit", 10, {{"fill", {false}}, {"duplicateCallbacks", true}}, Type::Normal},
                      DuplicateCase{"OnTheHiTierUnit", 10, {{"fill", {true, false}}, {"duplicateCallbacks", true}}, Type::HiTier},
                      DuplicateCase{"OnTheEaseInInterstitial", 0, {{"fill", {false}}}, Type::EaseIn}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ads_test
