// Fades of canvases and pop-ups on the game clock: the canvas-group path, the wait before a fade,
// the fake cover and the objects behind it, the graphic disabler, and a newer fade superseding a
// running one.
#include <gtest/gtest.h>

#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/Plinkett/Utils/FadePopUp.h"
#include "TolvanPlugins/Plinkett/Utils/FakeFade/FakeFadeCanvas.h"
#include "TolvanPlugins/Plinkett/Utils/FakeFade/FakeFadePopUp.h"
#include "TolvanPlugins/Plinkett/Utils/GraphicDisabler.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr double kDt = 0.125;

class Fades : public ::testing::Test {
 public:
  Fades() {
    eng::Log::SetConsole(false);
    eng::ConstructionScope build;
    auto* root = eng::GameObject::Create("Canvas");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>();
    group = root->AddComponent<eng::CanvasGroup>();
    fade = root->AddComponent<FadeCanvas>();
    fade->myCG.Reset(group);
    auto* hidden = eng::GameObject::Create("Disabled", root->transform());
    hidden->AddComponent<eng::RectTransform>();
    disabler = hidden->AddComponent<GraphicDisabler>();
    graphic = hidden->AddComponent<eng::Image>();
    fade->disabler.Reset(disabler);

    auto* fakeRoot = eng::GameObject::Create("FakeFade");
    fakeRoot->AddComponent<eng::RectTransform>();
    fakeRoot->AddComponent<eng::Canvas>();
    fake = fakeRoot->AddComponent<FakeFadeCanvas>();
    fake->isSingleton = true;
    auto* cover = eng::GameObject::Create("Cover", fakeRoot->transform());
    cover->AddComponent<eng::RectTransform>();
    auto* coverImage = cover->AddComponent<eng::RawImage>();
    coverImage->SetColor({0, 0, 0, 0});
    fake->FakeBackground.Reset(coverImage);
    behind = eng::GameObject::Create("Behind");
    fake->objetsToDisable.emplace({eng::Ref<eng::GameObject>(behind)});
  }
  // A frame has run: fades start as they would from a frame's update, with its frame time.
  void SetUp() override { engine.Step(kDt); }
  void Run(double seconds) {
    for (int k = 0; k < static_cast<int>(seconds / kDt + 0.5); ++k) engine.Step(kDt);
  }

  eng::Engine engine;
  eng::CanvasGroup* group = nullptr;
  FadeCanvas* fade = nullptr;
  GraphicDisabler* disabler = nullptr;
  eng::Image* graphic = nullptr;
  FakeFadeCanvas* fake = nullptr;
  eng::GameObject* behind = nullptr;
};

TEST_F(Fades, FadeOutFallsLinearlyOnTheGameClockAndKeepsTheGraphicsOn) {
  graphic->SetEnabled(false);
  int after = 0;
  fade->FadeTo(1, 0, 0.5f, [&] { ++after; });
  EXPECT_TRUE(graphic->enabled());
  Run(0.25);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-5);
  engine.SetTimeScale(0);  // a dialog stops time: the fade stands still
  Run(1);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-5);
  EXPECT_EQ(after, 0);
  engine.SetTimeScale(1);
  Run(0.375);
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(graphic->enabled());
}

TEST_F(Fades, LevelStartWaitsThenFadesInAndSwitchesTheGraphicsOff) {
  group->SetAlpha(0);
  graphic->SetEnabled(false);
  bool done = false;
  fade->WaitAndFadeTo(0, 1, 0.5f, 0.5f, [&] { done = true; });
  EXPECT_TRUE(graphic->enabled());
  Run(0.5);
  EXPECT_EQ(group->alpha(), 0);
  Run(0.75);
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_TRUE(done);
  EXPECT_FALSE(graphic->enabled());
}

