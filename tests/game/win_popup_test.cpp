// The win pop-up as the level scene builds it: its timings, one closed event whichever way it
// continues, the back key continuing like the button, and the experience cue.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/UI/PopUpWin.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "game/level_scene.h"

namespace {

class WinPopUpTest : public ::testing::Test {
 protected:
  WinPopUpTest() {
    eng::Log::SetConsole(false);
    auto* root = game::BuildPopUpWin();
    win = root->GetComponent<PopUpWin>();
    root->SetActive(false);
    GEvent_PopUpWin_Closed::RegisterListener({this, [this](GEvent_PopUpWin_Closed&) { ++closed; }});
    GEvent_PopUpWin_ParticleFinish::RegisterListener({&closed, [this](GEvent_PopUpWin_ParticleFinish&) { ++exp; }});
    PopUpWin::PlaySound = [this](const std::string& alias) { sounds.push_back(alias); };
  }
  // Opens it as the registry does.
  void Open() {
    win->gameObject()->SetActive(true);
    win->InitializePopUp();
  }
  void StepSeconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine.Step(1.0 / 60);
  }
  bool IsOpen() const { return win->gameObject()->activeSelf(); }

  eng::Engine engine;
  PopUpWin* win = nullptr;
  int closed = 0;
  int exp = 0;
  std::vector<std::string> sounds;
};

TEST_F(WinPopUpTest, ContinuesByItselfAfterFourSecondsOnce) {
  Open();
  StepSeconds(0.3);
  win->ContinueLevelClicked();
  EXPECT_EQ(closed, 0) << "the continue control does nothing during the first 0.4 s";
  StepSeconds(0.2);
  EXPECT_TRUE(win->Clickable());
  EXPECT_EQ(sounds, std::vector<std::string>{"WinGame"});
  StepSeconds(1.1);
  EXPECT_EQ(exp, 1) << "the experience cue comes at 1.5 s";
  StepSeconds(2.3);
  EXPECT_EQ(closed, 0);
  StepSeconds(0.2);
  EXPECT_EQ(closed, 1);
  StepSeconds(0.6);
  EXPECT_FALSE(IsOpen()) << "faded out and closed";
  EXPECT_EQ(closed, 1);
}

TEST_F(WinPopUpTest, AClickContinuesAndTheTimerThenDoesNothing) {
  Open();
  StepSeconds(1.0);
  win->ContinueLevelClicked();
  win->ContinueLevelClicked();
  EXPECT_EQ(closed, 1);
  StepSeconds(5);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(IsOpen());
}

TEST_F(WinPopUpTest, TheBackKeyContinuesLikeTheButton) {
  Open();
  StepSeconds(1.0);
  EXPECT_TRUE(win->AndroidBackClosable);
  win->ClosePopUp();
  EXPECT_EQ(closed, 1) << "a close by the back key still lets the level end go on";
  StepSeconds(1.0);
  EXPECT_FALSE(IsOpen());
}

TEST_F(WinPopUpTest, WithTheStreakItShowsLongerAndAdvancesTheStreak) {
  LevelNeighbours::Unlock_Streak = [] { return true; };
  int advanced = 0;
  LevelNeighbours::SetStreak = [&advanced](int amount) { advanced = amount; };
  if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
  (*RemoteConfigManager_Template::Predictions_Replacemens)["PROGLVL_STREAK_POPUP"] = 3;
  GameController::LastIDLevel = 4;
  EXPECT_TRUE(PopUpWin::isStreak());
  Open();
  EXPECT_EQ(advanced, -1);
  StepSeconds(4.5);
  EXPECT_EQ(closed, 0);
  StepSeconds(1.2);
  EXPECT_EQ(closed, 1);
  GameController::LastIDLevel = 3;
  EXPECT_FALSE(PopUpWin::isStreak()) << "only past the streak level";
}

}  // namespace
