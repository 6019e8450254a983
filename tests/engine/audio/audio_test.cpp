/*
 * Tests audio playback against a headless backend, and the reading, loading and synthesis of
 * clips. Playback tests start a source, step the engine in frames of 1/8 s and count how many pass
 * until the source falls silent, so durations are checked without a sound device. Clip tests build
 * WAV bytes in memory, change single header fields and see whether the parser accepts or refuses
 * them. The synth test compares generated sounds with the ones stored as resources.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

// Silence is enough here, because the playback tests depend on a clip's length and not on its
// content.
std::shared_ptr<eng::AudioClip> Clip(float seconds) { return eng::AudioClip::Silent("tone", seconds, 8000); }

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    auto backend = std::make_unique<eng::HeadlessAudio>();
    // The raw pointer has to be taken before the move, which leaves backend empty; the tests use
    // it to inspect what was started.
    headless = backend.get();
    eng::Audio::SetBackend(std::move(backend));
    // Holds back Awake until the constructor ends, so that playOnAwake is already false when the
    // source wakes.
    eng::ConstructionScope scope;
    source = eng::GameObject::Create("channel")->AddComponent<eng::AudioSource>();
    source->playOnAwake = false;
  }
  // The backend is global state and would outlast the test. This body runs before the members are
  // destroyed, so it is removed while engine and source still exist.
  ~AudioSourceTest() override { eng::Audio::SetBackend(nullptr); }
  // Frames until the source stops (at most `limit`).
  int FramesUntilSilent(int limit = 100) {
    // Counts from 1, so the result is the number of steps taken when the source was first found
    // silent; -1 means it was still playing after limit steps.
    for (int i = 1; i <= limit; ++i) {
      engine.Step(0.125);
      if (!source->isPlaying()) return i;
    }
    return -1;
  }
  eng::Engine engine;
  eng::HeadlessAudio* headless;
  eng::AudioSource* source;
};

TEST_F(AudioSourceTest, PlayingLastsTheClipLengthOnTheRealClockAtItsPitch) {
  struct Case {
    float length, pitch, timeScale;
    int frames;
  };
  // Frames of 1/8 s after the start frame; the game's time scale does not matter.
  const Case cases[] = {{1.0f, 1, 1, 8}, {1.0f, 2, 1, 4}, {1.0f, 0.5f, 1, 16}, {1.0f, 1, 0, 8}, {0.3f, 1, 1, 3}};
  // A clip lasts length / pitch seconds, rounded up to whole frames: 1 s at pitch 2 is 0.5 s or 4
  // frames, and 0.3 s is 2.4 frames, which ends on the third.
  for (const Case& c : cases) {
    engine.SetTimeScale(c.timeScale);
    source->clip = Clip(c.length);
    source->SetPitch(c.pitch);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(FramesUntilSilent(), c.frames) << "length " << c.length << " pitch " << c.pitch;
  }
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipLoopsNeverEndAndStopEndsAll) {
  source->clip = Clip(0.25f);
  source->loop = true;
  source->Play();
  source->PlayOneShot(Clip(0.5f), 0.5f);
  // These 2.5 s outlast the one-shot and take the 0.25 s clip round ten times; the position must
  // still stay inside the clip.
  for (int i = 0; i < 20; ++i) engine.Step(0.125);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_LT(source->time(), 0.25f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  source->loop = false;
  source->clip = nullptr;
  source->Play();  // nothing to play
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(Clip(0.25f));
  EXPECT_TRUE(source->isPlaying());  // a one-shot alone keeps the channel busy
  EXPECT_EQ(source->time(), 0);      // but gives no position
  EXPECT_EQ(FramesUntilSilent(), 2);
}

TEST_F(AudioSourceTest, VolumesReachTheBackendAndPauseHoldsTheClock) {
  source->clip = Clip(0.5f);
  // Volume is clamped to 1 at the top.
  source->SetVolume(1.7f);
  EXPECT_EQ(source->volume(), 1);
  source->SetVolume(0.5f);
  eng::Audio::SetVolume(0.5f);
  source->PlayOneShot(source->clip, 0.5f);
  ASSERT_EQ(headless->started().size(), 1u);
  // Source volume, global volume and the one-shot's own scale multiply: 0.5 * 0.5 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(headless->started()[0].volume, 0.125f);

  eng::Audio::SetPaused(true);
  // 1.25 s pass while paused, more than the 0.5 s clip, yet afterwards its full length of 4 frames
  // is still to come.
  for (int i = 0; i < 10; ++i) engine.Step(0.125);
  EXPECT_TRUE(source->isPlaying());
  eng::Audio::SetPaused(false);
  EXPECT_EQ(FramesUntilSilent(), 4);
}

TEST_F(AudioSourceTest, DisablingTheObjectStopsTheSource) {
  source->clip = Clip(1);
  source->Play();
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioClipTest, WavRoundTripAndOtherSampleFormats) {
  std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5, 6, 7};
  auto bytes = eng::EncodeWav(samples, 22050, 2);
  auto clip = eng::AudioClip::FromWav(bytes, "x");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 2);
  // Eight interleaved values over two channels make four samples per channel; data() stays
  // interleaved, so index 1 is the second channel's first value.
  EXPECT_EQ(clip->samples(), 4);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_FLOAT_EQ(clip->length(), 4.0f / 22050);
  EXPECT_EQ(clip->data()[1], 1000);

  // 8-bit mono: 128 is silence, 255 nearly full scale.
  auto eight = eng::EncodeWav({}, 8000, 1);
  eight[34] = 8;          // bits per sample
  eight[32] = 1;          // block align
  eight[28] = 0x40, eight[29] = 0x1F;  // byte rate 8000
  eight.push_back(128);
  eight.push_back(255);
  eight[40] = 2;          // data size
  auto c8 = eng::AudioClip::FromWav(eight, "eight");
  ASSERT_TRUE(c8);
  EXPECT_EQ(c8->data()[0], 0);
  EXPECT_GT(c8->data()[1], 32000);
}

TEST(AudioClipTest, BrokenFilesAreRefusedWithAReason) {
  auto good = eng::EncodeWav(std::vector<int16_t>(100, 1), 22050, 1);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {{"empty", {}}, {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}}};
  auto noData = good;
  // The last 8 of the 44 header bytes are the data chunk's id and size, so 36 bytes end right
  // after the format chunk.
  noData.resize(44 - 8);  // the data chunk header is cut off
  cases.push_back({"no data chunk", noData});
  auto adpcm = good;
  adpcm[20] = 2;  // ADPCM
  cases.push_back({"compressed", adpcm});
  auto hugeChunk = good;
  // Little-endian 0x7FFFFFFF, a chunk size of about 2 GB in a file of 244 bytes; the parser must
  // check it against the bytes it has.
  hugeChunk[16] = 0xFF, hugeChunk[17] = 0xFF, hugeChunk[18] = 0xFF, hugeChunk[19] = 0x7F;
  cases.push_back({"format chunk larger than the file", hugeChunk});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(eng::AudioClip::FromWav(c.bytes, "bad", &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // A truncated data chunk keeps the samples that are there.
  auto cut = good;
  // 100 samples take 200 bytes; without the last 50 there are 150 left, which is 75 samples,
  // although the header still announces 200 bytes.
  cut.resize(cut.size() - 50);
  auto clip = eng::AudioClip::FromWav(cut, "cut");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 75);
}

TEST(AudioClipTest, MissingSoundsAreLoggedAndNull) {
  eng::Engine engine;
  eng::LogCapture log;
  EXPECT_FALSE(eng::AudioClip::Load("NoSuchSound"));
  EXPECT_TRUE(log.Contains("NoSuchSound", eng::LogLevel::Warning));
}

TEST(SynthTest, EveryAliasSoundIsShippedAndAudible) {
  eng::Engine engine;
  for (const std::string& name : eng::synth::SoundNames()) {
    auto made = eng::synth::Synthesize(name, 22050);
    ASSERT_FALSE(made.empty()) << name;
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in int16_t.
    for (int16_t s : made) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000) << name << " is nearly silent";
    auto shipped = eng::AudioClip::Load(name);
    ASSERT_TRUE(shipped) << name << ": run tools/sfx to write resources/sounds";
    // Synthesized samples divided by the rate give seconds; the 0.01 s tolerance is about 220
    // samples at 22050 Hz.
    EXPECT_NEAR(shipped->length(), made.size() / 22050.0f, 0.01f) << name;
  }
  EXPECT_TRUE(eng::synth::Recipe("NoSuchSound").empty());
}

}  // namespace
