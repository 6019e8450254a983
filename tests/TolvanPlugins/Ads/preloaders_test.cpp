// The preloaders on the simulated network with a stepped clock: reloads after closes and failures
// with their cool-downs and the extreme cool-down, the record's fallbacks, the interstitial table's
// need test with its delayed loads, units another part drives, and loads that wait for the
// connection or stop when their unit is gone.
#include <fstream>

#include "TolvanPlugins/Ads/Modules/Preloaders/AdPreloaders.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using Manager = AdManager_Template;
using TolvanAds::Modules::InterstitialPreloader;
using PIState = InterstitialPreloader::PIState;

// ---- the record ----

struct RecordCase {
  const char* name;
  std::string json;  // the remote text ("" for none)
  int interstitialCooldown, hiTierCooldown, appOpenCooldown;
  bool interstitialOn, hiTierOn, appOpenOn;
};

class PreloadRecord : public AdsWorld, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(PreloadRecord, EntriesFallBackToTheDefaultOrTheInterstitialEntry) {
  const auto& c = GetParam();
  if (!c.json.empty()) SetRemote("PRELOAD_ADS_CONFIG", c.json);
  auto record = PlinkettPreloadSettings::Current();
  EXPECT_EQ(record->InterstitialPreloads().Cooldown(), c.interstitialCooldown);
  EXPECT_EQ(record->HiTierInterstitialsPreloads().Cooldown(), c.hiTierCooldown);
  EXPECT_EQ(record->AppOpenPreloads().Cooldown(), c.appOpenCooldown);
  EXPECT_EQ(record->InterstitialPreloads().Preload(), c.interstitialOn);
  EXPECT_EQ(record->HiTierInterstitialsPreloads().Preload(), c.hiTierOn);
  EXPECT_EQ(record->AppOpenPreloads().Preload(), c.appOpenOn);
  EXPECT_EQ(&record->HiTierInterstitialsPreloads(), &PlinkettPreloadSettings::Current()->HiTierInterstitialsPreloads())
      << "a resolved entry is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Records, PreloadRecord,
    ::testing::Values(RecordCase{"NoValue", "", 1, 1, 1, true, true, true},
                      RecordCase{"OnlyDefault", R"({"defaultPreloads":{"cooldown":7}})", 7, 7, 7, true, true, true},
                      RecordCase{"InterstitialsOff", R"({"interstitialPreloads":{"preload":false,"cooldown":4}})", 4, 4, 1,
                                 false, false, true},
                      RecordCase{"HiTierOwnEntry", R"({"interstitialPreloads":{"cooldown":4},"hiTierInterstitialsPreloads":{"cooldown":9}})",
                                 4, 9, 1, true, true, true},
                      RecordCase{"Unreadable", "[1,2]", 1, 1, 1, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the preloaders on the network ----

class Preloaders : public AdsWorld {
 protected:
  Preloaders() {
    interstitials->InterstitialConfigs = {Config("StaticInterstitial", "I1"), Config("Video", "I2"),
                                          Config("InterstitialHiTier", "I3")};
    appOpens->AppOpenConfigs = {Config("AppOpen", "A1"), Config("InitialAppOpen", "A2")};
    TolvanAds::Modules::AttachPreloaders();
  }
  void Table(const std::string& json) { SetRemote("INTERSTITIAL_CHECKS", json); }
  // Steps in quarter seconds (long cool-downs) until `done` or `seconds` have passed.
  bool RunFor(double seconds, const std::function<bool()>& done = [] { return false; }) {
    for (double t = 0; t < seconds; t += 0.25) {
      if (done()) return true;
      engine.Step(0.25);
    }
    return done();
  }
  // Shows a loaded unit and closes it as the player would.
  void ShowAndClose(TolvanAds::Ad_Video* unit) {
    ASSERT_TRUE(unit->Show());
    ASSERT_TRUE(StepUntil([this] { return !network->ShowingUnit().empty(); }, 60));
    network->CloseAd();
    Step(2);
  }
  // Loads the network was asked for so far.
  size_t LoadCalls() const {
    std::ifstream in(network->LogPath());
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.find("\"call\":\"Load_") != std::string::npos;
    return n;
  }
  static TolvanAds::Ad_Video_Interstitial* Unit(const std::string& alias) { return Manager::GetInterstitial(alias); }
};

TEST_F(Preloaders, FailuresWaitTheFailCooldownThenTheExtremeOneUntilALoadSucceeds) {
  // Six failed loads of the hi-tier unit, then a fill; its first show fails.
  script.units["I3"] = {{"fill", {false, false, false, false, false, false, true}}, {"showFails", {true, false}}};
  StartReady();
  auto* unit = Unit("InterstitialHiTier");
  std::vector<double> answers;  // the failures, then the fill
  unit->OnInterstitialFailedToLoad.Add([&](auto*, const ErrorInfo&) { answers.push_back(engine.unscaledTime()); });
  unit->OnInterstitialLoaded.Add([&](auto*, const AdInfo&) { answers.push_back(engine.unscaledTime()); });
  ASSERT_TRUE(RunFor(600, [&] { return unit->isLoaded(); })) << answers.size() << " answers";
  ASSERT_EQ(answers.size(), 7u);
  // The wait after each failure (each load answers 0.1 s after it starts).
  const double expected[] = {30, 30, 30, 30, 30, 300};
  for (size_t i = 0; i + 1 < answers.size(); ++i)
    EXPECT_NEAR(answers[i + 1] - answers[i] - 0.1, expected[i], 0.3) << "after failure " << i + 1;
  EXPECT_EQ(unit->FailedPreloads, 0) << "the success resets the count";

  // A failed show counts like a failed load, from a fresh count: 30 s, not 300.
  ASSERT_TRUE(unit->Show());
  const double shownAt = engine.unscaledTime();
  ASSERT_TRUE(RunFor(5, [&] { return unit->FailedPreloads == 1; }));
  EXPECT_FALSE(RunFor(28, [&] { return unit->isLoaded(); }));
  EXPECT_TRUE(RunFor(3, [&] { return unit->isLoaded(); }));
  EXPECT_NEAR(engine.unscaledTime() - shownAt, 30.1, 0.6);
}

TEST_F(Preloaders, AClosedAdIsReloadedAfterTheCooldown) {
  SetRemote("PRELOAD_ADS_CONFIG", R"({"defaultPreloads":{"cooldown":3}})");
  StartReady();
  auto* unit = Unit("InterstitialHiTier");
  ASSERT_TRUE(StepUntil([unit] { return unit->isLoaded(); }, 120));
  ShowAndClose(unit);
  EXPECT_FALSE(RunFor(2.5, [unit] { return unit->isLoaded(); }));
  EXPECT_TRUE(RunFor(1, [unit] { return unit->isLoaded(); }));
}

TEST_F(Preloaders, InterstitialsOffMeansNoPreloadForTheThreeInterstitialsWhileBothAppOpenUnitsAreKept) {
  SetRemote("PRELOAD_ADS_CONFIG", R"({"interstitialPreloads":{"preload":false}})");
  StartReady();
  StepSeconds(2);
  for (auto* alias : {"StaticInterstitial", "Video", "InterstitialHiTier"}) EXPECT_FALSE(Unit(alias)->isLoaded()) << alias;
  EXPECT_TRUE(Manager::GetAppOpen("InitialAppOpen")->isLoaded()) << "the start ad's unit";
  EXPECT_TRUE(Manager::AppOpen_isLoaded()) << "the unit the return-to-app ad asks for";
  ASSERT_TRUE(AdManager::PreloadingOn);
  EXPECT_FALSE(AdManager::PreloadingOn(false));
  EXPECT_FALSE(AdManager::PreloadingOn(true)) << "the checks load for themselves";
}

TEST_F(Preloaders, TheAppOpenPreloaderRunsOnlyForAnAppOpenReturnAd) {
  SetRemote("APP_MAXIMIZED_AD", R"({"isAppMaximizedAppOpen":0})");
  StartReady();
  StepSeconds(2);
  EXPECT_FALSE(Manager::GetAppOpen("InitialAppOpen")->isLoaded());
  EXPECT_EQ(TolvanAds::Modules::AppOpenPreloader::Instance(), nullptr);
}

// ---- the interstitial table's need test ----

struct NeedCase {
  const char* name;
  std::string table;
  int won;
  PIState staticState, videoState;
};

class NeedTest : public Preloaders, public ::testing::WithParamInterface<NeedCase> {};

TEST_P(NeedTest, TheTableDecidesWhetherEachInterstitialIsNeeded) {
  const auto& c = GetParam();
  Table(c.table);
  StartReady();
  WonLevels(c.won);
  auto preloader = InterstitialPreloader::Instance();
  ASSERT_NE(preloader, nullptr);
  EXPECT_EQ(preloader->CheckPI(Unit("StaticInterstitial")).state, c.staticState);
  EXPECT_EQ(preloader->CheckPI(Unit("Video")).state, c.videoState);
  EXPECT_EQ(preloader->CheckPI(Unit("InterstitialHiTier")).state, PIState::none);
}

INSTANTIATE_TEST_SUITE_P(Tables, NeedTest,
                         ::testing::Values(NeedCase{"BeforeTheStaticMin", R"({"GAMEPLAY_GAMEPLAY":"3,10"})", 0, PIState::Delayed, PIState::Delayed},
                                           NeedCase{"StaticDue", R"({"GAMEPLAY_GAMEPLAY":"3,10"})", 2, PIState::On, PIState::Delayed},
                                           NeedCase{"VideoDueNext", R"({"GAMEPLAY_GAMEPLAY":"3,10"})", 8, PIState::On, PIState::On},
                                           NeedCase{"PastEveryStaticUse", R"({"GAMEPLAY_GAMEPLAY":"3,10"})", 10, PIState::Off, PIState::On},
                                           NeedCase{"LargestOfTwoEntries", R"({"A_B":"3,10","C_D":"2,20"})", 12, PIState::On, PIState::On},
                                           // An unreadable table is refused for the shipped one (its first interstitial comes at level 5).
                                           NeedCase{"UnreadableTableGivesTheShippedOne", "not json", 0, PIState::Delayed,
                                                    PIState::Delayed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Preloaders, ADelayedUnitLoadsWhenThePlayerReachesItsLevelAndStopsWhenNoLongerNeeded) {
  Table(R"({"GAMEPLAY_GAMEPLAY":"3,10"})");
  WonLevels(0);
  StartReady();
  auto* still = Unit("StaticInterstitial");
  StepSeconds(5);
  EXPECT_FALSE(still->isLoaded()) << "needed from level 3 only";
  WonLevels(2);
  ASSERT_TRUE(RunFor(3, [still] { return still->isLoaded(); }));
  EXPECT_EQ(still->PreloadOrigin, InterstitialPreloader::PRELOAD_ORIGIN);
  EXPECT_FALSE(Unit("Video")->isLoaded());

  WonLevels(10);
  ShowAndClose(still);
  EXPECT_FALSE(RunFor(40, [still] { return still->isLoaded(); })) << "no check needs it any more";
}

TEST_F(Preloaders, AVideoUnitDrivenByAnotherPartIsNotReloadedOnItsClose) {
  Table(R"({"GAMEPLAY_GAMEPLAY":"1,1"})");
  StartReady();
  auto* video = Unit("Video");
  ASSERT_TRUE(StepUntil([video] { return video->isLoaded(); }, 120));
  video->PreloadOrigin = "SmartVideoRewarded";
  ShowAndClose(video);
  EXPECT_FALSE(RunFor(10, [video] { return video->isLoaded(); }));
  EXPECT_EQ(video->PreloadOrigin, "SmartVideoRewarded");
}

TEST_F(Preloaders, LoadsWaitForTheConnectionAndStopWhenTheirUnitIsGone) {
  StartReady();
  auto* hiTier = Unit("InterstitialHiTier");
  ASSERT_TRUE(StepUntil([hiTier] { return hiTier->isLoaded(); }, 120));
  reach->value = pn::NetworkReachability::NotReachable;
  ShowAndClose(hiTier);
  StepSeconds(5);
  EXPECT_FALSE(hiTier->isLoaded()) << "offline: the reload waits";
  reach->value = pn::NetworkReachability::ReachableViaLocalAreaNetwork;
  EXPECT_TRUE(RunFor(1.5, [hiTier] { return hiTier->isLoaded(); })) << "polled each second";

  // A reload that waits when its unit goes ends quietly, without a load.
  reach->value = pn::NetworkReachability::NotReachable;
  ShowAndClose(hiTier);
  StepSeconds(2);
  const size_t loads = LoadCalls();
  Manager::dic_interstitial.reset();
  Manager::default_interstitial = nullptr;
  reach->value = pn::NetworkReachability::ReachableViaLocalAreaNetwork;
  StepSeconds(3);
  EXPECT_EQ(LoadCalls(), loads);
}

}  // namespace
}  // namespace ads_test
