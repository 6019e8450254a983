// The capture variant of the level scene: only the fade-in before play, no other check, and a level
// end that stops after finishing the session.
#include <gtest/gtest.h>

#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/GameController_VideoPlayer.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/MusicStarter_VideoPlayer.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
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

// ---- the music starter ----

struct StarterCase {
  const char* name;
  bool music, sound;
};

// A sound manager as the module leaves it, with the player's volumes at one half and the music
// already playing.
class MusicStarter : public ::testing::TestWithParam<StarterCase> {
 protected:
  MusicStarter() {
    eng::Log::SetConsole(false);
    auto backend = std::make_unique<eng::HeadlessAudio>();
    headless = backend.get();
    eng::Audio::SetBackend(std::move(backend));
    auto* object = eng::GameObject::Create("_SoundSystem");
    store = object->AddComponent<SoundStore>();
    manager = object->AddComponent<SoundSystem>();
    auto aliases = std::make_shared<SoundStoreSettings>();
    MusicParity music;
    music.Alias = "music";
    music.SetClip(eng::AudioClip::Silent("theme", 4.0f));
    aliases->Musics.push_back(music);
    store->Initialize(aliases);
    manager->Initialize(std::make_shared<SoundSettings>(), store);
    manager->InitializeVolumes(0.5f, 0.5f);
  }
  ~MusicStarter() override {
    eng::Audio::SetBackend(nullptr);
    eng::Log::SetConsole(true);
  }

  eng::Engine engine;
  eng::HeadlessAudio* headless = nullptr;
  SoundStore* store = nullptr;
  SoundSystem* manager = nullptr;
};

TEST_P(MusicStarter, SetsTheMasterVolumesAndStartsTheMusicAsAsked) {
  const StarterCase& c = GetParam();
  {
    eng::ConstructionScope construction;
    auto* starter = eng::GameObject::Create("MusicStarter")->AddComponent<MusicStarter_VideoPlayer>();
    starter->system = manager;
    starter->store = store;
    starter->music = c.music;
    starter->sound = c.sound;
  }
  engine.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(manager->MasterMusicVolume(), c.music ? 1.0f : 0.0f);
  EXPECT_FLOAT_EQ(manager->MasterSoundVolume(), c.sound ? 1.0f : 0.0f);
  EXPECT_EQ(manager->IsPlayingMusic("music"), c.music);
  if (c.music) {
    ASSERT_FALSE(headless->started().empty());
    EXPECT_EQ(headless->started().back().clip, "theme");
    EXPECT_TRUE(headless->started().back().loop) << "the manager's default loop";
    EXPECT_EQ(manager->sources.size(), 5u) << "the channels are built again, not doubled";
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, MusicStarter,
                         ::testing::Values(StarterCase{"MusicAndSounds", true, true},
                                           StarterCase{"SoundsOnly", false, true},
                                           StarterCase{"MusicOnly", true, false},
                                           StarterCase{"Silent", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gftest
