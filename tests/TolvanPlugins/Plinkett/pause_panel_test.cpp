// The pause panel: it opens when the app loses focus during play, shows the words found, stays shut
// under pop-ups and outside play, and continuing never waits for an ad without end.
#include <gtest/gtest.h>

#include "TolvanPlugins/Plinkett/UI/PausePanel.h"
#include "engine/ui/text.h"
#include "tests/TolvanPlugins/GameFlow/level_scene_fixture.h"

namespace gftest {
namespace {

class PauseWorld : public LevelWorld {
 protected:
  void EnterWithPanel(int level) {
    Enter(level);
    ASSERT_TRUE(StepUntilPlaying());
    auto* root = eng::ui::CreateUIObject("Pause");
    panel = root->AddComponent<PausePanel>();
    panel->MainPausePanel = eng::ui::CreateUIObject("Panel", root->transform());
    panel->MainPausePanel->SetActive(false);
    panel->wordsText = eng::ui::CreateUIObject("Words", root->transform())->AddComponent<eng::Text>();
    panel->OnPause = [this](bool on) { pauses.push_back(on); };
  }
  bool Shown() const { return panel->MainPausePanel->activeSelf(); }

  PausePanel* panel = nullptr;
  std::vector<bool> pauses;
};

TEST_F(PauseWorld, PausesOnFocusLossAndResumesAtOnceWithoutAnAd) {
  EnterWithPanel(1);
  auto s = flow->CurrentSession;
  s->CheckWord(s->Words()[1]._originalWord, flow->Profile(), -1, -1);
  engine.SetFocused(false);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(panel->wordsText->text(), "1/" + std::to_string(s->Words().size()));
  engine.SetFocused(true);
  EXPECT_TRUE(Shown()) << "regaining focus leaves the panel for the player";
  panel->UnPause();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(PauseWorld, StaysShutUnderAPopUpOrWhenTheReturnAdFeatureHandlesIt) {
  EnterWithPanel(1);
  open.insert("SettingsPopUp");
  engine.SetFocused(false);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(panel->outOfApp);
  open.clear();
  engine.SetFocused(true);
  LevelNeighbours::MinimizingTriggersNormalPause = [] { return false; };
  engine.SetFocused(false);
  EXPECT_FALSE(Shown());
}

TEST_F(PauseWorld, AnAdThatNeverClosesIsWaitedOutOnRealTime) {
  EnterWithPanel(2);
  int shows = 0;
  LevelNeighbours::AdCheck_CustomCheck = [&shows](const std::string&, const std::string&, CheckStepParameters) {
    LevelAdCheck r;
    r.Check = true;
    r.VideoIsLoaded = [] { return true; };
    r.VideoShow = [&shows] { ++shows; };
    return r;
  };
  engine.SetFocused(false);
  engine.SetFocused(true);
  panel->UnPause();
  Step(5);
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(Shown()) << "the panel waits while the ad shows";
  Step(static_cast<int>(PausePanel::AdWaitLimit * 60) + 5);
  EXPECT_FALSE(Shown()) << "the wait ends at its limit";

  // An ad that reports its close ends the wait at once.
  engine.SetFocused(false);
  engine.SetFocused(true);
  panel->UnPause();
  Step(5);
  EXPECT_TRUE(Shown());
  LevelNeighbours::FullScreenAdClosed.Invoke();
  Step(2);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace gftest
