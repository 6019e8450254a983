// The whole game at start: a new EU player is asked for consent and the game starts after the
// answer; one who closes the question without a choice is asked again at the next launch; a change
// in the settings reaches the ad services and a dismissal there keeps the earlier answer; a player
// outside the EU is not asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"
#include "TolvanPlugins/TolvanCMP/UI/TolvanCMP_PopUp.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/input/input.h"
#include "platform/ads/simulated_network.h"
#include "platform/android/android_utils.h"
#include <nlohmann/json.hpp>

namespace {

class ConsentStart : public ::testing::Test {
 protected:
  ConsentStart() {
    eng::Log::SetConsole(false);
    char pattern[] = "/tmp/wordgame-consent-XXXXXX";
    folder = mkdtemp(pattern);
    helper = std::make_shared<platform::android::FakeHelperLibrary>();
    helper->countryAnswer = "unknown,XX";  // no region known: only the device's EU check decides
    platform::android::SetHelper(helper);
  }
  ~ConsentStart() override {
    engine.reset();
    eng::Paths::SetPersistentDataPath("");
    std::filesystem::remove_all(folder);
  }
  // A launch of the game on the data folder (a new engine each time).
  void Start() {
    engine.reset();
    engine = std::make_unique<eng::Engine>();
    platform::android::SetHelper(helper);  // a new engine starts from the reset services
    app::Options options;
    options.headless = true;
    options.data_dir = folder;
    eng::net::HttpClient::SetNetworkOff(true);  // the run must not depend on this machine's network
    app::SetUpGame(*engine, options);
  }
  bool StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine->Step(1.0 / 60);
    }
    return done();
  }
  static bool Asking() { return PopUp_Template::IsAdvancedPopUpActive(TolvanCMPManager::CMP_POPUP_NAME); }
  // A press and release at a point of the screen, as the player's mouse gives it.
  void Click(eng::Vec2 at) {
    eng::Input::FeedMouseButton(0, true, at);
    engine->Step(1.0 / 60);
    eng::Input::FeedMouseButton(0, false, at);
  }

  // Presses answer button `n` (from 1) of the open consent question.
  void Press(int n) {
    auto* popup = dynamic_cast<TolvanCMP::UI::TolvanCMP_PopUp*>(PopUp_Template::GetAdvancedPopUp("CMPPopUp"));
    ASSERT_TRUE(popup);
    const eng::Vec3 at = popup->Buttons[n - 1]->gameObject()->transform()->position();
    Click({at.x, at.y});
  }
  // The value of the last logged call `name` of the simulated ad services ("" when none).
  std::string LastCall(const std::string& name) const {
    std::ifstream in(folder + "/" + platform::ads::SimulatedAdNetwork::kLogFileName);
    std::string value;
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("call", "") == name && j.contains("value")) value = j["value"].dump();
    }
    return value;
  }

  // The consent calls logged so far, one "call=value" each, in order.
  std::vector<std::string> ConsentCalls() const {
    std::ifstream in(folder + "/" + platform::ads::SimulatedAdNetwork::kLogFileName);
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_object() || !j.contains("value")) continue;
      const std::string call = j.value("call", "");
      if (call == "SetHasUserConsent" || call == "SetBiddingConsent" || call == "SetIsAgeRestrictedUser" ||
          call == "SetDoNotSell")
        calls.push_back(call + "=" + j["value"].dump());
    }
    return calls;
  }

  std::unique_ptr<eng::Engine> engine;
  std::string folder;
  std::shared_ptr<platform::android::FakeHelperLibrary> helper;
};

TEST_F(ConsentStart, ANewEuPlayerIsAskedAndTheGameStartsAfterTheAnswer) {
  helper->euUser = true;
  Start();
  ASSERT_TRUE(StepUntil(Asking, 900));
  StepUntil([] { return false; }, 120);  // the player takes a while
  EXPECT_FALSE(TolvanController::AllTolvansFinished());

  auto* popup = dynamic_cast<TolvanCMP::UI::TolvanCMP_PopUp*>(PopUp_Template::GetAdvancedPopUp("CMPPopUp"));
  ASSERT_TRUE(popup);
  const eng::Vec3 accept = popup->Buttons[0]->gameObject()->transform()->position();
  Click({accept.x, accept.y});
  ASSERT_TRUE(StepUntil([] { return TolvanController::AllTolvansFinished(); }, 900));
  EXPECT_EQ(TolvanCMPManager::StatusText(), "GDPR:1");
  EXPECT_EQ(TolvanCMPManager::CMP_Popups_Opened, std::vector<std::string>{"GDPR"});
  EXPECT_FALSE(Asking());
}

