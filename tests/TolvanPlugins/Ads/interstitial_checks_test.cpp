// The interstitial checks on the simulated network: the table's values, the pipeline's flag sets and
// each step's refusal, the hi-tier step, and the cool-down timers across changes of the wall clock.
#include <optional>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/clock.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using Steps = CheckStepParameters;
using Failed = AdManager::CheckFailedEnum;
using Point = CheckPointResult;

// ---- the table's values ----

struct ValueCase {
  // min is the level from which an ad may appear and video the level from which it is a video; -1
  // means never. errors counts the reports made while both are read once.
  const char* name;
  nlohmann::json value;
  int min, video;
  size_t errors;
};

// The table's errors, as crash reporting receives them.
class Table : public ::testing::Test {
 protected:
  // Reporter and flag are set before a test builds its table, so that errors from building it are
  // counted as well as those from reading it.
  Table() {
    platform::firebase::SetCrashReporter(crash);
    Firebase_Template::DependenciesValid = true;
  }
  std::shared_ptr<platform::firebase::FakeCrashReporter> crash = std::make_shared<platform::firebase::FakeCrashReporter>();
};

class TableValue : public Table, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(TableValue, GivesItsMinAndVideoLevels) {
  const ValueCase& c = GetParam();
  // One key is enough, since the cases differ only in how its value is written.
  InterstitialChecks_RC table(nlohmann::json{{"K", c.value}});
  EXPECT_EQ(table.GetInterstitialCheckMin("K"), (InterstitialChecks_RC::MinVideo{c.min, c.video}));
  EXPECT_EQ(crash_log::Errors(*crash).size(), c.errors) << testing::PrintToString(crash_log::Errors(*crash));
}

