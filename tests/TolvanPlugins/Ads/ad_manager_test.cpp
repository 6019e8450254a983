// The ad manager's start (online, offline, never finishing, missing assets), its registries, the
// hand-off of the service's work to the main thread, and the banner policy.
#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/TolvanCMP/Actions/CMP_Actions.h"
#include "TolvanPlugins/TolvanCMP/Actions/ConsentFlags.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using Manager = AdManager_Template;

TEST_F(AdsWorld, OnlineStartReportsReadyOnlyWhenEveryModuleHasFinished) {
  Start();
  Step(5);
  EXPECT_EQ(readyCalls, 0) << "the service has not finished starting yet";
  EXPECT_FALSE(Manager::Initialized);
  ASSERT_TRUE(StepUntil([this] { return readyCalls > 0; }));
  EXPECT_EQ(readyCalls, 1);
  EXPECT_TRUE(Manager::Initialized);
  EXPECT_TRUE(AdModulesManager::AllModulesFinished);
  // The first record of each format is its default; every record is found by its alias.
  ASSERT_NE(Manager::default_interstitial, nullptr);
  EXPECT_EQ(Manager::default_interstitial->Alias(), "StaticInterstitial");
  EXPECT_EQ(Manager::GetInterstitial("Video")->ID(), "I2");
  EXPECT_EQ(Manager::GetRewarded("Rewarded"), Manager::default_rewarded);
  EXPECT_EQ(Manager::GetBanner("Banner"), Manager::default_banner);
  EXPECT_EQ(Manager::GetAppOpen("AppOpen"), Manager::default_AppOpen);
  EXPECT_EQ(Manager::GetInterstitial("Nope"), nullptr);
  EXPECT_EQ(Manager::GetBanner("Nope"), nullptr);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Ads: ERROR Alias is not on interstitial dictionary",
                                                "Ads: ERROR Alias Nope is not on banner dictionary"}));
}

TEST_F(AdsWorld, LookupsBeforeTheSetUpAnswerNoneWithTheirError) {
  EXPECT_EQ(Manager::GetRewarded("Rewarded"), nullptr);
  EXPECT_EQ(Manager::Interstitial_LoadAd(false), TolvanAds::LoadAdResponse::Error);
  EXPECT_FALSE(Manager::Rewarded_Show());
  EXPECT_FLOAT_EQ(Manager::Banner_Height(), 90);
  EXPECT_FLOAT_EQ(Manager::Banner_Width(), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Ads: ERROR NO REWARDED DICTIONARY"});
}

TEST_F(AdsWorld, OfflineStartIsReadyAtOnceAndStartsAfterThreeChecksWithAConnection) {
  reach->value = pn::NetworkReachability::NotReachable;
  Start();
  Step(3);
  EXPECT_EQ(readyCalls, 1);
  EXPECT_FALSE(Manager::Initialized);
  StepSeconds(5);
  EXPECT_FALSE(Manager::Initialized) << "no connection: the service is not asked";
  reach->value = pn::NetworkReachability::ReachableViaLocalAreaNetwork;
  StepSeconds(1.5);
  reach->value = pn::NetworkReachability::NotReachable;  // drops during the second check
  StepSeconds(3);
  EXPECT_FALSE(Manager::Initialized);
  reach->value = pn::NetworkReachability::ReachableViaLocalAreaNetwork;
  ASSERT_TRUE(StepUntil([] { return AdModulesManager::AllModulesFinished; }, 400));
  EXPECT_TRUE(Manager::Initialized);
  EXPECT_EQ(readyCalls, 1) << "ready is reported once";
  EXPECT_NE(Manager::default_rewarded, nullptr);
}

TEST_F(AdsWorld, AStartThatNeverFinishesReportsReadyAfterTheBudgetAndGoesOn) {
  script.initLatency = -1;
  Start();
  StepSeconds(9.5);
  EXPECT_EQ(readyCalls, 0);
  StepSeconds(1);
  EXPECT_EQ(readyCalls, 1);
  EXPECT_FALSE(Manager::Initialized);
  EXPECT_EQ(Manager::default_interstitial, nullptr);
  ASSERT_EQ(AdsWarnings().size(), 1u);
  EXPECT_NE(AdsWarnings()[0].find("has not started within 10 s"), std::string::npos);
  // The service may still finish: the units are then set up, without a second ready.
  network->OnSdkInitializedEvent.Invoke();
  ASSERT_TRUE(StepUntil([] { return AdModulesManager::AllModulesFinished; }));
  EXPECT_NE(Manager::default_interstitial, nullptr);
  EXPECT_EQ(readyCalls, 1);
}

TEST_F(AdsWorld, MissingSettingsAssetsAreReportedAndTheModuleStillStarts) {
  Start(nullptr, nullptr);
  ASSERT_TRUE(StepUntil([this] { return readyCalls > 0; }));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Ads: AdManager Cannot Initialize, It has No Settings!",
                                                "Ads: AdManager Cannot Initialize, It has No Module Settings!"}));
  // Without a module list every registered format module runs with its default link.
  EXPECT_NE(Manager::default_banner, nullptr);
  EXPECT_NE(Manager::default_AppOpen, nullptr);
}