TEST_F(ConsentStart, AClickBesideTheQuestionIsAskedAgainAtTheNextLaunch) {
  helper->euUser = true;
  Start();
  ASSERT_TRUE(StepUntil(Asking, 900));
  StepUntil([] { return false; }, 60);  // past the card's entry
  Click({10, 10});                       // the dim background, beside the card
  ASSERT_TRUE(StepUntil([] { return TolvanController::AllTolvansFinished(); }, 900));
  EXPECT_EQ(TolvanCMPManager::StatusText(), "GDPR:0");
  EXPECT_TRUE(TolvanCMPManager::IsOnDemandPopUpAvalaible()) << "Settings > Privacy can still answer it";
  engine->NotifyQuit();  // the profile is saved as the app closes

  Start();
  EXPECT_TRUE(StepUntil(Asking, 900)) << "the next launch asks again";
  EXPECT_FALSE(TolvanController::AllTolvansFinished());
}

TEST_F(ConsentStart, AChangeInTheSettingsReachesTheMediationAndTheBiddingService) {
  helper->euUser = true;
  Start();
  ASSERT_TRUE(StepUntil(Asking, 900));
  StepUntil([] { return false; }, 60);
  Press(1);  // accept
  ASSERT_TRUE(StepUntil([this] { return LastCall("SetBiddingConsent") == "\"yes\""; }, 1800))
      << "the ads start with the answer of the start";
  EXPECT_EQ(LastCall("SetHasUserConsent"), "true");

  // Settings > Privacy: the player withdraws.
  ASSERT_TRUE(TolvanCMPManager::IsOnDemandPopUpAvalaible());
  TolvanCMPManager::OnDemandRuleUpdate(nullptr);
  ASSERT_TRUE(StepUntil(Asking, 60));
  StepUntil([] { return false; }, 60);
  Press(2);  // decline
  ASSERT_TRUE(StepUntil([] { return TolvanCMPManager::StatusText() != "asking"; }, 120));
  EXPECT_EQ(TolvanCMPManager::StatusText(), "GDPR:2");
  EXPECT_EQ(LastCall("SetHasUserConsent"), "false");
  EXPECT_EQ(LastCall("SetBiddingConsent"), "\"no\"") << "header bidding hears the change as well";
}

// Settings > Privacy closed with a click beside the card: the answer given at start stands, and
// neither the mediation nor the header bidding hears anything.
struct SettingsDismissal {
  const char* name;
  int answer;  // the button pressed at start
  const char* mediation;
  const char* bidding;
};
class DismissedInSettings : public ConsentStart, public ::testing::WithParamInterface<SettingsDismissal> {};

TEST_P(DismissedInSettings, KeepsTheEarlierAnswerAndTellsNoServiceAnything) {
  const SettingsDismissal& c = GetParam();
  helper->euUser = true;
  Start();
  ASSERT_TRUE(StepUntil(Asking, 900));
  StepUntil([] { return false; }, 60);
  Press(c.answer);
  ASSERT_TRUE(StepUntil([this, &c] { return LastCall("SetBiddingConsent") == c.bidding; }, 1800));
  EXPECT_EQ(LastCall("SetHasUserConsent"), c.mediation);
  const auto told = ConsentCalls();

  ASSERT_TRUE(TolvanCMPManager::IsOnDemandPopUpAvalaible());
  TolvanCMPManager::OnDemandRuleUpdate(nullptr);
  ASSERT_TRUE(StepUntil(Asking, 60));
  StepUntil([] { return false; }, 60);
  Click({10, 10});  // beside the card
  ASSERT_TRUE(StepUntil([] { return !Asking(); }, 120));
  StepUntil([] { return false; }, 60);
  EXPECT_EQ(TolvanCMPManager::StatusText(), "GDPR:" + std::to_string(c.answer));
  EXPECT_EQ(ConsentCalls(), told) << "nothing was sent for a dismissal";
  EXPECT_TRUE(TolvanCMPManager::IsOnDemandPopUpAvalaible());
}

INSTANTIATE_TEST_SUITE_P(AfterStart, DismissedInSettings,
                         ::testing::Values(SettingsDismissal{"Accepted", 1, "true", "\"yes\""},
                                           SettingsDismissal{"Declined", 2, "false", "\"no\""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A question left without a choice at start is no consent: the mediation hears "no", as the
// header bidding does.
TEST_F(ConsentStart, AQuestionLeftWithoutAChoiceTellsEveryServiceNo) {
  helper->euUser = true;
  Start();
  ASSERT_TRUE(StepUntil(Asking, 900));
  StepUntil([] { return false; }, 60);
  Click({10, 10});
  ASSERT_TRUE(StepUntil([this] { return !LastCall("SetBiddingConsent").empty(); }, 1800));
  EXPECT_EQ(TolvanCMPManager::StatusText(), "GDPR:0");
  EXPECT_EQ(LastCall("SetBiddingConsent"), "\"no\"");
  EXPECT_EQ(LastCall("SetHasUserConsent"), "false");
}

TEST_F(ConsentStart, APlayerOutsideTheEuIsNotAsked) {
  helper->euUser = false;
  Start();
  bool asked = false;
  ASSERT_TRUE(StepUntil([&] {
    asked = asked || Asking();
    return TolvanController::AllTolvansFinished();
  }, 900));
  EXPECT_FALSE(asked);
  EXPECT_TRUE(TolvanCMPManager::CMP_Popups_Opened.empty());
}

}  // namespace