TEST_F(Fades, ValuesAreClampedAndAZeroFadeEndsInsideTheCall) {
  bool done = false;
  fade->FadeTo(-3, 7, 0, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(group->alpha(), 1);
}

TEST_F(Fades, ANewerFadeSupersedesTheRunningOneWhoseCompletionStillRuns) {
  std::vector<std::string> log;
  fade->FadeTo(1, 0, 1, [&] { log.push_back("out"); });
  Run(0.25);
  fade->FadeTo(0, 1, 0.5f, [&] { log.push_back("in"); });
  EXPECT_EQ(log, std::vector<std::string>{"out"});
  Run(0.25);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-5);  // only the newer fade moves the alpha
  Run(0.5);
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"out", "in"}));
  EXPECT_FALSE(graphic->enabled());
}

TEST_F(Fades, TheFakePathCoversTheSceneAndDrivesTheDisablerLikeTheCanvasPath) {
  fade->UseFakeInstead = true;
  graphic->SetEnabled(false);
  fade->FadeTo(1, 0, 0.5f);
  EXPECT_TRUE(fake->FakeBackground->gameObject()->activeSelf());
  Run(0.5);
  EXPECT_EQ(fake->alpha(), 1);               // fully opaque cover
  EXPECT_FALSE(behind->activeSelf());        // the scene behind it is off
  EXPECT_TRUE(graphic->enabled());           // the canvas is hidden: graphics on
  EXPECT_EQ(group->alpha(), 1);              // the canvas underneath is left alone
  fade->FadeTo(0, 1, 0.5f);
  EXPECT_TRUE(behind->activeSelf());
  Run(0.5);
  EXPECT_EQ(fake->alpha(), 0);
  EXPECT_FALSE(fake->FakeBackground->gameObject()->activeSelf());
  EXPECT_FALSE(graphic->enabled());          // fully shown: graphics off
}

TEST_F(Fades, FakeSetAlphaIsTheComplementOfTheCover) {
  fake->SetAlpha(1);
  EXPECT_EQ(fake->alpha(), 0);
  EXPECT_FALSE(fake->FakeBackground->gameObject()->activeSelf());
  fake->SetAlpha(0);
  EXPECT_EQ(fake->alpha(), 1);
  EXPECT_TRUE(fake->FakeBackground->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(fake->GetAlpha(), 0);
}

TEST_F(Fades, PopUpFadeWaitsOnTheGameClock) {
  auto* go = eng::GameObject::Create("PopUp");
  go->AddComponent<eng::RectTransform>();
  auto* popupGroup = go->AddComponent<eng::CanvasGroup>();
  auto* popupFade = go->AddComponent<FadePopUp>();
  popupFade->myCG.Reset(popupGroup);
  bool done = false;
  popupFade->FadeTo(0, 1, 0.25f, 0.25f, [&] { done = true; });
  Run(0.25);
  EXPECT_EQ(popupGroup->alpha(), 0);
  Run(0.375);
  EXPECT_TRUE(done);
  EXPECT_EQ(popupGroup->alpha(), 1);
}

TEST_F(Fades, FakePopUpFadeRunsAfterTheCanvasCover) {
  auto* go = eng::GameObject::Create("PopUp");
  go->AddComponent<eng::RectTransform>();
  auto* popupGroup = go->AddComponent<eng::CanvasGroup>();
  auto* cover = eng::GameObject::Create("Cover", go->transform());
  cover->AddComponent<eng::RectTransform>();
  auto* coverImage = cover->AddComponent<eng::RawImage>();
  auto* popupFade = go->AddComponent<FakeFadePopUp>();
  popupFade->FakeBackground.Reset(coverImage);
  popupFade->myCG.Reset(popupGroup);
  float ended = -1;
  popupFade->FadeTo(1, 0, 0.25f, true, [&](float a) { ended = a; });
  EXPECT_EQ(popupGroup->alpha(), 0);  // hidden while the canvas cover fades
  Run(0.375);
  EXPECT_EQ(fake->alpha(), 0);        // the canvas cover ran from 1 to 0
  EXPECT_EQ(popupGroup->alpha(), 1);
  Run(0.375);
  EXPECT_EQ(ended, 1);                // the pop-up's cover ended opaque
  EXPECT_TRUE(coverImage->raycastTarget());
}

}  // namespace
