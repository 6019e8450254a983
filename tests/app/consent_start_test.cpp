// The whole game at start: a new EU player is asked for consent and the game starts after the
// answer; one who closes the question without a choice is asked again at the next launch; a player
// outside the EU is not asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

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
#include "platform/android/android_utils.h"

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
