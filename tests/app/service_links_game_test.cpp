// The whole game with the services that start before the game flow: the analytics names carry the
// language and the level in play, the launch count grows with each start of the same data folder, the
// review prompt's outcome is sent, the loading screen waits for the time check, and closing the game
// counts as leaving it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "TolvanPlugins/Analytics/Analytics_Template.h"
#include "TolvanPlugins/BasicTools/Utils/AppSessionContext/AppSessionContext.h"
#include "TolvanPlugins/BasicTools/VersionCode/VersionCode.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/DevConsole/DevConsoleExtraReport.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/RateCheck/RateCheckManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "app/run.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene.h"
#include "engine/net/http.h"
#include "engine/ui/text.h"
#include "platform/firebase/analytics.h"

namespace {

class ServiceLinksInGame : public ::testing::Test {
 protected:
  ServiceLinksInGame() {
    eng::Log::SetConsole(false);
    char pattern[] = "/tmp/wordgame-links-XXXXXX";
    folder = mkdtemp(pattern);
  }
  ~ServiceLinksInGame() override {
    engine.reset();
    eng::Paths::SetPersistentDataPath("");
    std::filesystem::remove_all(folder);
  }
  // A start of the game on the data folder (a new engine each time, as a new launch).
  void Start() {
    engine.reset();
    engine = std::make_unique<eng::Engine>();
    app::Options options;
    options.headless = true;
    options.data_dir = folder;
    eng::net::HttpClient::SetNetworkOff(true);  // the run must not depend on this machine's network
    app::SetUpGame(*engine, options);
  }
  bool StepUntil(const std::function<bool()>& done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine->Step(1.0 / 60);
    }
    return done();
  }
  // The first level on its board, past its question and guide.
  bool ReachLevel() {
    if (!StepUntil([] { return Profile::instance() != nullptr; })) return false;
    Profile::instance()->Level1Choice = SmallPopupResponseEnum::Yes;
    Profile::instance()->CompleteTutorial("SwipeTutorial");
    return StepUntil([] { return GameController::i() && GameController::Initialized; });
  }
  std::vector<std::string> EventNames() const {
    std::ifstream in(folder + "/" + platform::firebase::LocalAnalytics::kFileName);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> names;
    for (auto& e : platform::firebase::ParseAnalyticsLog(text.str())) names.push_back(e.name);
    return names;
  }
  bool Sent(const std::string& name) const {
    auto names = EventNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  std::unique_ptr<eng::Engine> engine;
  std::string folder;
};

TEST_F(ServiceLinksInGame, StartUpEventsCarryTheLanguageCode) {
  Start();
  ASSERT_TRUE(ReachLevel());
  EXPECT_TRUE(StepUntil([this] { return Sent("Game_001_EN"); })) << "the first level's event, in English";
  for (const auto& name : EventNames()) EXPECT_EQ(name.find("UNK"), std::string::npos) << name;
}

TEST_F(ServiceLinksInGame, EachStartOfTheSameDataFolderCountsASession) {
  // Launch counts 1 and 2 send their mark.
  std::ofstream(folder + "/remote_config.json") << R"({"ANALYTICS_SESSION": {"sessionAmount": "1,2"}})";
  Start();
  ASSERT_TRUE(ReachLevel());
  EXPECT_EQ(Profile::instance()->SessionsAmount(), 1);
  engine->NotifyQuit();  // the profile is saved as the app closes

  Start();
  ASSERT_TRUE(StepUntil([] { return TolvanController::AllTolvansFinished(); }));
  EXPECT_EQ(Profile::instance()->SessionsAmount(), 2);
  EXPECT_EQ(AppSessionContext::AmountOfSessions(), 2);
  EXPECT_TRUE(Sent("SESSION_AMOUNT_1"));
  EXPECT_TRUE(Sent("SESSION_AMOUNT_2"));
  EXPECT_TRUE(StepUntil([] { return AppSessionContext::counting(); }, 180))
      << "the active-time counter starts a second after start-up";
}

TEST_F(ServiceLinksInGame, AHintIsSentWithTheLevelItWasUsedIn) {
  Start();
  ASSERT_TRUE(ReachLevel());
  auto* flow = GameFlow_Template::i();
  flow->GoToGame_Internal(7, true, 0, 0, false);
  ASSERT_TRUE(StepUntil([flow] {
    return flow->CurrentSession && flow->CurrentSession->Parameters().ID == 7 && GameController::i() &&
           GameController::Initialized;
  }));
  flow->CurrentSession->GiveHint("Hint");
  EXPECT_TRUE(StepUntil([this] { return Sent("Hint_07"); }));
  EXPECT_FALSE(Sent("Hint_00"));
}

TEST_F(ServiceLinksInGame, TheReviewPromptShownIsSentWithTheTriesSoFar) {
  Start();
  ASSERT_TRUE(ReachLevel());
  Profile::instance()->rateTrys = 2;
  InAppRateManager::OnReview.Invoke(false);
  InAppRateManager::OnReview.Invoke(true);
  EXPECT_TRUE(StepUntil([this] { return Sent("Rate_Show_02"); }));
  auto names = EventNames();
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("Rate_Show_", 0) == 0; }),
            1)
      << "a prompt not shown sends nothing";
}

