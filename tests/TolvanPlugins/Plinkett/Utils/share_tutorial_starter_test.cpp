// The share tutorial's starter: once, 3 s after its first frame, only for a player who has not seen
// the tutorial, never over another tutorial, and the tutorial is recorded as seen when it closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TolvanPlugins/BasicTools/Tutorial/Tutorial.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Utils/testTut.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

// A tutorial part that enters and leaves at once.
class InstantPart : public TutorialComponent {
 public:
  void StartComponent(Tutorial*, TutorialCallback report) override { report(); }
  void EndComponent(TutorialCallback report) override { report(); }
  float AnimTime() const override { return 0; }
  float AnimationDelay() const override { return 0; }
};

struct StarterCase {
  const char* name;
  bool seenBefore = false;     // the profile already lists "ShareTutorial"
  bool registered = true;      // a "ShareTutorial" is in the scene
  bool selfRecording = true;   // its AutoMarkCompleted
  bool otherShowing = false;   // another tutorial is up when the wait ends
  bool starts = true;
};

class ShareTutorialStarter : public ::testing::TestWithParam<StarterCase> {
 protected:
  ShareTutorialStarter() {
    eng::Log::SetConsole(false);
    auto* shared = eng::GameObject::Create("Shared");
    flow = shared->AddComponent<GameFlow>();
    GameFlow_Template::_instance.Reset(flow);
    flow->SetProfile(std::make_shared<Profile>());
  }
  ~ShareTutorialStarter() override { eng::Log::SetConsole(true); }

  Tutorial* MakeTutorial(const std::string& alias, bool autoMark) {
    eng::ConstructionScope construction;
    auto* g = eng::GameObject::Create(alias);
    auto* tut = g->AddComponent<Tutorial>();
    tut->Alias = alias;
    tut->AutoMarkCompleted = autoMark;
    tut->MainPanel = eng::GameObject::Create("Panel", g->transform());
    tut->Components.push_back(tut->MainPanel->AddComponent<InstantPart>());
    return tut;
  }
  void Seconds(double s) {
    for (int k = 0; k < static_cast<int>(s * 60 + 0.5); ++k) engine.Step(1.0 / 60);
  }
  bool Seen() const { return flow->Profile()->IsTutorialCompleted("ShareTutorial"); }

  eng::Engine engine;
  GameFlow* flow = nullptr;
};

TEST_P(ShareTutorialStarter, StartsOnceAfterThreeSecondsAndRecordsItWhenClosed) {
  const StarterCase& c = GetParam();
  if (c.seenBefore) flow->Profile()->CompleteTutorial("ShareTutorial");
  Tutorial* share = c.registered ? MakeTutorial("ShareTutorial", c.selfRecording) : nullptr;
  if (c.otherShowing) MakeTutorial("Other", true)->StartTutorial(nullptr, nullptr);
  eng::GameObject::Create("Starter")->AddComponent<testTut>();

  Seconds(2.9);
  if (share) {
    EXPECT_FALSE(share->isActive()) << "not before the wait is over";
  }
  Seconds(0.2);
  if (!share) return;  // nothing to start; the wait ended without harm
  ASSERT_EQ(share->isActive(), c.starts);
  if (!c.starts) {
    Seconds(5);
    EXPECT_FALSE(share->isActive()) << "it does not try again";
    return;
  }
  share->FinishTutorial(nullptr);
  Seconds(0.1);
  EXPECT_FALSE(share->isActive());
  EXPECT_TRUE(Seen()) << "the tutorial is recorded as seen when it closes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShareTutorialStarter,
    ::testing::Values(StarterCase{.name = "ANewPlayerSeesIt"},
                      StarterCase{.name = "ATutorialThatDoesNotRecordItselfIsRecorded", .selfRecording = false},
                      StarterCase{.name = "APlayerWhoSawItDoesNot", .seenBefore = true, .starts = false},
                      StarterCase{.name = "NotOverAnotherTutorial", .otherShowing = true, .starts = false},
                      StarterCase{.name = "NoShareTutorialInTheScene", .registered = false, .starts = false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
