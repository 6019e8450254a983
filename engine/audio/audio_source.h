#pragma once
// An audio channel on an object: plays its clip, or one-shot clips over it, with volume, pitch and
// loop.
//
// Time: a source follows its voices on the engine's real-time clock (unscaled frame time, so the
// game's time scale does not stop sounds), each voice advancing by the frame time times its pitch.
// A voice ends when it has played its clip's length (looping voices never end). isPlaying is true
// while any voice plays: the clip started with Play or a one-shot. A voice starts advancing in the
// frame after the one it was started in, whatever the order of updates, so a clip of length L
// started in frame N has ended in the first frame whose real time since frame N reaches L. Audio::SetPaused holds every
// source. Disabling the source or its object stops it.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"

namespace eng {

class AudioSource : public Behaviour {
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays `clip` when enabled
  std::string outputAudioMixerGroup;  // a label only; there is one mix

  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to [0, 1]
  float pitch() const { return pitch_; }
  void SetPitch(float p);   // clamped to [-3, 3]; a negative pitch plays at its magnitude

  // Plays `clip` from the start (a clip already playing starts over). Without a clip: nothing.
  void Play();
  // Plays a clip once over whatever plays, at volume() * volumeScale; does not change `clip`.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  // Stops every voice.
  void Stop();
  void Pause();
  void UnPause();

  bool isPlaying() const;
  // Seconds into `clip`'s voice (0 when it is not playing). One-shots give no position.
  float time() const;
  void SetTime(float seconds);

  // Advances the voices by `seconds` of real time (the frame update calls it).
  void Advance(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    int id = 0;         // backend voice
    float position = 0; // seconds into the clip
    float scale = 1;    // one-shot volume scale
    bool loop = false;
    bool main = false;  // the voice of `clip` (Play), not a one-shot
    int64_t startFrame = -1;  // a voice does not advance in the frame it started in
  };
  void StartVoice(const std::shared_ptr<AudioClip>& c, float scale, bool main);
  void ApplyVolumes();

  std::vector<Voice> voices_;
  float volume_ = 1, pitch_ = 1;
  bool paused_ = false;
};

}  // namespace eng
