// The splash: its modes, the clip's end and closing animations, the more-games links, and the splash
// canvas that the game flow waits for.
#include <gtest/gtest.h>

#include <cmath>

#include "TolvanPlugins/GameFlow/Canvas_Template.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TolvanSplash/TolvanSplash.h"
#include "TolvanPlugins/TolvanSplash/TolvanSplashInitializer.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/graphic.h"

namespace {

constexpr double kDt = 0.05;

class SplashTest : public ::testing::Test {
 protected:
  SplashTest() {
    eng::Log::SetConsole(false);
    auto clip = std::make_shared<eng::VideoClip>();
    clip->name = "splash1";
    clip->length = 0.5f;
    eng::Resources::Put<eng::VideoClip>("splash1", clip);
    auto* g = eng::GameObject::Create("TolvanSplash");
    image = g->AddComponent<eng::RawImage>();
    player = g->AddComponent<eng::VideoPlayer>();
    player->playOnAwake = false;
    play = g->AddComponent<TolvanSplashVideoPlay>();
    play->videoPlayer = player;
    play->rawImage = image;
    more = g->AddComponent<TolvanSplashMoreGames>();
    more->MoreGamesGO = eng::GameObject::Create("MoreGames", g->transform(), false);
    TolvanSplashMoreGames::OpenURL = [this](const std::string& url) { opened.push_back(url); };
  }
  void SetRecord(const std::string& json) {
    RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)["SPLASH"] = json;
  }
  // Starts the module; the number of frames until it reported ready (-1: not within `max`).
  int StartModule(int max = 200) {
    bool ready = false;
    TolvanSplashInitializer::LoadTolvanSplash([&] { ready = true; });
    for (int i = 0; i < max; ++i) {
      if (ready) return i;
      engine.Step(kDt);
    }
    return ready ? max : -1;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }

  eng::Engine engine;
  eng::RawImage* image = nullptr;
  eng::VideoPlayer* player = nullptr;
  TolvanSplashVideoPlay* play = nullptr;
  TolvanSplashMoreGames* more = nullptr;
  std::vector<std::string> opened;
};

TEST_F(SplashTest, ModeNoneAnUnlistedModeOrNoRecordIsReadyAtOnce) {
  for (const char* record : {R"({"splashMode":0})", R"({"splashMode":3})", R"({"endSplashAnim":{"time":2}})", ""}) {
    RemoteConfigManager::ResetCaches();
    SetRecord(record);
    play->gameObject()->SetActive(true);
    EXPECT_EQ(StartModule(), 0) << record;
    EXPECT_FALSE(play->gameObject()->activeSelf()) << record;
  }
}

TEST_F(SplashTest, TheClipPlaysItsLengthAndClosesWithoutAnimation) {
  SetRecord(R"({"splashMode":1,"endSplashAnim":{"animationType":0,"time":1}})");
  int videoEnded = 0;
  TolvanSplashVideoPlay::VideoEnded.Add([&] { ++videoEnded; });
  const double start = engine.time();
  ASSERT_GE(StartModule(), 0);
  EXPECT_NEAR(engine.time() - start, 0.5, 2 * kDt + 1e-6);
  EXPECT_EQ(videoEnded, 1);
  EXPECT_FALSE(play->gameObject()->activeSelf());
  EXPECT_EQ(image->color().a, 1.0f);
}

TEST_F(SplashTest, AFadeTurnsTheImageBlackThenFadesItOut) {
  SetRecord(R"({"splashMode":1,"endSplashAnim":{"animationType":2,"time":1}})");
  bool ready = false;
  TolvanSplashInitializer::LoadTolvanSplash([&] { ready = true; });
  while (player->isPlaying() || engine.time() < 0.1) engine.Step(kDt);
  Step(11);  // half of the closing time: black, still opaque
  EXPECT_NEAR(image->color().r, 0.0f, 1e-4);
  EXPECT_NEAR(image->color().a, 1.0f, 0.15f);
  EXPECT_FALSE(ready);
  Step(11);
  EXPECT_TRUE(ready);
  EXPECT_NEAR(image->color().a, 0.0f, 1e-4);
}

// Times of the remote record are bounded: a closing animation of 1e30 s (or NaN, read from null)
// must not hold the start-up for good.
struct HugeTimes {
  const char* name;
  const char* record;
};

class SplashTimes : public SplashTest, public ::testing::WithParamInterface<HugeTimes> {};

