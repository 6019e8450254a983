// The start ad: its decision for new and returning players (with and without a consent pop-up in the
// run), its unit loaded at once, and its wait on the loading screen, which always ends.
#include "TolvanPlugins/Ads/Modules/FeatureModules.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using Behaviour = AdManager::Ad_Start_Behaviour;
using namespace TolvanAds::Modules;

template <class M>
AdModuleLink LinkOf() {
  AdModuleLink link = M::ModuleLink();
  link.module = M::NewInstance();
  return link;
}

class StartAd : public AdsWorld {
 protected:
  StartAd() {
    interstitials->InterstitialConfigs = {Config("StaticInterstitial", "I1"), Config("InitialInterstitial", "I4")};
    appOpens->AppOpenConfigs = {Config("AppOpen", "A1"), Config("InitialAppOpen", "A2")};
    SetRemote("THRLVL_INITIAL_INTERSTITIAL", 10);
    SetRemote("INITIAL_AD_IS_APPOPEN", 1);
    SetRemote("INITIAL_AD_TIMEOUT", 2.0);
    SetRemote("FIRST_TIME_WITHOUT_AD", 180);
    TolvanCMPManager::CMP_Popups_Opened.clear();
  }
  ~StartAd() override { TolvanCMPManager::CMP_Popups_Opened.clear(); }

  void Player(bool isNew, int won) {
    auto* flow = eng::GameObject::Create("Flow")->AddComponent<GameFlow>();
    auto profile = std::make_shared<Profile>(47);
    profile->NewProfile = isNew;
    std::vector<LevelProfile> history;
    for (int i = 0; i < won; ++i) history.emplace_back(1.0f, LevelParameters(i + 1, "Game", 0), i + 1, 0);
    profile->SetLevelHistory(history);
    flow->SetProfile(profile);
  }
  // The ad modules with the two feature modules listed after the formats.
  void StartWithFeatures() {
    auto modules = std::make_shared<AdModulesSettings>();
    modules->Links = {LinkOf<AdsCheckModule>(), LinkOf<InitialDynamicAdModule>()};
    Start(std::make_shared<AdSettings>(), modules);
    ASSERT_TRUE(StepUntil([] { return AdModulesManager::AllModulesFinished; }, 120));
  }
  // Asks for the start ad; counts the calls of After.
  void Show() { manager->ShowInitialDynamicAd([this] { ++afterCalls; }); }

  int afterCalls = 0;
};

struct PlayerCase {
  const char* name;
  bool isNew;
  int won;
  bool consentPopUp;
  Behaviour decision;
  bool shown;
};

class StartAdPlayers : public StartAd, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(StartAdPlayers, GetTheStartAdOnlyWhenReturningPastTheLevelWithoutAConsentPopUp) {
  const PlayerCase& c = GetParam();
  Player(c.isNew, c.won);
  if (c.consentPopUp) TolvanCMPManager::CMP_Popups_Opened.push_back("CMPPopUp");
  StartWithFeatures();
  EXPECT_EQ(AdManager::StartBehaviour, c.decision);
  auto* unit = AdManager::GetAppOpen("InitialAppOpen");
  StepSeconds(0.5);
  EXPECT_EQ(unit->isLoaded(), c.decision == Behaviour::Ad) << "the unit is loaded at once only for a start ad";
  Show();
  if (!c.shown) {
    EXPECT_EQ(afterCalls, 1) << "no start ad: the loading screen goes on at once";
    Step(3);
    EXPECT_TRUE(network->ShowingUnit().empty());
    return;
  }
  ASSERT_TRUE(StepUntil([this] { return network->ShowingUnit() == "A2"; }, 60));
  StepSeconds(4);
  EXPECT_EQ(afterCalls, 0) << "time on screen does not count towards the time-out";
  network->CloseAd();
  Step(2);
  EXPECT_EQ(afterCalls, 1);
  StepSeconds(3);
  EXPECT_EQ(afterCalls, 1) << "After runs once";
}

INSTANTIATE_TEST_SUITE_P(
    Players, StartAdPlayers,
    ::testing::Values(PlayerCase{"NewPlayer", true, 12, false, Behaviour::notchecked, false},
                      PlayerCase{"NewPlayerWithConsentPopUp", true, 12, true, Behaviour::notchecked, false},
                      PlayerCase{"ReturningPlayer", false, 12, false, Behaviour::Ad, true},
                      PlayerCase{"ReturningPlayerWithConsentPopUp", false, 12, true, Behaviour::Ad, false},
                      PlayerCase{"ReturningPlayerBelowTheLevel", false, 9, false, Behaviour::none, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartAd, TheInterstitialThatArrivesAfterTheTimeOutIsNotShown) {
  SetRemote("INITIAL_AD_IS_APPOPEN", 0);
  script.units = {{"I4", {{"loadLatency", 3.0}}}};
  Player(false, 12);
  StartWithFeatures();
  auto* unit = AdManager::GetInterstitial("InitialInterstitial");
  Show();
  StepSeconds(1.9);
  EXPECT_EQ(afterCalls, 0);
  StepSeconds(0.2);
  EXPECT_EQ(afterCalls, 1) << "ends at the 2 s time-out";
  ASSERT_TRUE(StepUntil([unit] { return unit->isLoaded(); }, 120));
  Step(5);
  EXPECT_TRUE(network->ShowingUnit().empty()) << "a load after the time-out shows nothing";
  EXPECT_EQ(afterCalls, 1);
}

TEST_F(StartAd, AWaitWithoutTimeOutEndsAtItsCapWithAWarning) {
  SetRemote("INITIAL_AD_TIMEOUT", 0.0);
  script.units = {{"A2", {{"loadLatency", -1.0}}}};
  Player(false, 12);
  StartWithFeatures();
  Show();
  StepSeconds(AdManager::StartAdNoLimitSeconds - 0.5);
  EXPECT_EQ(afterCalls, 0);
  StepSeconds(1);
  EXPECT_EQ(afterCalls, 1);
  ASSERT_EQ(AdsWarnings().size(), 1u);
  EXPECT_NE(AdsWarnings()[0].find("the start ad InitialAppOpen did not end within 10 s"), std::string::npos);
}

TEST_F(StartAd, NoAdsAfterTheDecisionAndAFailedLoadEndTheWaitAtOnce) {
  script.units = {{"A2", {{"fill", nlohmann::json::array({true, false})}, {"loadLatency", 0.3}}}};
  Player(false, 12);
  StartWithFeatures();
  Profile::ConsentNoAds = true;
  Show();
  EXPECT_EQ(afterCalls, 1);
  Profile::ConsentNoAds = false;
  auto* unit = AdManager::GetAppOpen("InitialAppOpen");
  StepSeconds(0.5);
  ASSERT_TRUE(unit->isLoaded()) << "the decision's load";
  unit->Show();
  ASSERT_TRUE(StepUntil([this] { return !network->ShowingUnit().empty(); }, 60));
  network->CloseAd();
  Step(2);
  Show();  // nothing loaded now, and the next load fails
  StepSeconds(0.5);
  EXPECT_EQ(afterCalls, 2);
}

TEST_F(StartAd, TheAdsCheckModuleStartsTheFirstCoolDown) {
  Player(true, 0);
  StartWithFeatures();
  EXPECT_NEAR(AdManager::InterstitialTime, AdManager::MonotonicNow() + 180, 1.0);
  EXPECT_GT(AdManager::InterstitialTime, AdManager::MonotonicNow() + 170);
}

}  // namespace
}  // namespace ads_test
