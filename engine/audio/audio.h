#pragma once
// Where sound goes: an audio backend plays voices (one clip each). The headless backend plays
// nothing (tests, tools, headless runs); the SDL_mixer backend plays through the sound device.
// Timing never comes from the backend: sources follow their clip lengths on the engine's clock, so
// what the game sees is the same with either backend.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Starts a voice; returns its id (0 when it could not start).
  virtual int Start(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void Pause(int voice, bool paused) = 0;
  virtual void StopAll() = 0;
  virtual void PauseAll(bool paused) = 0;
};

// Plays nothing; remembers what it was asked to start (tests read it).
class HeadlessAudio final : public AudioBackend {
 public:
  struct Started {
    std::string clip;
    float volume, pitch;
    bool loop;
  };
  const char* name() const override { return "headless"; }
  int Start(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) override;
  void Stop(int) override {}
  void SetVolume(int, float) override {}
  void Pause(int, bool) override {}
  void StopAll() override {}
  void PauseAll(bool) override {}
  const std::vector<Started>& started() const { return started_; }

 private:
  std::vector<Started> started_;
  int next_ = 1;
};

class Audio {
 public:
  static AudioBackend& Backend();
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  // Opens the sound device through SDL_mixer and makes it the backend. False (logged) when there is
  // no device; the headless backend then stays.
  static bool OpenMixer();
  // Back to the headless backend (closes the device).
  static void CloseMixer();
  // Application pause: every source's clock stands still and the device is silent.
  static void SetPaused(bool paused);
  static bool paused();
  // The global listener volume (0..1), applied to every voice.
  static float volume();
  static void SetVolume(float v);
};

}  // namespace eng
