// The capture mode end to end, headless: the level comes into play with the capture's sound (master
// volumes at 1 and the music playing), and a finger path pressed, slid and released over the wheel's
// tiles takes the letters in order and submits the word.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/GameController_VideoPlayer.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/SingleLetter_VideoPlayer.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "app/autoplay.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/net/http.h"

namespace {

// The engine is a member, so a test gets a new one, while input and log settings go through static
// calls and outlive it; TearDown puts them back.
class VideoCaptureGame : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetConsole(false);
    // The process id keeps test processes running side by side out of one another's folder. A
    // leftover folder of the same name is removed first, so the game finds no saved data in it.
    dir = std::filesystem::temp_directory_path() / ("wordgame-video-capture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    eng::Input::ReleaseAll();
    std::filesystem::remove_all(dir);
    eng::Log::SetConsole(true);
  }
  void Frame() { engine.Step(1.0 / 60); }
  static eng::Vec2 At(const SingleLetter* tile) {
    const eng::Vec3 p = tile->transform()->position();  // overlay canvas: world units are screen pixels
    return {p.x, p.y};
  }
  // Moves in eight equal steps with a frame after each, so the pointer passes over the tiles
  // instead of jumping: from x 100 to x 180 it stops at 110, 120 and so on up to 180. It starts
  // from the current pointer position, so calls chain from tile to tile.
  void SlideTo(eng::Vec2 to) {
    const eng::Vec3 from = eng::Input::mousePosition();
    for (int k = 1; k <= 8; ++k) {
      const float t = static_cast<float>(k) / 8;
      eng::Input::FeedMouseMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      Frame();
    }
  }
  // The tiles of the word's letters in order, each tile once.
  std::vector<SingleLetter*> Path(const std::string& word) const {
    auto* wheel = eng::FindObjectOfType<LetterControlManager>();
    std::vector<SingleLetter*> path;
    if (!wheel) return path;
    std::vector<bool> used(wheel->usedLetters.size(), false);
    // Takes the first unused tile bearing the letter, so a double letter gets two different tiles.
    // A letter with no free tile is skipped, which leaves the path shorter than the word; the test
    // compares the two lengths to notice it.
    for (const auto& letter : eng::utf8::Letters(eng::utf8::ToLower(word))) {
      for (size_t k = 0; k < wheel->usedLetters.size(); ++k) {
        if (used[k] || eng::utf8::ToLower(wheel->usedLetters[k]->myChar) != letter) continue;
        used[k] = true;
        path.push_back(wheel->usedLetters[k]);
        break;
      }
    }
    return path;
  }

  std::filesystem::path dir;
  eng::Engine engine;
};

TEST_F(VideoCaptureGame, TheLevelPlaysWithTheCapturesSoundAndAFingerPathSubmitsItsWord) {
  app::Options options;
  options.headless = true;
  options.video_capture = true;
  options.data_dir = dir.string();
  options.seed = 3;
  eng::net::HttpClient::SetNetworkOff(true);  // the run must not depend on this machine's network
  app::SetUpGame(engine, options);
  // At most 3600 frames, one minute of game time. A dialog whose buttons are not active yet is
  // left alone and looked at again on the next frame.
  for (int frames = 0; frames < 60 * 60 && !app::ReadyForInput(); ++frames) {
    for (auto* dialog : eng::FindObjectsOfType<PopUpObject>())
      if (dialog->InUse() && dialog->ButtonsActive) dialog->ButtonYes();
    Frame();
  }
  ASSERT_TRUE(app::ReadyForInput()) << "the level did not come into play";
  ASSERT_NE(dynamic_cast<GameController_VideoPlayer*>(GameController::i()), nullptr);

  SoundSystem* sound = SoundSystem::i();
  ASSERT_NE(sound, nullptr);
  EXPECT_FLOAT_EQ(sound->MasterMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(sound->MasterSoundVolume(), 1.0f);
  EXPECT_TRUE(sound->IsPlayingMusic("music"));

  auto session = GameFlow_Template::i()->CurrentSession;
  ASSERT_NE(session, nullptr);
  const std::string word = session->Words().front()._originalWord;
  const std::vector<SingleLetter*> path = Path(word);
  ASSERT_EQ(path.size(), eng::utf8::Letters(word).size()) << word;
  for (auto* tile : path) EXPECT_NE(dynamic_cast<SingleLetter_VideoPlayer*>(tile), nullptr) << "a capture tile";

  std::vector<std::string> taken;
  std::vector<std::string> submitted;
  // A local struct cannot use the test's local variables, hence the pointers. Up joins the letters
  // while the event is delivered, so one release gives one string.
  struct Recorder {
    std::vector<std::string>* taken;
    std::vector<std::string>* submitted;
    void Set(GEvent_Letter_OnLetterSet& e) { taken->push_back(e.LetterSet->myChar); }
    void Up(GEvent_Letter_OnUp& e) {
      std::string w;
      for (auto* l : e.clickedLetters) w += l->myChar;
      submitted->push_back(w);
    }
  } recorder{&taken, &submitted};
  // Registered before the press, since the first letter is expected in `taken` too.
  GEvent_Letter_OnLetterSet::RegisterListener({&recorder, &Recorder::Set});
  GEvent_Letter_OnUp::RegisterListener({&recorder, &Recorder::Up});

  eng::Input::FeedMouseMove(At(path.front()));
  eng::Input::FeedMouseButton(0, true, At(path.front()));
  Frame();
  // The press stands for the first tile, so the slide begins at the second: a word of four letters
  // takes 3 x 8 = 24 frames.
  for (size_t k = 1; k < path.size(); ++k) SlideTo(At(path[k]));
  const eng::Vec3 end = eng::Input::mousePosition();
  eng::Input::FeedMouseButton(0, false, {end.x, end.y});
  for (int i = 0; i < 10; ++i) Frame();
  // The recorder lives on the stack, so both listeners must go before the test returns; an ASSERT
  // placed between registering and here could skip this.
  GEvent_Letter_OnLetterSet::UnregisterListener({&recorder, &Recorder::Set});
  GEvent_Letter_OnUp::UnregisterListener({&recorder, &Recorder::Up});

  std::vector<std::string> expected;
  std::string joined;
  for (auto* tile : path) expected.push_back(tile->myChar), joined += tile->myChar;
  EXPECT_EQ(taken, expected) << "the letters in the order of the path";
  EXPECT_EQ(submitted, (std::vector<std::string>{joined}));
  EXPECT_TRUE(session->Words().front().IsCompleted()) << word << " was not found";
}

}  // namespace