// A number sets both levels, so 3 gives (3, 3), while the text "3" sets only the min and gives (3,
// -1). In "3.5,10" the comma splits first, leaving "3.5" as a min that is no whole number: it
// becomes -1 with one error, and the video level 10 survives. Values that are neither text nor a
// fitting whole number cost two errors; 4294967296 is 2 to the power 32, just past the 32-bit
// range.
INSTANTIATE_TEST_SUITE_P(
    Values, TableValue,
    ::testing::Values(ValueCase{"NumberMeansVideoFromThere", 3, 3, 3, 0}, ValueCase{"TextWithoutSeparatorIsStatic", "3", 3, -1, 0},
                      ValueCase{"Comma", "3,10", 3, 10, 0}, ValueCase{"Slash", "3/10", 3, 10, 0},
                      ValueCase{"Dot", "3.10", 3, 10, 0}, ValueCase{"CommaWinsOverDot", "3.5,10", -1, 10, 1},
                      ValueCase{"PartsAfterTheSecondAreIgnored", "1;2;3", 1, 2, 0}, ValueCase{"MinusOneNever", "-1", -1, -1, 0},
                      ValueCase{"BadSecondPartIsStatic", "2;x", 2, -1, 1}, ValueCase{"BadTextIsNever", "abc", -1, -1, 1},
                      ValueCase{"FractionIsNotReadable", 2.5, -1, -1, 2}, ValueCase{"BoolIsNotReadable", true, -1, -1, 2},
                      ValueCase{"ListIsNotReadable", nlohmann::json::array({1}), -1, -1, 2},
                      ValueCase{"NumberBeyond32BitsIsNotReadable", 4294967296LL, -1, -1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Table, WildcardsStandForEitherPlaceAndAMissingTableAnswersNothing) {
  // A key is the place left, an underscore and the place entered. ALL_GAMEPLAY therefore covers
  // PAUSE_GAMEPLAY, but not GAMEPLAY_PAUSE, where GAMEPLAY is the place left.
  InterstitialChecks_RC entered(nlohmann::json{{"ALL_GAMEPLAY", 1}});
  EXPECT_TRUE(entered.IsInterstitialCheckKey_All("PAUSE_GAMEPLAY"));
  EXPECT_FALSE(entered.IsInterstitialCheckKey_All("GAMEPLAY_PAUSE"));
  InterstitialChecks_RC left(nlohmann::json{{"PAUSE_ALL", 1}});
  EXPECT_TRUE(left.IsInterstitialCheckKey_All("PAUSE_GAMEPLAY"));
  InterstitialChecks_RC both(nlohmann::json{{"ALL_ALL", 1}});
  EXPECT_TRUE(both.IsInterstitialCheckKey_All("GAMEPLAY_GAMEPLAY")) << "both parts equal: both become ALL";
  // An empty place is not replaced by ALL, so even the widest key does not match it.
  EXPECT_FALSE(both.IsInterstitialCheckKey_All("_GAMEPLAY"));
  InterstitialChecks_RC none(std::nullopt);
  EXPECT_FALSE(none.IsInterstitialCheckAnyKey());
  EXPECT_EQ(none.GetInterstitialCheckMin("GAMEPLAY_GAMEPLAY"), (InterstitialChecks_RC::MinVideo{-1, -1}));
  // The missing table is reported once in all, although it was asked two questions.
  EXPECT_EQ(crash_log::Errors(*crash), std::vector<std::string>{"INTERSTITIAL_CHECKS is not Deserializable!"});
}

// ---- the pipeline ----

class IntChecks : public AdsWorld {
 protected:
  // Remote values and unit configs must be in place before the test calls StartReady. The three
  // times differ (180 s first, 90 s later, 150 s hi-tier) so that a deadline shows which setting
  // it came from.
  IntChecks() {
    interstitials->InterstitialConfigs = {Config("StaticInterstitial", "I1"), Config("Video", "I2"),
                                          Config("InterstitialHiTier", "I3")};
    script.interstitial.loadLatency = 0.5f;
    SetRemote("FIRST_TIME_WITHOUT_AD", 180);
    SetRemote("TIME_WITHOUT_AD", 90);
    SetRemote("TIME_WITHOUT_AD_HITIER", 150);
    listener_ = {this, &IntChecks::Heard};
    GEvent_Ads_AdOnIntCheck::RegisterListener(listener_);
  }
  // The listener points at this fixture, so it must be gone before the fixture is destroyed; an
  // event raised later would otherwise call into a dead object.
  ~IntChecks() override { GEvent_Ads_AdOnIntCheck::UnregisterListener(listener_); }

  void Heard(GEvent_Ads_AdOnIntCheck& e) { events.push_back(e); }
  // Inside this fixture Table names this method and hides the fixture class above. Resetting the
  // caches makes a table that is set in the middle of a test take effect at the next check.
  void Table(const std::string& json) {
    SetRemote("INTERSTITIAL_CHECKS", json);
    RemoteConfigManager::ResetCaches();
  }
  // Gives the player a history of exactly this many won levels, which the point step compares with
  // the table. The flow is created once; a later call replaces the history and does not add to it.
  // Zero leaves an empty history.
  void WonLevels(int won) {
    if (!flow) {
      flow = eng::GameObject::Create("Flow")->AddComponent<GameFlow>();
      flow->SetProfile(std::make_shared<Profile>(47));
    }
    std::vector<LevelProfile> history;
    for (int i = 0; i < won; ++i) history.emplace_back(1.0f, LevelParameters(i + 1, "Game", 0), i + 1, 0);
    flow->Profile()->SetLevelHistory(history);
  }
  // Starts the load and steps until the unit is ready. The null check comes first because the
  // alias may be unknown; a failed ASSERT leaves only this helper.
  void Loaded(const std::string& alias) {
    auto* unit = AdManager::GetInterstitial(alias);
    ASSERT_NE(unit, nullptr);
    unit->LoadAd(false);
    ASSERT_TRUE(StepUntil([unit] { return unit->isLoaded(); }, 120));
  }
  // "none" stands for a null unit and matches the default of PipelineCase::unit.
  static std::string AliasOf(const AdManager::CheckResults& r) { return r.VideoInstance ? r.VideoInstance->Alias() : "none"; }

  GameFlow* flow = nullptr;
  std::vector<GEvent_Ads_AdOnIntCheck> events;
  GEvent_Ads_AdOnIntCheck::EventListener listener_;
};

// The inputs default to a situation in which flags 111 show an ad: five won levels lie between the
// 3 and 10 of "3,10", so the static unit is due, and it is loaded. A case changes what differs.
// The expectations default to a refusal, so a passing case must state its results.
struct PipelineCase {
  const char* name;
  int flags;
  std::string table = R"({"GAMEPLAY_GAMEPLAY":"3,10"})";
  std::string last = "GAMEPLAY", next = "GAMEPLAY";
  int won = 5;
  std::vector<std::string> loaded = {"StaticInterstitial"};
  bool coolingDown = false, noAds = false, initialized = true, videoUnitGone = false, preloading = false;
  // Expected.
  bool check = false, shown = false;
  Failed failed = Failed::none;
  Point point = Point::none;
  std::string unit = "none";
  std::string status;
};

class Pipeline : public IntChecks, public ::testing::WithParamInterface<PipelineCase> {};

TEST_P(Pipeline, AnswersAsItsStepsDecide) {
  const PipelineCase& c = GetParam();
  StartReady();
  Table(c.table);
  WonLevels(c.won);
  // Units are loaded before the obstacles below are set, because no-ads or a running preloader can
  // make a unit refuse by itself.
  for (auto& alias : c.loaded) Loaded(alias);
  // Only the lookup entry goes, so the check finds no unit under the alias it has chosen.
  if (c.videoUnitGone) AdManager::dic_interstitial->erase("Video");
  if (c.coolingDown) manager->SetUp_AdsCheck();
  Profile::ConsentNoAds = c.noAds;
  AdManager::Initialized = c.initialized;
  if (c.preloading) AdManager::PreloadingOn = [](bool) { return true; };
  // Drops whatever the set-up raised, so that the count below belongs to this one check.
  events.clear();
  const auto r = AdManager::AdCheck_CustomCheck(c.last, c.next, static_cast<Steps>(c.flags));
  // Put back at once: the flag is static, so the steps below and later tests would otherwise run
  // with the case's value.
  AdManager::Initialized = true;
  EXPECT_EQ(r.Check, c.check);
  EXPECT_EQ(r.Shown, c.shown);
  EXPECT_EQ(r.StepFailed, c.failed);
  EXPECT_EQ(r.PointResult, c.point);
  EXPECT_EQ(AliasOf(r), c.unit);
  // The result repeats the flags it was asked with, even when an early step refused.
  EXPECT_EQ(r.Checks, static_cast<Steps>(c.flags));
  ASSERT_EQ(events.size(), 1u) << "one event per check";
  EXPECT_EQ(events[0].Key, c.last + "_" + c.next);
  EXPECT_EQ(events[0].Status, c.status);
  EXPECT_EQ(events[0].Shown, c.shown);
  EXPECT_EQ(events[0].Check, c.check);
  EXPECT_EQ(LoadingScreenManager::WaitInterstitial(), c.shown) << "the loading screen waits only for a shown ad";
  if (c.shown) {
    EXPECT_TRUE(StepUntil([this] { return !network->ShowingUnit().empty(); }, 60));
  } else {
    // Gives a show that was started by mistake two steps to appear.
    Step(2);
    EXPECT_TRUE(network->ShowingUnit().empty());
  }
}

PipelineCase Case(const char* name, int flags) {
  PipelineCase c;
  c.name = name;
  c.flags = flags;
  return c;
}
// The case is taken by value, so the change is applied to a copy, which is then returned for the
// parameter list.
template <class F>
PipelineCase With(PipelineCase c, F change) {
  change(c);
  return c;
}

// Flags add up: 79 is 111 without 32, the show step; 11 is 8 + 2 + 1 and so lacks 4, the load
// step, and 64, the hi-tier step; 239 is 111 plus 128, which makes the hi-tier unit obey the
// point. Check and StepFailed are separate answers: Check stays true when the policy steps pass
// but the ad is not loaded or not shown, and StepFailed then names the reason.
INSTANTIATE_TEST_SUITE_P(
    Steps, Pipeline,
    ::testing::Values(
        With(Case("Default111ShowsTheLoadedStatic", 111),
             [](auto& c) { c.check = c.shown = true, c.point = Point::Static, c.unit = "StaticInterstitial", c.status = "Check OK - Shown"; }),
        With(Case("Default111ShowsTheVideoFromItsLevel", 111),
             [](auto& c) {
               // Ten won levels reach the video level of "3,10" exactly, so the bound is
               // inclusive.
               c.won = 10, c.loaded = {"Video"};
               c.check = c.shown = true, c.point = Point::Video, c.unit = "Video", c.status = "Check OK - Shown";
             }),
        With(Case("WithoutShow79OnlyLoads", 79),
             [](auto& c) {
               c.check = true, c.failed = Failed::ShowStepMissing, c.point = Point::Static, c.unit = "StaticInterstitial";
               c.status = "Check OK - Not showing - ShowStep missing";
             }),
        With(Case("PolicyOnly11ChoosesTheUnitAndLoadsNothing", 11),
             [](auto& c) {
               // No unit is loaded, yet Video is named: without the load step the check never
               // looks at the unit's state.
               c.won = 12, c.loaded = {};
               c.check = true, c.failed = Failed::LoadStepMissing, c.point = Point::Video, c.unit = "Video";
               c.status = "Did not lauch - Load check not enabled";
             }),
        With(Case("NoFlagsSkipsEveryStep", 0),
             [](auto& c) {
               // With the point step off, the empty table does no harm. No point result is set,
               // and the static unit is the fallback.
               c.table = "{}", c.check = true, c.failed = Failed::LoadStepMissing, c.unit = "StaticInterstitial";
               c.status = "Did not lauch - Load check not enabled";
             }),
        With(Case("NotInitialisedRefuses", 111),
             [](auto& c) { c.initialized = false, c.failed = Failed::AdManagerNotInitialized, c.status = "Not Initialized Fail"; }),
        With(Case("PointRefusesBelowTheMin", 111),
             [](auto& c) { c.won = 2, c.failed = Failed::PointFailed, c.status = "CheckPoint Failed"; }),
        With(Case("PointRefusesAKeyNotInTheTable", 111),
             [](auto& c) { c.next = "SETTINGS", c.failed = Failed::PointFailed, c.status = "CheckPoint Failed"; }),
        With(Case("PointRefusesNever", 111),
             [](auto& c) { c.table = R"({"GAMEPLAY_GAMEPLAY":-1})", c.failed = Failed::PointFailed, c.status = "CheckPoint Failed"; }),
        With(Case("PointUsesTheEnteredWildcard", 111),
             [](auto& c) {
               // Text without a separator allows the static unit only, so five won levels against
               // "3" give Static.
               c.table = R"({"ALL_GAMEPLAY":"3"})", c.last = "PAUSE";
               c.check = c.shown = true, c.point = Point::Static, c.unit = "StaticInterstitial", c.status = "Check OK - Shown";
             }),
        With(Case("PointUsesTheLeftWildcard", 11),
             [](auto& c) {
               // A number means video from that level, so five won levels against 4 give Video.
               c.table = R"({"PAUSE_ALL":4})", c.last = "PAUSE";
               c.check = true, c.failed = Failed::LoadStepMissing, c.point = Point::Video, c.unit = "Video";
               c.status = "Did not lauch - Load check not enabled";
             }),
        With(Case("NoAdsRefuses", 111),
             [](auto& c) {
               // The point step has already passed, so its result and unit stay in the answer
               // although a later step refuses.
               c.noAds = true, c.failed = Failed::NoAdsIsActive, c.point = Point::Static, c.unit = "StaticInterstitial";
               c.status = "NoAds Failed";
             }),
        With(Case("TimeRefusesDuringTheCoolDown", 111),
             [](auto& c) {
               c.coolingDown = true, c.failed = Failed::TimeHasNotYetPass, c.point = Point::Static, c.unit = "StaticInterstitial";
               c.status = "Time Failed";
             }),
        With(Case("AnUnloadedAdIsReportedAndLoaded", 111),
             [](auto& c) {
               c.loaded = {};
               c.check = true, c.failed = Failed::AdWasNotLoaded, c.point = Point::Static, c.unit = "StaticInterstitial";
               c.status = "Check OK - Ad was not loaded";
             }),
        With(Case("AMissingUnitIsReported", 111),
             [](auto& c) {
               // Ten won levels choose Video, whose entry is gone. The policy still passes, hence
               // Check is true with no unit to name.
               c.won = 10, c.videoUnitGone = true, c.check = true, c.failed = Failed::ErrorInstanceNull, c.point = Point::Video;
               c.status = "Check OK - Ad is null";
             }),
        With(Case("AShowTheUnitRefusesIsNotReportedAsShown", 37),
             [](auto& c) {
               c.noAds = c.preloading = true;  // the no-ads step is off; the unit itself refuses
               c.check = true, c.failed = Failed::AdWasNotLoaded, c.point = Point::Static, c.unit = "StaticInterstitial";
               c.status = "Check OK - Ad was not loaded";
             }),
        With(Case("LoadedHiTierShowsEvenWhereThePointSaysNever", 111),
             [](auto& c) {
               // The loaded hi-tier unit bypasses the level comparison, with no level won and a
               // value of -1. The transition must still have a key in the table.
               c.table = R"({"GAMEPLAY_GAMEPLAY":-1})", c.won = 0, c.loaded = {"InterstitialHiTier"};
               c.check = c.shown = true, c.point = Point::HiTier, c.unit = "InterstitialHiTier", c.status = "Check OK - Shown";
             }),
        With(Case("HiTierRespectingThePointIsRefusedByIt", 239),
             [](auto& c) {
               // The added 128 takes that bypass away, so the -1 refuses and no unit is named.
               c.table = R"({"ALL_ALL":-1})", c.won = 0, c.loaded = {"InterstitialHiTier"};
               c.failed = Failed::PointFailed, c.status = "CheckPoint Failed";
             }),
        With(Case("HiTierRespectingAPassingPointStaysHiTier", 239),
             [](auto& c) {
               c.loaded = {"InterstitialHiTier"};
               c.check = c.shown = true, c.point = Point::HiTier, c.unit = "InterstitialHiTier", c.status = "Check OK - Shown";
             })),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntChecks, TheHiTierStepStartsAHiTierLoadWhenNoneIsReady) {
  StartReady();
  Table(R"({"GAMEPLAY_GAMEPLAY":"3"})");
  WonLevels(5);
  auto* hiTier = AdManager::GetInterstitial("InterstitialHiTier");
  // The result is ignored; what counts is that the check itself starts the load, as the test never
  // calls LoadAd.
  AdManager::AdCheck_CustomCheck("GAMEPLAY", "GAMEPLAY", AdManager::DontShowAdCheck);
  ASSERT_TRUE(StepUntil([hiTier] { return hiTier->isLoaded(); }, 120)) << "the hi-tier unit was asked for an ad";
  // While a preloader keeps the hi-tier unit, the check leaves it alone and shows only what is there.
  AdManager::PreloadingOn = [](bool) { return true; };
  Table(R"({"SETTINGS_GAMEPLAY":"3"})");
  // PAUSE_GAMEPLAY has neither its own key nor a wildcard in the new table.
  auto r = AdManager::AdCheck_CustomCheck("PAUSE", "GAMEPLAY", AdManager::DefaultAdCheck);
  EXPECT_EQ(r.StepFailed, Failed::PointFailed) << "no key of this transition: the loaded hi-tier ad is not used";
  r = AdManager::AdCheck_CustomCheck("SETTINGS", "GAMEPLAY", AdManager::DefaultAdCheck);
  EXPECT_TRUE(r.Shown) << "the hi-tier ad is shown for a transition that the table names";
  EXPECT_EQ(r.PointResult, Point::HiTier);
}

TEST_F(IntChecks, ThePlaceRecordMovesOnlyWithTheSceneChecks) {
  StartReady();
  Table(R"({"SPLASH_GAMEPLAY":0,"GAMEPLAY_SETTINGS":0,"SETTINGS_GAMEPLAY":0})");
  EXPECT_EQ(AdManager::CURRENT_SCENE, "SPLASH");
  // Each key shows the place record at that moment. SetScene moves it from SPLASH to GAMEPLAY;
  // PreCheck and CustomCheck leave it there, so the next SetScene asks GAMEPLAY_SETTINGS and not
  // PAUSE_SETTINGS. SetToLastScene then swaps back, asking SETTINGS_GAMEPLAY.
  AdManager::AdCheck_SetScene("GAMEPLAY", false);
  AdManager::AdCheck_PreCheck("GAMEPLAY", AdManager::DontShowAdCheck);
  AdManager::AdCheck_CustomCheck("PAUSE", "GAMEPLAY", AdManager::DontShowAdCheck);
  AdManager::AdCheck_SetScene("SETTINGS", AdManager::DontShowAdCheck);
  AdManager::AdCheck_SetToLastScene(AdManager::DontShowAdCheck);
  std::vector<std::string> keys;
  for (auto& e : events) keys.push_back(e.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"SPLASH_GAMEPLAY", "GAMEPLAY_GAMEPLAY", "PAUSE_GAMEPLAY", "GAMEPLAY_SETTINGS",
                                            "SETTINGS_GAMEPLAY"}));
  EXPECT_EQ(AdManager::CURRENT_SCENE, "GAMEPLAY");
  EXPECT_EQ(AdManager::LAST_SCENE, "SETTINGS");
}