TEST_F(ServiceLinksInGame, TheLoadingScreenWaitsForTheTimeCheck) {
  Start();
  ASSERT_TRUE(ReachLevel());
  int answersDuringWait = 0;
  TimeSystem::OnAutoOnlineUpdate.Add([&answersDuringWait](const TimeState&, TimeType, bool) {
    if (LoadingScreenManager::WaitingOthers) ++answersDuringWait;
  });
  ASSERT_TRUE(GameFlow_Template::i()->ChangeScene("Menu", LoadingMode::LoadingScreen));
  ASSERT_TRUE(StepUntil([this] { return engine->activeScene() && engine->activeScene()->name() == "Menu"; }));
  ASSERT_TRUE(StepUntil([] { return !LoadingScreenManager::isActive; }));
  EXPECT_EQ(answersDuringWait, 1);
  EXPECT_FALSE(TimeSystem::hooks.isInLevelScene()) << "the menu is not the level scene";
}

// What the services read of the running game, once a level is in play.
TEST_F(ServiceLinksInGame, ServicesReadTheRunningGame) {
  Start();
  ASSERT_TRUE(ReachLevel());
  auto& hooks = Analytics_Template::hooks;
  const struct {
    const char* name;
    std::function<bool()> holds;
  } cases[] = {
      {"analytics language is the selected language", [] { return Analytics_Template::lang() == "EN"; }},
      {"analytics counters are the profile's",
       [&hooks] { return hooks.countDictionary && hooks.countDictionary() == &Profile::instance()->AnalyticsCount(); }},
      {"the level scene is known to the analytics and the time service",
       [&hooks] { return hooks.isLevelScene && hooks.isLevelScene("Game") && TimeSystem::hooks.isInLevelScene(); }},
      {"the level in play is the session's",
       [&hooks] { return hooks.currentLevelId && hooks.currentLevelId() == 1; }},
      {"help prices are the currency's",
       [&hooks] {
         return hooks.cost && hooks.cost("Rocket") > 0 && hooks.cost("Rocket") == CurrencyManager_Template::i()->GetCost("Rocket");
       }},
      {"the version label shows the game's version",
       [] {
         auto* label = eng::GameObject::Create("Version");
         auto* text = label->AddComponent<eng::Text>();
         label->AddComponent<VersionCode>();
         const std::string& version = GameFlow_Template::gameBehaviour->Version;
         return !version.empty() && text->text() == "v " + version;
       }},
      {"the debug report holds the profile and the session",
       [] {
         auto rows = DevConsoleExtraReport::extractExtras();
         return rows.size() == 2 && rows[0][2].rfind("{\"Save_Time_Binary\"", 0) == 0 &&
                rows[1][2].rfind("{\"Save_Time_Binary\"", 0) == 0;
       }},
      {"the loading screen's initial ad skips the level's entry animation",
       [] {
         GameController::SkipEnterAnim = false;
         if (LoadingScreenManager::SkipEnterAnim) LoadingScreenManager::SkipEnterAnim();
         const bool skipped = GameController::SkipEnterAnim;
         GameController::SkipEnterAnim = false;
         return skipped;
       }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds()) << c.name;
}

// Closing the window is leaving the game: the time away for the win streak counts from the close,
// and the reminders are scheduled as when the game goes to the background.
TEST_F(ServiceLinksInGame, AWindowClosedAfterALongPlayKeepsTheStreakAtAStartAnHourLater) {
  const eng::DateTime first(2024, 6, 1, 8, 0, 0, eng::DateTimeKind::Utc);
  const eng::TimeSpan zone(-3, 0, 0);
  Start();
  auto clock = eng::Clock::UseFake(first, zone);
  ASSERT_TRUE(ReachLevel());
  Profile::instance()->_Current_Streak = 2;
  Profile::instance()->_Last_Streak = 1;
  clock->Advance(eng::TimeSpan(23, 30, 0));  // a long session, longer than the streak allows away
  engine->Step(1.0 / 60);
  engine->NotifyQuit();  // the window is closed
  ASSERT_TRUE(Profile::instance()->Streak_AppLostFocus());
  EXPECT_EQ(Profile::instance()->Streak_AppLostFocus()->OfflineTime, eng::DateTime::Now()) << "the close is the leaving";
  EXPECT_FALSE(Profile::instance()->ScheduledNotificationIDs.empty()) << "the reminders are scheduled";

  Start();
  eng::Clock::UseFake(first + eng::TimeSpan(24, 30, 0), zone);
  ASSERT_TRUE(StepUntil([] { return TolvanController::AllTolvansFinished(); }));
  EXPECT_EQ(Profile::instance()->_Current_Streak, 2);
  EXPECT_EQ(Profile::instance()->_Last_Streak, 1);
}

}  // namespace
