// The units on the simulated network: loads and their answers, interstitial and rewarded shows with
// their closes, rewards, failures and expiry, the app-open wish to show, the banner, and the
// full-screen flags.
#include <fstream>
#include <sstream>

#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/screen/screen.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using Manager = AdManager_Template;
using TolvanAds::LoadAdResponse;

class Units : public AdsWorld {
 protected:
  void SetUp() override { StartReady(); }
  // Steps until the full-window ad is on screen.
  void UntilShown() { ASSERT_TRUE(StepUntil([this] { return !network->ShowingUnit().empty(); }, 60)); }
  void LoadAndWait(TolvanAds::Ad_Video* unit) {
    unit->LoadAd(false);
    ASSERT_TRUE(StepUntil([unit] { return unit->isLoaded(); }, 60));
  }
  std::string Log() const {
    std::ifstream in(network->LogPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(Units, LoadAnswersFollowTheScriptInOrder) {
  script.interstitial.fill = {false, true};
  network->script() = script;
  auto* unit = Manager::GetInterstitial("Video");
  std::vector<std::string> events;
  unit->OnInterstitialFailedToLoad.Add([&](auto*, const ErrorInfo& e) { events.push_back("failed " + std::to_string(e.Code)); });
  unit->OnInterstitialLoaded.Add([&](auto*, const AdInfo& i) { events.push_back("loaded " + i.NetworkName); });
  EXPECT_EQ(unit->LoadAd(false), LoadAdResponse::Started);
  StepSeconds(0.5);
  EXPECT_EQ(unit->LoadAd(false), LoadAdResponse::Started);
  StepSeconds(0.5);
  EXPECT_EQ(unit->LoadAd(true), LoadAdResponse::Loaded) << "a ready ad is neither reloaded nor shown";
  Step(3);
  EXPECT_TRUE(network->ShowingUnit().empty());
  EXPECT_EQ(events, (std::vector<std::string>{"failed 204", "loaded SimNet"}));
  EXPECT_EQ(unit->LastMediationClassName(), "SimNet");
  EXPECT_FALSE(Manager::GetInterstitial("StaticInterstitial")->isLoaded()) << "another unit's answer is not its own";
}

TEST_F(Units, LoadsAreRefusedWhileNotInitialisedInTheNoAdsStateAndWhileShowing) {
  Profile::ConsentNoAds = true;
  EXPECT_EQ(Manager::Interstitial_LoadAd(false), LoadAdResponse::NoAds);
  EXPECT_FALSE(Manager::Interstitial_Show());
  EXPECT_EQ(Manager::Rewarded_LoadAd(false), LoadAdResponse::Started) << "the rewarded record does not depend on no-ads";
  Profile::ConsentNoAds = false;
  auto* unit = Manager::default_interstitial;
  LoadAndWait(unit);
  ASSERT_TRUE(unit->Show());
  EXPECT_EQ(Manager::GetInterstitial("StaticInterstitial")->LoadAd(false), LoadAdResponse::Showing);
}

TEST_F(Units, InterstitialShowPausesTheGameAndItsCloseIsRaisedOnceAfterTheManagersSideEffects) {
  auto* unit = Manager::default_interstitial;
  EXPECT_FALSE(unit->Show()) << "nothing loaded: a load starts, no show";
  EXPECT_FALSE(Manager::MinimizedForAd);
  ASSERT_TRUE(StepUntil([unit] { return unit->isLoaded(); }, 60));
  std::vector<std::string> order;
  Manager::AdTimersShouldReset.Add([&] { order.push_back("timers"); });
  Manager::OnInterstitialClosed.Add([&](auto*, const AdInfo&) {
    order.push_back(std::string("static, minimized ") + (Manager::MinimizedForAd ? "yes" : "no"));
  });
  unit->OnInterstitialClosed.Add([&](auto*, const AdInfo& info) { order.push_back("unit " + info.NetworkName); });
  LoadingScreenManager::SetWaitInterstitial(true);
  ASSERT_TRUE(unit->Show());
  EXPECT_TRUE(Manager::MinimizedForAd);
  UntilShown();
  EXPECT_TRUE(engine.paused());
  EXPECT_FALSE(engine.focused());
  EXPECT_EQ(engine.timeScale(), 0);
  StepSeconds(2);
  EXPECT_TRUE(order.empty()) << "the game does not run while the ad covers it";
  network->CloseAd();
  EXPECT_FALSE(engine.paused());
  EXPECT_EQ(engine.timeScale(), 1);
  Step(2);
  EXPECT_EQ(order, (std::vector<std::string>{"timers", "static, minimized no", "unit SimNet"}));
  EXPECT_FALSE(Manager::MinimizedForAd);
  EXPECT_FALSE(LoadingScreenManager::WaitInterstitial());
  EXPECT_FALSE(unit->isShowing());
}

TEST_F(Units, AnInterstitialWithoutItsDisplayedNotificationIsClosedByTheAppsReturn) {
  script.delivery = pa::Delivery::Held;
  network->script().delivery = pa::Delivery::Held;
  auto* unit = Manager::default_interstitial;
  unit->LoadAd(false);
  StepSeconds(0.3);
  network->ReleaseHeld();
  Step(2);
  ASSERT_TRUE(unit->Show());
  UntilShown();
  int closes = 0;
  AdInfo seen;
  Manager::OnInterstitialClosed.Add([&](auto*, const AdInfo& info) {
    ++closes;
    seen = info;
  });
  network->CloseAd();  // the held displayed notification has not arrived
  Step(2);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(seen.NetworkName, "SimulatedMediation");
  EXPECT_EQ(seen.Revenue, -1);
  EXPECT_EQ(unit->LastMediationClassName(), "SimulatedMediation");
  network->ReleaseHeld();  // it arrives late: no second close
  Step(2);
  EXPECT_EQ(closes, 1);
}

struct RewardedCase {
  const char* name;
  double watchSeconds;
  bool rewardInScript;
  bool paid;
};

class RewardedShow : public Units, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedShow, PaysOnlyWhenWatchedToTheEnd) {
  network->script().rewarded.length = 15;
  network->script().rewarded.closableAfter = 5;
  network->script().rewarded.reward = GetParam().rewardInScript;
  auto* unit = Manager::default_rewarded;
  std::vector<std::string> events;
  int timerResets = 0;
  Manager::AdTimersShouldReset.Add([&] { ++timerResets; });
  Manager::OnRewardedUserEarnedReward.Add([&](auto*, const Reward& r, const AdInfo&) {
    events.push_back("reward " + std::to_string(r.Amount) + " " + r.Label);
  });
  Manager::OnRewardedClosed.Add([&](auto*, const AdInfo&) { events.push_back("closed"); });
  EXPECT_FALSE(unit->Show()) << "nothing loaded: it loads and shows when the load succeeds";
  UntilShown();
  EXPECT_EQ(network->ShowingUnit(), "R1");
  StepSeconds(GetParam().watchSeconds);
  network->CloseAd();
  Step(2);
  std::vector<std::string> expected;
  if (GetParam().paid) expected.push_back("reward 1 coins");
  expected.push_back("closed");
  EXPECT_EQ(events, expected);
  EXPECT_EQ(timerResets, GetParam().paid ? 1 : 0) << "only an earned reward restarts the interstitial timers";
  EXPECT_FALSE(Manager::MinimizedForAd);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardedShow,
                         ::testing::Values(RewardedCase{"WatchedToTheEnd", 15.5, true, true},
                                           RewardedCase{"ClosedEarly", 8, true, false},
                                           RewardedCase{"VideoWithoutReward", 15.5, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Units, ShowFailuresAndExpiryClearTheFlagsAndLoadAgain) {
  network->script().rewarded.showFails = {true, false};
  network->script().interstitial.expireAfter = 1;
  auto* rewarded = Manager::default_rewarded;
  LoadAndWait(rewarded);
  std::vector<int> failures;
  Manager::OnRewardedFailedToShow.Add([&](auto*, const ErrorInfo& e, const AdInfo&) { failures.push_back(e.Code); });
  ASSERT_TRUE(rewarded->Show());
  Step(2);
  EXPECT_EQ(failures, std::vector<int>{pa::error_code::AdDisplayFailed});
  EXPECT_FALSE(Manager::MinimizedForAd);
  EXPECT_FALSE(rewarded->isShowing());

  auto* inter = Manager::default_interstitial;
  LoadAndWait(inter);
  StepSeconds(1.5);
  EXPECT_FALSE(inter->isLoaded()) << "the loaded ad expired";
  EXPECT_FALSE(inter->Show()) << "an expired ad is loaded again, not shown";
  EXPECT_FALSE(Manager::MinimizedForAd);
  ASSERT_TRUE(StepUntil([inter] { return inter->isLoaded(); }, 30));
  EXPECT_TRUE(inter->Show());
}

TEST_F(Units, AShowThatNoDisplayFollowsClearsTheFlagsAfterAFewSeconds) {
  auto* unit = Manager::default_interstitial;
  LoadAndWait(unit);
  // A service that takes the request and never answers: the request is made by hand.
  unit->SetShowing(true);
  Manager::MinimizedForAd = true;
  LoadingScreenManager::SetWaitInterstitial(true);
  Manager::ShowRequested(unit);
  StepSeconds(4.5);
  EXPECT_TRUE(Manager::MinimizedForAd);
  StepSeconds(1);
  EXPECT_FALSE(Manager::MinimizedForAd);
  EXPECT_FALSE(LoadingScreenManager::WaitInterstitial());
  EXPECT_FALSE(unit->isShowing());
  ASSERT_EQ(AdsWarnings().size(), 1u);
  EXPECT_NE(AdsWarnings()[0].find("no ad appeared within 5 s of the show of StaticInterstitial"), std::string::npos);
}

TEST_F(Units, AppOpenShowWaitsForTheRunningLoadAndANewLoadDropsTheWish) {
  auto* unit = Manager::default_AppOpen;
  EXPECT_FALSE(unit->Show()) << "not ready: nothing shows now";
  EXPECT_FALSE(Manager::MinimizedForAd);
  unit->LoadAd(true);
  UntilShown();
  EXPECT_EQ(network->ShowingUnit(), "A1");
  network->CloseAd();
  Step(2);
  EXPECT_FALSE(Manager::MinimizedForAd);

  unit->Show();           // wishes to show...
  unit->LoadAd(false);    // ...but a later load asks for no show
  ASSERT_TRUE(StepUntil([unit] { return unit->isLoaded(); }, 30));
  Step(5);
  EXPECT_TRUE(network->ShowingUnit().empty());
  EXPECT_TRUE(unit->Show());
  UntilShown();
  EXPECT_TRUE(unit->LastMediationClassName().empty());
}

TEST_F(Units, BannerStripSitsAtItsPositionAndShowHideAreCountedOnce) {
  auto* banner = Manager::default_banner;
  ASSERT_TRUE(StepUntil([banner] { return banner->isLoaded(); }, 60));
  int shows = 0, hides = 0;
  Manager::OnBannerShowCalled.Add([&](auto*) { ++shows; });
  Manager::OnBannerHideCalled.Add([&](auto*) { ++hides; });
  banner->Hide();
  EXPECT_EQ(hides, 0) << "hiding a hidden banner does nothing";
  EXPECT_TRUE(banner->Show());
  EXPECT_FALSE(banner->Show());
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(network->BannerVisible("B1"));
  EXPECT_FLOAT_EQ(banner->Banner_Height(), 50);
  EXPECT_NEAR(network->BannerPixelHeight(), 50 * 1080.0f / 411.0f * eng::Screen::width() / 1080.0f, 0.01);
  EXPECT_FLOAT_EQ(banner->Banner_Width(), static_cast<float>(eng::Screen::width()));
  banner->BannerPosition = TolvanAds::AdViewPosition::BottomLeft;
  EXPECT_FLOAT_EQ(banner->Banner_Width(), 320);
  Profile::ConsentNoAds = true;
  banner->Hide();
  EXPECT_EQ(hides, 1) << "the no-ads state still hides";
  EXPECT_FALSE(banner->Show());
  Profile::ConsentNoAds = false;
  EXPECT_FALSE(network->BannerVisible("B1"));
  EXPECT_EQ(banner->LoadAd(false), LoadAdResponse::Loaded);
}

TEST_F(Units, TheLevelScenesHooksReachTheManager) {
  ASSERT_TRUE(LevelNeighbours::Banner_Show && LevelNeighbours::MinimizedForAd && LevelNeighbours::AppOpen_Show);
  int closed = 0;
  LevelNeighbours::FullScreenAdClosed.Add([&] { ++closed; });
  auto* unit = Manager::default_interstitial;
  LoadAndWait(unit);
  ASSERT_TRUE(unit->Show());
  EXPECT_TRUE(LevelNeighbours::MinimizedForAd());
  UntilShown();
  network->CloseAd();
  Step(2);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(LevelNeighbours::MinimizedForAd());
  ASSERT_TRUE(StepUntil([] { return Manager::Banner_isLoaded(); }, 60));
  SetRemote("THRLVL_BANNER", 0);
  LevelNeighbours::BannerShow(false);
  EXPECT_TRUE(LevelNeighbours::Banner_Shown());
}

TEST_F(Units, TheLogHoldsCallsAndCallbacksButNoUnitIdOrKey) {
  auto* unit = Manager::default_rewarded;
  unit->Show();
  UntilShown();
  StepSeconds(16);
  network->CloseAd();
  Step(2);
  std::string log = Log();
  for (const char* expected : {"\"call\":\"InitializeSdk\"", "\"callback\":\"OnAdLoadedEvent\"", "\"call\":\"Show_rewarded\"",
                               "\"callback\":\"OnAdReceivedRewardEvent\"", "\"callback\":\"OnAdHiddenEvent\""}) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected;
  }
  for (const char* secret : {"R1", "I1", "B1", "A1", "PLACEHOLDER"}) {
    EXPECT_EQ(log.find(std::string("\"") + secret + "\""), std::string::npos) << secret;
  }
  for (auto& r : crash->reports()) EXPECT_EQ(r.text.find("R1"), std::string::npos) << r.text;
}

}  // namespace
}  // namespace ads_test