TEST_F(IntChecks, TheScreensReachTheChecksThroughTheirHooks) {
  StartReady();
  Table(R"({"PAUSE_GAMEPLAY":"3"})");
  WonLevels(5);
  // The hook is a function object that must be set before the next line calls it.
  ASSERT_TRUE(LevelNeighbours::CURRENT_SCENE);
  EXPECT_EQ(LevelNeighbours::CURRENT_SCENE(), "SPLASH");
  // The pause panel: a check without Show, then the panel shows the chosen unit once it is loaded.
  LevelAdCheck r = LevelNeighbours::CustomCheck("PAUSE", "GAMEPLAY", AdManager::DontShowAdCheck);
  EXPECT_TRUE(r.Check);
  EXPECT_FALSE(r.Shown);
  // Both callbacks are needed below, and calling an empty one would throw.
  ASSERT_TRUE(r.VideoIsLoaded && r.VideoShow);
  ASSERT_TRUE(StepUntil(r.VideoIsLoaded, 120)) << "the check started the chosen unit's load";
  r.VideoShow();
  // "3" is text without a separator, so the chosen unit is the static one, I1.
  EXPECT_TRUE(StepUntil([this] { return network->ShowingUnit() == "I1"; }, 60));
  // A refused check names no unit.
  r = LevelNeighbours::SetScene("SETTINGS", AdManager::DefaultAdCheck);
  EXPECT_FALSE(r.Check);
  EXPECT_TRUE(r.StepFailed);
  EXPECT_FALSE(r.VideoShow);
  // The record moves even though the check was refused.
  EXPECT_EQ(LevelNeighbours::CURRENT_SCENE(), "SETTINGS");
}

