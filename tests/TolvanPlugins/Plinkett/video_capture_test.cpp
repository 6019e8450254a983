// The capture variant of the level scene: only the fade-in before play, no other check, and a level
// end that stops after finishing the session.
#include <gtest/gtest.h>

#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/GameController_VideoPlayer.h"
#include "tests/TolvanPlugins/GameFlow/level_scene_fixture.h"

namespace gftest {
namespace {

class VideoCapture : public LevelWorld {};

TEST_F(VideoCapture, StartsAfterTheFadeInWithNoOtherCheck) {
  std::vector<std::string> asked;
  LevelNeighbours::IsAnyCalendarReady = [&asked] { return asked.push_back("calendar"), true; };
  LevelNeighbours::Instant_Gift_Rdy = [&asked] { return asked.push_back("daily"), true; };
  LevelNeighbours::RateCheck = [&asked](GCCheckParameters p) { asked.push_back("rate"), p.Callback(true, p.ID); };
  LevelNeighbours::CheckTutorials = [&asked](GCCheckParameters p) { asked.push_back("tutorial"), p.Callback(true, p.ID); };
  LevelNeighbours::Banner_Show = [&asked](bool) { asked.push_back("banner"); };
  LevelNeighbours::Unlock_Streak = [&asked] { return asked.push_back("streak"), true; };
  LevelNeighbours::NotificationController_Initialized = [&asked] { return asked.push_back("notifications"), true; };
  StartFlow();
  eng::SceneManager::Register("Game", [](eng::Scene&) {
    auto* root = eng::ui::CreateUIObject("GameCanvas");
    root->AddComponent<eng::Canvas>();
    auto* controller = root->AddComponent<GameController_VideoPlayer>();
    controller->fCanvas = root->AddComponent<FadeCanvas>();
    controller->fCanvas->myCG = root->AddComponent<eng::CanvasGroup>();
    controller->PlayerBlocker = eng::ui::CreateUIObject("PlayerBlocker", root->transform());
  });
  flow->GoToGame(2);
  Step(3);
  EXPECT_FALSE(GameController::Initialized);
  ASSERT_TRUE(StepUntilPlaying(120));
  std::vector<std::string> names;
  for (auto& item : *Controller()->InitializeCheckList) names.push_back(item.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Anim", "Game"}));
  EXPECT_TRUE(asked.empty()) << asked.front();
  EXPECT_FLOAT_EQ(Controller()->ContentAlpha(), 1.0f);

  // The level end finishes the session and stops there.
  FindAllWords();
  Step(120);
  EXPECT_TRUE(opened.empty()) << "no win pop-up";
  EXPECT_EQ(flow->Profile()->levelCounter, -1) << "finished once";
  EXPECT_NE(flow->CurrentSession->Parameters().ID, 3) << "no route to the next level";
}

}  // namespace
}  // namespace gftest