TEST_F(AdsWorld, ModuleListCanSwitchAFormatOff) {
  auto modules = std::make_shared<AdModulesSettings>();
  modules->Links.emplace_back("Banner", false, TolvanAds::Modules::AdModuleType::AdFormat, 10);
  Start(std::make_shared<AdSettings>(), modules);
  ASSERT_TRUE(StepUntil([this] { return readyCalls > 0; }));
  EXPECT_EQ(Manager::default_banner, nullptr);
  EXPECT_NE(Manager::default_interstitial, nullptr);
  EXPECT_FALSE(AdModulesManager::Context().IsModulePresent("Banner"));
  EXPECT_TRUE(AdModulesManager::Context().IsModulePresent("Interstitial"));
}

TEST_F(AdsWorld, AdKeysReplaceIdsAndPlacementsByAliasAndAnOmittedIdKeepsTheAssetsOne) {
  SetRemote("ADKEYS", R"({"keys":[
      {"Alias":"StaticInterstitial","AdUnitID_Android":"I1-REMOTE","Placement":"Remote"},
      {"Alias":"Video","Placement":"OnlyPlacement"},
      {"Alias":"Rewarded","AdType":2,"AdUnitID_Android":"WRONG-TYPE"}]})");
  StartReady();
  EXPECT_EQ(Manager::GetInterstitial("StaticInterstitial")->ID(), "I1-REMOTE");
  EXPECT_EQ(Manager::GetInterstitial("StaticInterstitial")->myConfig()->Placement, "Remote");
  EXPECT_EQ(Manager::GetInterstitial("Video")->ID(), "I2");
  EXPECT_EQ(Manager::GetInterstitial("Video")->myConfig()->Placement, "OnlyPlacement");
  EXPECT_EQ(Manager::GetRewarded("Rewarded")->ID(), "R1") << "an entry for another format is not merged";
}