// ---- timers ----

TEST_F(IntChecks, TheCoolDownsCountEngineTimeWhateverTheWallClockDoes) {
  // Starts one minute before the zone's change, so the 60 s advance below lands exactly on it.
  // Wall clock and engine time move separately here: Advance moves the first, StepSeconds the
  // second.
  auto clock = eng::Clock::UseFake(eng::DateTime(2026, 3, 29, 0, 59, 0, eng::DateTimeKind::Utc));
  // A zone that moves one hour forward at 01:00 UTC.
  clock->SetOffsetFunction([](int64_t utc) {
    return utc >= eng::DateTime(2026, 3, 29, 1, 0, 0, eng::DateTimeKind::Utc).Ticks() ? eng::TimeSpan::FromHours(2)
                                                                                        : eng::TimeSpan::FromHours(1);
  });
  StartReady();
  Table(R"({"GAMEPLAY_GAMEPLAY":0})");
  Loaded("StaticInterstitial");
  manager->SetUp_AdsCheck();
  // Flags 11 stop at the missing load step once the time step passes, so LoadStepMissing reads as
  // "the cool-down is over". Nothing is loaded or shown, and the question can be repeated.
  auto policy = [] { return AdManager::AdCheck_CustomCheck("GAMEPLAY", "GAMEPLAY", static_cast<Steps>(11)).StepFailed; };
  StepSeconds(60);
  clock->Advance(eng::TimeSpan::FromSeconds(60));       // the zone's daylight-saving hour begins
  EXPECT_EQ(policy(), Failed::TimeHasNotYetPass);
  clock->Advance(eng::TimeSpan::FromDays(2));            // the player moves the date on
  EXPECT_EQ(policy(), Failed::TimeHasNotYetPass) << "a clock moved forward does not end the cool-down";
  // Engine time is now 60 + 119 = 179 s, one short of the first cool-down of 180 s; the two
  // seconds after it make 181.
  StepSeconds(119);
  EXPECT_EQ(policy(), Failed::TimeHasNotYetPass);
  StepSeconds(2);
  EXPECT_EQ(policy(), Failed::LoadStepMissing) << "the first cool-down ends 180 s of play after the set-up";

  // A close resets both timers; moving the clock back does not make the cool-down longer.
  AdManager::FireTimersReset();
  clock->Advance(eng::TimeSpan::FromDays(-3));
  // The later cool-down is 90 s: 89 s still refuse, and 91 s pass.
  StepSeconds(89);
  EXPECT_EQ(policy(), Failed::TimeHasNotYetPass);
  StepSeconds(2);
  EXPECT_EQ(policy(), Failed::LoadStepMissing) << "later cool-downs last TIME_WITHOUT_AD";
}

