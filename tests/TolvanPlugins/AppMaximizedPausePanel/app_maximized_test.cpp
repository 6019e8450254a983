// The return-to-app ad on the simulated network: which focus changes count as leaving and coming
// back during play, the waiting panel between its minimum and maximum time, the banner put back, the
// app-open or interstitial mode, and a wait for the shown ad that ends on its close, its failure or
// a limit.
#include "TolvanPlugins/AppMaximizedPausePanel/AppMaximizedPausePanel.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/clock.h"
#include "engine/ui/ui_system.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using Manager = AdManager_Template;

class ReturnAd : public AdsWorld {
 protected:
  ReturnAd() {
    interstitials->InterstitialConfigs = {Config("StaticInterstitial", "I1"), Config("Video", "I2")};
    SetRemote("INTERSTITIAL_CHECKS", R"({"PAUSE_GAMEPLAY":0})");
    SetRemote("THRLVL_BANNER", 0);
    listener_ = {this, &ReturnAd::Heard};
    GEvent_Ads_AppMaximizedAd::RegisterListener(listener_);
  }
  ~ReturnAd() override { GEvent_Ads_AppMaximizedAd::UnregisterListener(listener_); }

  void Heard(GEvent_Ads_AppMaximizedAd& e) { events.push_back(e.Description()); }

 public:
  void Record(const std::string& json) { SetRemote("APP_MAXIMIZED_AD", json); }
  LevelSession& Session() { return *session; }
  pa::AdScript& Script() { return script; }
  void CloseShownAd() {
    ASSERT_TRUE(StepUntil([this] { return AdOnScreen(); }, 60));
    network->CloseAd();
  }
  size_t ReturnAdWarnings() const {
    size_t n = 0;
    for (auto& w : Warnings()) n += w.rfind("AppMaximized: ", 0) == 0;
    return n;
  }

 protected:

  // The ads started, a level in play and the level scene's panel.
  void InPlay() {
    StartReady();
    auto* holder = eng::GameObject::Create("Level");
    holder->SetActive(false);  // the controller stands for the level scene without running it
    auto* controller = holder->AddComponent<GameController>();
    session = std::make_shared<LevelSession>(false, 1);
    session->NewSession = false;
    controller->_currentSession = session;
    GameController::SetI(controller);
    auto* root = eng::ui::CreateUIObject("ReturnAd");
    panel = root->AddComponent<AppMaximizedPausePanel>();
    panel->PausePanel = eng::ui::CreateUIObject("Waiting", root->transform());
    panel->iconLoading = eng::ui::CreateUIObject("Icon", panel->PausePanel->transform())->transform();
    panel->PausePanel->SetActive(false);
  }
  void LeaveAndReturn() {
    engine.SetFocused(false);
    engine.SetFocused(true);
  }
  void ShowBanner() {
    Manager::Banner_LoadAd(false);
    ASSERT_TRUE(StepUntil([] { return Manager::Banner_isLoaded(); }, 60));
    Manager::Banner_Show(true);
    ASSERT_TRUE(StepUntil([] { return Manager::Banner_Shown(); }, 10));
  }
  bool Waiting() const { return panel->PausePanel->activeSelf(); }
  bool AdOnScreen() const { return !network->ShowingUnit().empty(); }

  std::shared_ptr<LevelSession> session;
  AppMaximizedPausePanel* panel = nullptr;
  std::vector<std::string> events;
  GEvent_Ads_AppMaximizedAd::EventListener listener_;
};

// ---- the focus filter ----

struct FilterCase {
  const char* name;
  std::function<void(ReturnAd&)> arrange;
  bool counts;
};

