/*
 * Holds the one audio backend with the global pause flag and volume, and routes the static Audio
 * calls to them. The state is created on first use with a headless backend, and SetBackend swaps
 * null for a headless one, so Backend() can dereference without a check.
 */
#include "engine/audio/audio.h"

#include "engine/core/reset.h"

namespace eng {

std::unique_ptr<AudioBackend> MakeMixerBackend();  // audio_mixer.cpp
void NotifyAudioVolume();                          // audio_source.cpp

namespace {

struct State {
  std::unique_ptr<AudioBackend> backend = std::make_unique<HeadlessAudio>();
  bool paused = false;
  float volume = 1;
};

State& S() {
  static State s;
  // A static initialiser, so the reset hook is registered once, on the first call.
  static bool reset = OnReset([] {
    // Each engine starts silent and unpaused; an open device stays open.
    s.backend->StopAll();
    s.backend->PauseAll(false);
    s.paused = false;
    s.volume = 1;
  });
  (void)reset;
  return s;
}

}  // namespace

int HeadlessAudio::Start(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) {
  started_.push_back({clip ? clip->name() : std::string(), volume, pitch, loop});
  // Ids start at 1, as 0 means that a voice could not start.
  return next_++;
}

AudioBackend& Audio::Backend() { return *S().backend; }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  State& s = S();
  // Stops the old backend's voices before it is destroyed.
  s.backend->StopAll();
  s.backend = backend ? std::move(backend) : std::make_unique<HeadlessAudio>();
}

bool Audio::OpenMixer() {
  auto mixer = MakeMixerBackend();
  // Returns before touching the state, so a failed open keeps the current backend.
  if (!mixer) return false;
  SetBackend(std::move(mixer));
  return true;
}

void Audio::CloseMixer() { SetBackend(std::make_unique<HeadlessAudio>()); }

void Audio::SetPaused(bool paused) {
  State& s = S();
  s.paused = paused;
  s.backend->PauseAll(paused);
}

bool Audio::paused() { return S().paused; }

float Audio::volume() { return S().volume; }

void Audio::SetVolume(float v) {
  S().volume = v < 0 ? 0 : (v > 1 ? 1 : v);
  NotifyAudioVolume();
}

}  // namespace eng