TEST_F(IntChecks, ADeadlineEqualToNowStillBlocksAndTheHiTierHasItsOwnTimer) {
  StartReady();
  Table(R"({"GAMEPLAY_GAMEPLAY":0})");
  Loaded("InterstitialHiTier");
  // A cool-down of zero puts the hi-tier deadline at the very moment of the set-up. The time step
  // needs now to be greater than the deadline, so equality refuses until one step has passed.
  SetRemote("TIME_WITHOUT_AD_HITIER", 0);
  manager->SetUp_AdsCheck();
  auto r = AdManager::AdCheck_CustomCheck("GAMEPLAY", "GAMEPLAY", static_cast<Steps>(8 | 64 | 1));
  EXPECT_EQ(r.StepFailed, Failed::TimeHasNotYetPass) << "deadline == now";
  Step();
  r = AdManager::AdCheck_CustomCheck("GAMEPLAY", "GAMEPLAY", static_cast<Steps>(8 | 64 | 1));
  // The static deadline is still about 180 s away, so passing here proves that the hi-tier unit
  // was measured against its own.
  EXPECT_EQ(r.StepFailed, Failed::LoadStepMissing) << "the hi-tier deadline has passed, the static one has not";
  EXPECT_EQ(r.PointResult, Point::HiTier);
}