TEST_P(SplashTimes, StillCloseTheSplash) {
  SetRecord(GetParam().record);
  EXPECT_GE(StartModule(60 * 30), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Remote, SplashTimes,
    ::testing::Values(
        HugeTimes{"FadeOf1e30", R"({"splashMode":1,"endSplashAnim":{"animationType":2,"time":1e30}})"},
        HugeTimes{"MeldingOfNull", R"({"splashMode":1,"endSplashAnim":{"animationType":1,"time":null}})"},
        HugeTimes{"MoreGamesOfHugeTimes",
                  R"({"splashMode":2,"endSplashAnim":{"animationType":2,"time":3e38},"startMoreGamesAnim":{"delay":1e30,"time":1e30}})"}),
    [](const ::testing::TestParamInfo<HugeTimes>& info) { return std::string(info.param.name); });

TEST(SplashRecordTimes, AreKeptWithinTheirBound) {
  TolvanSplashEndAnimationConfig huge;
  huge.time = 1e30f;
  EXPECT_EQ(huge.Time(), TolvanSplashTimes::MaxSeconds);
  TolvanSplashStartMoreGamesAnimConfig odd(std::nanf(""), -4.0f);
  EXPECT_EQ(odd.Delay(), 0.0f);
  EXPECT_EQ(odd.Time(), 0.0f);
  EXPECT_EQ(TolvanSplashStartMoreGamesAnimConfig(4.0f, 0.25f).Delay(), 4.0f);
}

TEST_F(SplashTest, AClipThatCannotBeLoadedSkipsTheSplashWithAnError) {
  bool isError = false;
  std::string error;
  play->StartSplash({}, "no-such-clip", [&](bool e, const std::string& text) {
    isError = e;
    error = text;
  });
  Step(3);
  EXPECT_TRUE(isError);
  EXPECT_EQ(error, "could not load from resources path: isDone=True asset=null");
  EXPECT_FALSE(play->gameObject()->activeSelf());
}

TEST_F(SplashTest, TheMoreGamesLinkFallsBackWhenTheAppIsNotLeft) {
  SetRecord(R"({"splashMode":2,"endSplashAnim":{"animationType":0,"time":1},"startMoreGamesAnim":{"delay":0,"time":0.2},"playStoreLink":"https://a","playStoreBackUpLink":"market://b"})");
  bool ready = false;
  TolvanSplashInitializer::LoadTolvanSplash([&] { ready = true; });
  Step(1);
  EXPECT_TRUE(more->MoreGamesGO->activeSelf());
  more->ClickMoreGames();
  more->ClickMoreGames();  // a second tap within the second is ignored
  EXPECT_EQ(opened, std::vector<std::string>{"https://a"});
  Step(12);  // the clip has ended; the splash waits for the pending link
  EXPECT_FALSE(ready);
  Step(12);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://a", "market://b"}));
  Step(2);
  EXPECT_TRUE(ready);
}

TEST_F(SplashTest, TheFirstLinkWorksWhenTheAppIsPaused) {
  more->ClickMoreGames();
  engine.SetPaused(true);
  engine.SetPaused(false);
  Step(25);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(more->inMoreGames);
}

TEST_F(SplashTest, ACanvasWhoseAnimationNeverReportsItsEndStillLetsStartUpGoOn) {
  auto* g = eng::GameObject::Create("SplashCanvas");
  auto* canvas = g->AddComponent<Canvas_Template>();
  auto* animator = g->AddComponent<eng::Animator>();
  auto controller = std::make_shared<eng::AnimatorController>();
  eng::AnimatorLayer layer;
  eng::AnimatorState open;
  open.name = "Open";
  open.clip.name = "Open";
  open.clip.length = 0.5f;
  layer.states.push_back(open);
  controller->layers.push_back(layer);
  animator->SetController(controller);
  engine.Step(kDt);
  canvas->StartSplashAnimation();
  EXPECT_FALSE(Canvas_Template::AnimationFinished);
  Step(20);
  EXPECT_FALSE(Canvas_Template::AnimationFinished);
  Step(40);
  EXPECT_TRUE(Canvas_Template::AnimationFinished);
}

TEST_F(SplashTest, ACanvasWithoutAnimatorIsFinishedAtOnce) {
  auto* canvas = eng::GameObject::Create("SplashCanvas")->AddComponent<Canvas_Template>();
  canvas->StartSplashAnimation();
  EXPECT_TRUE(Canvas_Template::AnimationFinished);
}

// The address form of SetClip: the player here plays only clips from the resources, so preparing an
// address fails, and says which address; the handlers run once.
TEST_F(SplashTest, AClipFromAnAddressReportsItsFailureOnce) {
  int prepared = 0;
  std::vector<std::string> errors;
  play->SetClip("https://example.com/splash.mp4", [&] { ++prepared; },
                [&](const std::string& e) { errors.push_back(e); });
  EXPECT_EQ(player->source, eng::VideoSource::Url);
  EXPECT_EQ(player->url, "https://example.com/splash.mp4");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Failed retrieving from URL: https://example.com/splash.mp4 Error: ", 0), 0u) << errors[0];
  player->Prepare();
  EXPECT_EQ(errors.size(), 1u) << "the handlers were dropped";
  EXPECT_EQ(prepared, 0);
}

}  // namespace
