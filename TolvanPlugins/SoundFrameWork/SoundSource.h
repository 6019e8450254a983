#pragma once
// A sound channel: one audio source that plays one request at a time, with fades, a finish callback
// and its own queue of waiting requests. MusicSource is the music channel, which loops.
//
// Sound channels wait for a clip's end on the game clock (a dialog that stops time holds their
// queues). The music channel waits on the real clock, as the audio itself plays, so a looping music
// keeps playing while time stands still.
#include <string>
#include <vector>

#include "TolvanPlugins/SoundFrameWork/SoundTypes.h"
#include "engine/core/game_object.h"
#include "engine/core/signal.h"

namespace eng {
class AudioSource;
}

using GetDefaultQueueBehaviourDelegate = std::function<QueueBehaviour()>;
using ChangeVolumeHandler = eng::Signal<float>;

class SoundSource : public eng::Behaviour {
 public:
  eng::Ref<eng::AudioSource> AudioSource;
  std::shared_ptr<SoundConfig> LastClipPlayed;
  std::vector<std::shared_ptr<SoundConfig>> Queue;
  float myMasterVolume = 1;
  eng::RoutineHandle currentWait;
  eng::RoutineHandle currentFade;
  GetDefaultQueueBehaviourDelegate GetDefaultQueueBehaviour;

  virtual void Initialize(eng::AudioSource* source, float masterVolume, ChangeVolumeHandler& volumeEvent,
                          GetDefaultQueueBehaviourDelegate defaultQueue);
  virtual void PlayClip(std::shared_ptr<SoundConfig> config);
  void PlayClip(const SoundConfig& config) { PlayClip(std::make_shared<SoundConfig>(config)); }
  virtual void Next();
  virtual void CheckQueue(bool loop = false);

  bool InUse() const;
  float AudioVolume() const;
  void SetAudioVolume(float v);

  void StopPlaying();
  void StopPlaying(float FadeOut, SoundFinishCallback OnFinish = nullptr);
  void FadeTo(float time, float volume, SoundFinishCallback OnFadeFinish = nullptr);
  float TimeRemaining() const;
  void VolumeChange(float MasterVolume);

 protected:
  virtual bool WaitsOnRealTime() const { return false; }
  // Starts the request's clip on the audio source (a one-shot; the music loops natively).
  virtual void StartVoice(const SoundConfig& config);
  eng::Routine WaitForClip(std::shared_ptr<SoundConfig> config);
  eng::Routine _Fade(float time, float volume, bool Out, SoundFinishCallback OnFadeFinish);
  void StartFade(float time, float volume, bool Out, SoundFinishCallback OnFadeFinish);
  void Diagnostic(const std::string& text) const;
  float FrameTime() const;

  double started_at_ = 0;  // real time the request in play started
};

class MusicSource : public SoundSource {
 public:
  void PlayClip(std::shared_ptr<SoundConfig> config) override;
  void Next() override { SoundSource::Next(); }
  void CheckQueue(bool loop = false) override;
  void AddMusicToQueue(const MusicConfig& config) { Queue.push_back(std::make_shared<MusicConfig>(config)); }

 protected:
  bool WaitsOnRealTime() const override { return true; }
  void StartVoice(const SoundConfig& config) override;
};