TEST_F(IntChecks, NoAdsChecksPushTheDeadlinesAndAPendingStartAdKeepsThem) {
  StartReady();
  Table(R"({"GAMEPLAY_GAMEPLAY":0})");
  manager->SetUp_AdsCheck();
  // Moves time on, so that deadlines counted from now differ from those of the set-up.
  StepSeconds(1);
  Profile::ConsentNoAds = true;
  AdManager::AdCheck_CustomCheck("GAMEPLAY", "GAMEPLAY", AdManager::DefaultAdCheck);
  // The deadline is set anew and not merely extended: with the set-up at t it stood at t + 180,
  // and the check one second later puts it at t + 91.
  EXPECT_DOUBLE_EQ(AdManager::InterstitialTime, AdManager::MonotonicNow() + 90);
  EXPECT_DOUBLE_EQ(AdManager::InterstitialTime_HiTier, AdManager::MonotonicNow() + 150);
  Profile::ConsentNoAds = false;
  const double before = AdManager::InterstitialTime;
  // While a start ad is pending, a timer reset must change nothing. The ten seconds make a wrong
  // reset visible, as it would give a deadline ten seconds later than the one kept in before.
  LoadingScreenManager::InitInterstitial = true;
  StepSeconds(10);
  AdManager::FireTimersReset();
  EXPECT_DOUBLE_EQ(AdManager::InterstitialTime, before);
  // The flag is static and would otherwise stay set for later tests.
  LoadingScreenManager::InitInterstitial = false;
}