TEST_F(AdsWorld, TheConsentFlagsReachTheServiceBeforeItStartsAndAgainOnAChange) {
  auto& flags = TolvanCMP::ConsentFlags::Current();
  flags.hasUserConsent = true;
  flags.doNotSell = false;
  StartReady();
  auto log = [this] {
    std::ifstream in(network->LogPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::string text = log();
  auto consent = text.find(R"("call":"SetHasUserConsent","value":true)");
  ASSERT_NE(consent, std::string::npos) << text;
  EXPECT_LT(consent, text.find(R"("call":"InitializeSdk")"));
  EXPECT_NE(text.find(R"("call":"SetDoNotSell","value":false)"), std::string::npos);
  EXPECT_EQ(text.find("SetIsAgeRestrictedUser"), std::string::npos) << "a flag no consent action set is left alone";
  // An opt-out given later (as from the settings): the flag and the Meta options follow it.
  flags.doNotSell = true;
  TolvanCMP::Actions::CMP_Action_MaxCCPAConsent::IsCCPAActive = true;
  TolvanCMP::Actions::CMP_Action_MaxCCPAConsent::IsCCPAConsent = false;
  TolvanCMP::ConsentFlags::OnChanged().Invoke();
  text = log();
  EXPECT_NE(text.find(R"("call":"SetDoNotSell","value":true)"), std::string::npos);
  EXPECT_NE(text.find(R"("call":"SetMetaDataProcessingOptions","options":["LDU"],"country":1,"state":1000)"), std::string::npos)
      << text;
}

// ---- hand-off ----

TEST(AdExecutionQueue, WorkQueuedDuringADrainFromTheMainThreadRunsInItAndAFailureStopsNothing) {
  AdExecutionQueue q;
  std::vector<int> ran;
  q.Enqueue([&] {
    ran.push_back(1);
    q.Enqueue([&] { ran.push_back(3); });
  });
  q.Enqueue([&] { throw std::runtime_error("boom"); });
  q.Enqueue([&] { ran.push_back(2); });
  EXPECT_EQ(q.Drain(), 4u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(AdExecutionQueue, WorkFromAnotherThreadDuringADrainWaitsForTheNextInArrivalOrder) {
  AdExecutionQueue q;
  std::vector<int> ran;
  q.Enqueue([&] {
    ran.push_back(0);
    // Another thread hands work over while the drain runs: it does not wait for the drain.
    std::thread([&] {
      q.Enqueue([&] { ran.push_back(1); });
      q.Enqueue([&] { ran.push_back(2); });
    }).join();
  });
  EXPECT_EQ(q.Drain(), 1u);
  EXPECT_EQ(ran, std::vector<int>{0});
  EXPECT_EQ(q.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

struct DeliveryCase {
  const char* name;
  pa::Delivery delivery;
};

class Delivered : public AdsWorld, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(Delivered, TheServicesWorkRunsOnTheMainThread) {
  script.delivery = GetParam().delivery;
  Start();
  std::atomic<bool> otherThread{false};
  std::vector<std::thread::id> raisedOn;
  network->OnSdkInitializedEvent.Add([&] { otherThread = std::this_thread::get_id() != mainThread; });
  Manager::OnInterstitialLoaded.Add([&](auto*, const auto&) { raisedOn.push_back(std::this_thread::get_id()); });
  for (int i = 0; i < 200 && !Manager::default_interstitial; ++i) {
    Step();
    network->WaitIdle();
    network->ReleaseHeld();
  }
  ASSERT_NE(Manager::default_interstitial, nullptr);
  EXPECT_EQ(otherThread, GetParam().delivery == pa::Delivery::Worker);
  Manager::Interstitial_LoadAd(false);
  for (int i = 0; i < 30; ++i) {
    Step();
    network->WaitIdle();
    network->ReleaseHeld();
  }
  EXPECT_EQ(raisedOn, std::vector<std::thread::id>{mainThread});
  EXPECT_TRUE(Manager::Interstitial_isLoaded());
}

INSTANTIATE_TEST_SUITE_P(Modes, Delivered,
                         ::testing::Values(DeliveryCase{"Worker", pa::Delivery::Worker}, DeliveryCase{"Inline", pa::Delivery::Inline},
                                           DeliveryCase{"Held", pa::Delivery::Held}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- banner policy ----

class BannerPolicy : public AdsWorld {
 protected:
  void WithBeatenLevels(int beaten) {
    if (!flow) {
      flow = eng::GameObject::Create("Flow")->AddComponent<GameFlow>();
      flow->SetProfile(std::make_shared<Profile>(47));
    }
    std::vector<LevelProfile> history;
    for (int i = 0; i < beaten; ++i) history.emplace_back(1.0f, LevelParameters(i + 1, "Game", 0), i + 1, 0);
    flow->Profile()->SetLevelHistory(history);
  }
  GameFlow* flow = nullptr;
  void BannerLoaded() {
    StartReady();
    ASSERT_TRUE(StepUntil([] { return Manager::Banner_isLoaded(); }));
  }
};

TEST_F(BannerPolicy, ShowsFromTheThresholdLevel) {
  struct Case {
    int threshold, beaten;
    bool shown;
  };
  for (Case c : {Case{5, 3, false}, Case{5, 4, true}, Case{0, 0, true}, Case{1, 0, true}}) {
    SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << ", beaten " << c.beaten);
    SetRemote("THRLVL_BANNER", c.threshold);
    WithBeatenLevels(c.beaten);
    if (!Manager::default_banner) BannerLoaded();
    Manager::Banner_Show(false);
    EXPECT_EQ(Manager::Banner_Shown(), c.shown);
    Step();
    EXPECT_EQ(network->BannerVisible("B1"), c.shown);
    Manager::Banner_Hide();
    Step();
    EXPECT_FALSE(network->BannerVisible("B1"));
  }
}

TEST_F(BannerPolicy, AHideBeforeTheShowTakesEffectHidesOneFrameAfterIt) {
  SetRemote("THRLVL_BANNER", 0);
  Start();
  ASSERT_TRUE(StepUntil([] { return Manager::default_banner != nullptr; }));
  Manager::Banner_Show(false);  // no banner has loaded yet: nothing shows
  EXPECT_FALSE(Manager::Banner_Shown());
  Manager::Banner_Hide();       // so the hide waits for a show
  ASSERT_TRUE(StepUntil([] { return Manager::Banner_isLoaded(); }));
  Manager::default_banner->Show();
  EXPECT_TRUE(Manager::Banner_Shown());
  Step();
  EXPECT_TRUE(Manager::Banner_Shown()) << "the frame it is shown in";
  Step();
  EXPECT_FALSE(Manager::Banner_Shown()) << "hidden one frame after";
  // A show cancels a pending hide.
  Manager::Banner_Hide();
  Manager::Banner_Show(false);
  Step(5);
  EXPECT_TRUE(Manager::Banner_Shown());
}

TEST_F(BannerPolicy, TheMenuShowsTheBannerOnlyWhenForced) {
  SetRemote("THRLVL_BANNER", 0);
  engine.RegisterScene("Menu", [](eng::Scene&) {});
  engine.LoadScene("Menu", eng::LoadSceneMode::Single);
  Step();
  WithBeatenLevels(0);
  BannerLoaded();
  Manager::Banner_Show(false);
  EXPECT_FALSE(Manager::Banner_Shown());
  Manager::Banner_Show(true);
  EXPECT_TRUE(Manager::Banner_Shown());
}

}  // namespace
}  // namespace ads_test
