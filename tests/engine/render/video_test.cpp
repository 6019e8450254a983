/*
 * Runs a video player on a camera inside an engine stepped by hand, and checks when playback ends,
 * what is drawn, how failures are reported and how a clip is loaded. The fixture hooks two
 * callbacks that count ends and collect error texts, and the tests read those results. The clip is
 * one second long with a red background over a black camera, so the red channel alone tells video
 * from background.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/render/video_player.h"
#include "engine/screen/camera.h"
#include "engine/screen/screen.h"

namespace {

class VideoTest : public ::testing::Test {
 protected:
  VideoTest() {
    eng::Screen::SetSize(90, 160);
    eng::ConstructionScope scope;
    auto* cam = eng::GameObject::Create("Main Camera");
    camera = cam->AddComponent<eng::Camera>();
    camera->SetBackgroundColor(eng::Color(0, 0, 0));
    player = cam->AddComponent<eng::VideoPlayer>();
    player->playOnAwake = false;
    player->SetRenderMode(eng::VideoRenderMode::CameraNearPlane);
    clip = std::make_shared<eng::VideoClip>();
    clip->length = 1;
    clip->background = eng::Color(1, 0, 0);
    player->clip = clip;
    player->loopPointReached.Add([this](eng::VideoPlayer*) { ++ends; });
    player->errorReceived.Add([this](eng::VideoPlayer*, const std::string& e) { errors.push_back(e); });
  }
  // Declared first, so it exists before the constructor body creates any objects.
  eng::Engine engine;
  eng::Camera* camera;
  eng::VideoPlayer* player;
  std::shared_ptr<eng::VideoClip> clip;
  int ends = 0;
  std::vector<std::string> errors;
};

TEST_F(VideoTest, PlaysItsLengthOnTheRealClockAndTellsTheEnd) {
  engine.SetTimeScale(0);  // a stopped game does not stop the video
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  for (int i = 0; i < 8; ++i) engine.Step(0.125);  // the frame of Play, then 7/8 s
  EXPECT_EQ(ends, 0);
  // 0.125 is exact in binary floating point, so the eight counted steps add up to exactly the
  // clip's length of 1, and this ninth step reaches the end.
  engine.Step(0.125);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());

  player->isLooping = true;
  player->Stop();
  player->Play();
  // One starting step plus 16 x 0.125 = 2 s passes the end twice; ends still holds 1 from the
  // first run, hence 3.
  for (int i = 0; i < 17; ++i) engine.Step(0.125);
  EXPECT_EQ(ends, 3);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoTest, DrawsOverTheCameraWhilePreparedAndFadesWithItsAlpha) {
  player->Play();
  engine.Step(1.0 / 60);
  eng::Texture2D frame = eng::DrawListRenderer::RenderFrame();
  EXPECT_GT(frame.Pixel(5, 5).r, 0.95f);
  // No step follows, so the new alpha has to take effect in the drawing itself.
  player->targetCameraAlpha = 0;
  frame = eng::DrawListRenderer::RenderFrame();
  EXPECT_LT(frame.Pixel(5, 5).r, 0.05f);  // the camera's own black
}

TEST_F(VideoTest, UrlsAndMissingClipsReportAnError) {
  player->source = eng::VideoSource::Url;
  player->url = "https://example.invalid/splash.mp4";
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  player->source = eng::VideoSource::VideoClip;
  player->clip = nullptr;
  player->Play();
  // No step was run after either Play, so both errors must be raised within the call.
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(ends, 0);
}

TEST_F(VideoTest, ClipsLoadFromTheResourcesInALaterFrame) {
  auto dir = std::filesystem::temp_directory_path() / ("wordgame_video_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the load asks for it.
  std::ofstream(dir / "splash1.json") << R"({"name": "splash1", "length": 2.5, "sprite": "coin"})";
  eng::Resources::SetRoot(dir);
  auto request = eng::VideoClip::LoadAsync("splash1");
  EXPECT_FALSE(request->isDone());
  engine.Step(0.1);
  ASSERT_TRUE(request->isDone());
  ASSERT_TRUE(request->asset);
  EXPECT_FLOAT_EQ(request->asset->length, 2.5f);
  EXPECT_EQ(request->asset->sprite, "coin");
  eng::Resources::SetRoot({});
  std::filesystem::remove_all(dir);
}

}  // namespace