TEST_F(IntChecks, LoadAfterNoTimeLoadsDuringTheCoolDownAndReportsTheLoad) {
  StartReady();
  Table(R"({"GAMEPLAY_GAMEPLAY":0})");
  manager->SetUp_AdsCheck();
  // Adding 16 to the default flags lets the load go ahead although the time step refuses. The
  // answer is still the refusal, and the load shows in the event.
  auto r = AdManager::AdCheck_CustomCheck("GAMEPLAY", "GAMEPLAY", static_cast<Steps>(111 | 16));
  EXPECT_EQ(r.StepFailed, Failed::TimeHasNotYetPass);
  ASSERT_EQ(events.size(), 1u);
  // Recorded at the moment of the check, before the load that it started has finished.
  EXPECT_EQ(events[0].CheckTimeResult, std::optional<CheckTimeResult>(CheckTimeResult::NotLoaded));
  // An optional holding false differs from an empty one: the no-ads step ran and found no-ads off.
  EXPECT_EQ(events[0].NoAdsStatus, std::optional<bool>(false));
  // The table's number 0 means video from level 0, so Video is the unit being loaded even with no
  // level won.
  auto* unit = AdManager::GetInterstitial("Video");
  EXPECT_TRUE(StepUntil([unit] { return unit->isLoaded(); }, 120));
}

}  // namespace
}  // namespace ads_test