class FocusFilter : public ReturnAd, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FocusFilter, OnlyLeavingDuringPlayCountsAsAReturn) {
  const auto& c = GetParam();
  InPlay();
  c.arrange(*this);
  int resets = 0;
  Manager::AdTimersShouldReset.Add([&resets] { ++resets; });
  LeaveAndReturn();
  engine.SetFocused(true);  // a second gain without a loss launches nothing more
  StepSeconds(1.5);
  EXPECT_EQ(events.size(), c.counts ? 1u : 0u);
  EXPECT_EQ(AdOnScreen(), c.counts);
  EXPECT_EQ(resets, c.counts ? 1 : 0) << "leaving restarts the interstitial timers";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusFilter,
    ::testing::Values(
        FilterCase{"DuringPlay", [](ReturnAd&) {}, true},
        FilterCase{"PopUpOpen", [](ReturnAd&) { LevelNeighbours::IsAnyPopUpActive = [] { return true; }; }, false},
        FilterCase{"LevelNotStarted", [](ReturnAd& w) { w.Session().NewSession = true; }, false},
        FilterCase{"LevelWon", [](ReturnAd& w) { w.Session().FinishedSession = true; }, false},
        FilterCase{"LeftForTheGamesOwnAd", [](ReturnAd&) { Manager::MinimizedForAd = true; }, false},
        FilterCase{"FeatureOff",
                   [](ReturnAd& w) {
                     w.Record(R"({"isAppMaximizedAdActive":0})");
                     RemoteConfigManager::ResetCaches();
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReturnAd, WithTheFeatureOffTheOrdinaryPausePanelHandlesLeaving) {
  Record(R"({"isAppMaximizedAdActive":0})");
  InPlay();
  ASSERT_TRUE(LevelNeighbours::MinimizingTriggersNormalPause);
  EXPECT_TRUE(LevelNeighbours::MinimizingTriggersNormalPause());
  LeaveAndReturn();
  Step(90);
  EXPECT_FALSE(AdOnScreen());
}

// ---- time away ----

struct AwayCase {
  const char* name;
  int awaySeconds;  // on the wall clock, while the engine's clock stands still
  bool shown;
};
class TimeAway : public ReturnAd, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(TimeAway, TheCoolDownCountsTheTimeAwayFromAMinimisedWindow) {
  const auto& c = GetParam();
  auto clock = eng::Clock::UseFake(eng::DateTime(2026, 5, 4, 10, 0, 0, eng::DateTimeKind::Utc));
  SetRemote("FIRST_TIME_WITHOUT_AD", 0);
  SetRemote("TIME_WITHOUT_AD", 90);
  InPlay();
  manager->SetUp_AdsCheck();
  Step();
  // Minimised: paused and out of focus; leaving restarts the cool-down of 90 s.
  engine.SetPaused(true);
  engine.SetFocused(false);
  clock->Advance(eng::TimeSpan::FromSeconds(c.awaySeconds));
  engine.SetPaused(false);
  engine.SetFocused(true);
  StepSeconds(1.5);
  EXPECT_EQ(AdOnScreen(), c.shown);
  EXPECT_EQ(events, (std::vector<std::string>{c.shown ? "AppMaximizedAd: ok" : "AppMaximizedAd: not shown"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeAway,
                         ::testing::Values(AwayCase{"Away30s", 30, false}, AwayCase{"Away120s", 120, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReturnAd, AWallClockSetBackWhileAwayTakesNothingOffPlayTime) {
  auto clock = eng::Clock::UseFake(eng::DateTime(2026, 5, 4, 10, 0, 0, eng::DateTimeKind::Utc));
  InPlay();
  const double before = AdManager::MonotonicNow();
  engine.SetFocused(false);
  clock->Advance(eng::TimeSpan::FromDays(-1));
  engine.SetFocused(true);
  StepSeconds(2);
  EXPECT_NEAR(AdManager::MonotonicNow() - before, 2, 0.05);
}

// ---- the waiting panel ----

TEST_F(ReturnAd, TheWaitingPanelStaysItsMinimumShowsTheAppOpenAdAndGoesWhenTheAdCloses) {
  InPlay();
  ShowBanner();
  LeaveAndReturn();
  EXPECT_TRUE(Waiting());
  StepSeconds(0.8);
  EXPECT_FALSE(AdOnScreen()) << "loaded after 0.1 s, shown after the minimum of 1 s";
  EXPECT_FALSE(Manager::Banner_Shown()) << "the banner is hidden while the panel is up";
  EXPECT_GT(panel->iconLoading->localEulerAngles().z, 30.0f) << "the icon turns";
  ASSERT_TRUE(StepUntil([this] { return AdOnScreen(); }, 30));
  EXPECT_EQ(network->ShowingUnit(), "A1");
  EXPECT_EQ(events, (std::vector<std::string>{"AppMaximizedAd: ok"}));
  EXPECT_TRUE(Waiting()) << "play waits for the ad";
  network->CloseAd();
  ASSERT_TRUE(StepUntil([this] { return !Waiting(); }, 30));
  EXPECT_TRUE(StepUntil([] { return Manager::Banner_Shown(); }, 10)) << "the banner comes back";
  EXPECT_FALSE(AppMaximizedPausePanel::failedOnce);
}

TEST_F(ReturnAd, AnAdThatDoesNotLoadInTheMaximumTimeIsGivenUp) {
  script.units["A1"] = {{"loadLatency", -1}};
  InPlay();
  LeaveAndReturn();
  StepSeconds(3.9);
  EXPECT_TRUE(Waiting());
  StepSeconds(0.2);
  EXPECT_FALSE(Waiting());
  EXPECT_FALSE(AdOnScreen());
  EXPECT_EQ(events, (std::vector<std::string>{"AppMaximizedAd: not shown"}));
  EXPECT_FALSE(AppMaximizedPausePanel::failedOnce) << "nothing was found missing at a show";
}

TEST_F(ReturnAd, WithoutAMinimumNoPanelShowsButTheBannerStillStepsAside) {
  Record(R"({"appMaximizedMinLoadTime":0})");
  InPlay();
  ShowBanner();
  LeaveAndReturn();
  EXPECT_FALSE(Waiting());
  EXPECT_FALSE(Manager::Banner_Shown());
  ASSERT_TRUE(StepUntil([this] { return AdOnScreen(); }, 30));
  network->CloseAd();
  EXPECT_TRUE(StepUntil([] { return Manager::Banner_Shown(); }, 30));
}

TEST_F(ReturnAd, InInterstitialModeTheCheckedUnitIsShownAndARefusedCheckShowsNothing) {
  Record(R"({"isAppMaximizedAppOpen":0})");
  InPlay();
  LeaveAndReturn();
  ASSERT_TRUE(StepUntil([this] { return AdOnScreen(); }, 120));
  EXPECT_EQ(network->ShowingUnit(), "I2") << "the video interstitial the table chose";
  network->CloseAd();
  ASSERT_TRUE(StepUntil([this] { return !Waiting(); }, 30));

  SetRemote("INTERSTITIAL_CHECKS", R"({"PAUSE_GAMEPLAY":-1})");
  RemoteConfigManager::ResetCaches();
  LeaveAndReturn();
  EXPECT_FALSE(Waiting());
  EXPECT_EQ(events, (std::vector<std::string>{"AppMaximizedAd: ok", "AppMaximizedAd: not shown"}));
}

TEST_F(ReturnAd, DisablingTheComponentStopsItsRoutinesWithoutTheirCompletion) {
  InPlay();
  LeaveAndReturn();
  ASSERT_TRUE(Waiting());
  const float angle = panel->iconLoading->localEulerAngles().z;
  panel->SetEnabled(false);  // the component alone; its object stays active
  StepSeconds(2);
  EXPECT_FALSE(AdOnScreen()) << "the stopped routine shows nothing";
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(panel->iconLoading->localEulerAngles().z, angle) << "the spinner stopped";
  EXPECT_TRUE(Waiting()) << "no completion step ran";
  panel->SetEnabled(true);
  LeaveAndReturn();
  EXPECT_TRUE(StepUntil([this] { return AdOnScreen(); }, 120)) << "a later return launches again";
}

TEST_F(ReturnAd, AfterAReturnFoundNoAdAtItsShowOnlyALoadedAdIsShown) {
  InPlay();
  AppMaximizedPausePanel::failedOnce = true;
  LeaveAndReturn();
  EXPECT_FALSE(Waiting()) << "nothing loaded: no panel, only a load";
  EXPECT_EQ(events, (std::vector<std::string>{"AppMaximizedAd: not shown"}));
  ASSERT_TRUE(StepUntil([] { return Manager::AppOpen_isLoaded(); }, 60));
  LeaveAndReturn();
  EXPECT_TRUE(Waiting());
  EXPECT_TRUE(StepUntil([this] { return AdOnScreen(); }, 90)) << "a loaded ad is shown";
}

// ---- the wait for the shown ad ----

struct EndCase {
  const char* name;
  std::function<void(ReturnAd&)> arrange;  // before the return
  std::function<void(ReturnAd&)> act;      // once the ad was sent
  double seconds;                          // how long until play resumes, at most
  size_t warnings;
};

class ShownAdWait : public ReturnAd, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ShownAdWait, EndsOnTheAdsCloseItsFailureOrALimit) {
  const auto& c = GetParam();
  AppMaximizedPausePanel::AdWaitLimit = 20;
  c.arrange(*this);
  InPlay();
  LeaveAndReturn();
  ASSERT_TRUE(StepUntil([] { return LoadingScreenManager::WaitInterstitial(); }, 120)) << "the ad was sent";
  c.act(*this);
  EXPECT_TRUE(StepUntil([this] { return !Waiting(); }, static_cast<int>(c.seconds * 60)));
  EXPECT_FALSE(LoadingScreenManager::WaitInterstitial());
  EXPECT_EQ(ReturnAdWarnings(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ShownAdWait,
    ::testing::Values(EndCase{"Closed", [](ReturnAd&) {}, [](ReturnAd& w) { w.CloseShownAd(); }, 1, 0},
                      EndCase{"FailedToShow", [](ReturnAd& w) { w.Script().appOpen.showFails = {true}; }, [](ReturnAd&) {}, 1, 0},
                      EndCase{"NeverCloses", [](ReturnAd&) {}, [](ReturnAd&) {}, 21, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ads_test
