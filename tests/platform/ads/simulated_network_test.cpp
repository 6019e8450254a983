// The simulated ad network on its own: scripts, load answers, delivery modes, offline, the
// full-window ad and the pause it brings, and the log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "platform/ads/simulated_network.h"
#include "platform/network/reachability.h"

namespace {

namespace pa = platform::ads;
namespace pn = platform::network;

class Network : public ::testing::Test {
 protected:
  Network() {
    eng::Log::SetConsole(false);
    char pattern[] = "/tmp/wordgame-adnet-XXXXXX";
    folder = mkdtemp(pattern);
    eng::Paths::SetPersistentDataPath(folder);
    pn::SetReachability(reach);
    script.delivery = pa::Delivery::Inline;
  }
  ~Network() override {
    net.reset();
    eng::Paths::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void Make() {
    net = std::make_unique<pa::SimulatedAdNetwork>(script);
    net->Interstitial.OnAdLoadedEvent.Add([this](const std::string& id, const pa::AdInfo&) { events.push_back("loaded " + id); });
    net->Interstitial.OnAdLoadFailedEvent.Add(
        [this](const std::string& id, const pa::ErrorInfo& e) { events.push_back("failed " + id + " " + std::to_string(e.Code)); });
  }
  void StepSeconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.Step(1.0 / 60);
  }
  std::string Log() const {
    std::ifstream in(net->LogPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  eng::Engine engine;
  std::string folder;
  std::shared_ptr<pn::FakeReachability> reach = std::make_shared<pn::FakeReachability>();
  pa::AdScript script;
  std::unique_ptr<pa::SimulatedAdNetwork> net;
  std::vector<std::string> events;
};

TEST(AdScript, ReadsItsFieldsAndRefusesBadOnes) {
  struct Case {
    const char* name;
    const char* json;
    bool ok;
  };
  const Case cases[] = {
      {"NotAnObject", "[1]", false},
      {"Truncated", "{\"seed\":", false},
      {"LatencyNotANumber", R"({"initLatency":"soon"})", false},
      {"UnknownDelivery", R"({"delivery":"pigeon"})", false},
      {"BadFormatField", R"({"rewarded":{"length":"long"}})", false},
      {"UnitsNotAnObject", R"({"units":[1]})", false},
      {"Complete", R"({"initLatency":-1,"seed":9,"delivery":"held","rewarded":{"length":20,"fill":[true,false]},
                      "units":{"X":{"fillRate":0}}})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pa::AdScript s;
    std::string error;
    EXPECT_EQ(pa::AdScript::Parse(c.json, s, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(s.delivery, pa::Delivery::Held);
      EXPECT_EQ(s.rewarded.length, 20);
      EXPECT_EQ(s.rewarded.closableAfter, 5) << "fields the script leaves out keep their defaults";
      EXPECT_EQ(s.rewarded.fill, (std::vector<bool>{true, false}));
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST_F(Network, LoadsAnswerInOrderAfterTheirLatencyAndAUnitEntryOverridesItsFormat) {
  script.interstitial.fill = {true, false};
  script.interstitial.loadLatency = 0.5f;
  script.units["SLOW"] = {{"loadLatency", -1}};
  Make();
  net->LoadInterstitial("A");
  net->LoadInterstitial("SLOW");
  StepSeconds(0.4);
  EXPECT_TRUE(events.empty());
  StepSeconds(0.2);
  EXPECT_EQ(events, std::vector<std::string>{"loaded A"});
  EXPECT_TRUE(net->IsInterstitialReady("A"));
  net->LoadInterstitial("B");  // each unit follows the sequence from its start
  net->LoadInterstitial("A");
  StepSeconds(0.6);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded A", "loaded B", "failed A 204"}));
  StepSeconds(30);
  EXPECT_FALSE(net->IsInterstitialReady("SLOW")) << "a load that never answers";
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(Network, OfflineNothingFills) {
  reach->value = pn::NetworkReachability::NotReachable;
  Make();
  net->LoadInterstitial("A");
  StepSeconds(1);
  EXPECT_EQ(events, std::vector<std::string>{"failed A -1009"});
}

TEST_F(Network, HeldCallbacksWaitForTheReleaseAndWorkerOnesComeFromAnotherThread) {
  script.delivery = pa::Delivery::Held;
  Make();
  net->LoadInterstitial("A");
  StepSeconds(1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(net->HeldCount(), 1u);
  EXPECT_EQ(net->ReleaseHeld(), 1u);
  EXPECT_EQ(events, std::vector<std::string>{"loaded A"});

  script.delivery = pa::Delivery::Worker;
  script.interstitial.duplicateCallbacks = true;
  Make();
  std::vector<std::thread::id> threads;
  std::mutex m;
  net->Interstitial.OnAdLoadedEvent.Add([&](const std::string&, const pa::AdInfo&) {
    std::lock_guard lock(m);
    threads.push_back(std::this_thread::get_id());
  });
  net->LoadInterstitial("A");
  StepSeconds(1);
  net->WaitIdle();
  std::lock_guard lock(m);
  ASSERT_EQ(threads.size(), 2u) << "a duplicate callback arrives twice";
  EXPECT_NE(threads[0], std::this_thread::get_id());
}

TEST_F(Network, AFullWindowAdPausesTheGameUntilItClosesAndPaysAtTheEnd) {
  script.rewarded.length = 10;
  script.rewarded.closableAfter = 4;
  Make();
  std::vector<std::string> seen;
  net->Rewarded.OnAdDisplayedEvent.Add([&](const std::string&, const pa::AdInfo&) { seen.push_back("displayed"); });
  net->Rewarded.OnAdReceivedRewardEvent.Add([&](const std::string&, const pa::Reward& r, const pa::AdInfo&) {
    seen.push_back("reward " + std::to_string(r.Amount));
  });
  net->Rewarded.OnAdHiddenEvent.Add([&](const std::string&, const pa::AdInfo&) { seen.push_back("hidden"); });
  net->Rewarded.OnAdDisplayFailedEvent.Add(
      [&](const std::string&, const pa::ErrorInfo& e, const pa::AdInfo&) { seen.push_back("failed " + std::to_string(e.Code)); });
  net->ShowRewardedAd("R", "P", "");
  StepSeconds(0.1);
  EXPECT_EQ(seen, std::vector<std::string>{"failed -24"}) << "nothing loaded";
  seen.clear();
  net->LoadRewardedAd("R");
  StepSeconds(1);
  net->ShowRewardedAd("R", "P", "");
  net->ShowRewardedAd("R", "P", "");
  StepSeconds(0.1);
  EXPECT_EQ(seen, (std::vector<std::string>{"failed -23", "displayed"})) << "one full-window ad at a time";
  EXPECT_EQ(net->ShowingUnit(), "R");
  EXPECT_TRUE(engine.paused());
  EXPECT_FALSE(engine.focused());
  StepSeconds(10);
  EXPECT_EQ(seen.back(), "reward 1");
  EXPECT_EQ(net->ShowingUnit(), "R") << "it stays until the player closes it";
  net->CloseAd();
  EXPECT_EQ(seen.back(), "hidden");
  EXPECT_FALSE(engine.paused());
  EXPECT_TRUE(engine.focused());
  EXPECT_TRUE(net->ShowingUnit().empty());
  EXPECT_FALSE(net->IsRewardedAdReady("R")) << "a shown ad is used up";
  std::string log = Log();
  EXPECT_NE(log.find(R"("call":"Show_rewarded","format":"rewarded","unit":1)"), std::string::npos) << log;
  EXPECT_EQ(log.find("\"R\""), std::string::npos) << "units are named by number, never by id";
}

TEST_F(Network, ThePlayersCloseButtonWorksOnlyOnceTheAdMayBeClosed) {
  script.interstitial.closableAfter = 3;
  Make();
  net->LoadInterstitial("A");
  StepSeconds(1);
  net->ShowInterstitial("A", "P", "");
  StepSeconds(1);
  // The close button sits in the top right corner of the window.
  auto tap = [this](eng::Vec2 p) {
    eng::Input::FeedMouseButton(0, true, p);
    StepSeconds(0.05);
    eng::Input::FeedMouseButton(0, false, p);
    StepSeconds(0.05);
  };
  const eng::Vec2 close{eng::Screen::width() - 100.0f, eng::Screen::height() - 90.0f};
  tap(close);
  EXPECT_EQ(net->ShowingUnit(), "A") << "not yet closable";
  tap({540, 960});
  EXPECT_EQ(net->ShowingUnit(), "A") << "a touch elsewhere is taken by the ad";
  int clicks = 0;
  net->Interstitial.OnAdClickedEvent.Add([&](const std::string&, const pa::AdInfo&) { ++clicks; });
  tap({540, 490});  // the ad's action button
  EXPECT_EQ(clicks, 1);
  StepSeconds(2);
  tap(close);
  EXPECT_TRUE(net->ShowingUnit().empty());
  EXPECT_NE(Log().find(R"("call":"ClosedByPlayer")"), std::string::npos);
}

TEST_F(Network, UnattendedAdsCloseThemselvesAtTheirEnd) {
  script.autoClose = true;
  script.interstitial.length = 3;
  Make();
  net->LoadInterstitial("A");
  StepSeconds(1);
  net->ShowInterstitial("A", "P", "");
  StepSeconds(1);
  EXPECT_EQ(net->ShowingUnit(), "A");
  StepSeconds(3);
  EXPECT_TRUE(net->ShowingUnit().empty());
  EXPECT_FALSE(engine.paused());
}

}  // namespace
