#include "TolvanPlugins/SoundFrameWork/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {
float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
bool Loops(const std::shared_ptr<SoundConfig>& c) {
  auto* m = dynamic_cast<MusicConfig*>(c.get());
  return m && m->Loop;
}
}  // namespace

void SoundSource::Initialize(eng::AudioSource* source, float masterVolume, ChangeVolumeHandler& volumeEvent,
                             GetDefaultQueueBehaviourDelegate defaultQueue) {
  eng::Ref<SoundSource> self(this);
  volumeEvent.Add([self](float v) {
    if (self) self->VolumeChange(v);
  });
  AudioSource.Reset(source);
  Queue.clear();
  GetDefaultQueueBehaviour = std::move(defaultQueue);
  myMasterVolume = masterVolume;
}

bool SoundSource::InUse() const { return AudioSource && AudioSource->isPlaying(); }

float SoundSource::AudioVolume() const {
  if (!AudioSource) return 0;
  const float platform = AudioSource->volume();
  if (platform == 0 && myMasterVolume == 0) return 0;
  const float q = platform / myMasterVolume;
  if (!std::isfinite(q) || q < 0) return 0;
  return std::min(q, 1.0f);
}

void SoundSource::SetAudioVolume(float v) {
  if (AudioSource) AudioSource->SetVolume(Clamp(myMasterVolume * v, 0, 1));
}

void SoundSource::Diagnostic(const std::string& text) const {
  if (SoundSystem::debug) eng::Log::Info(text);
}

float SoundSource::FrameTime() const {
  return WaitsOnRealTime() ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
}

void SoundSource::StartVoice(const SoundConfig& config) { AudioSource->PlayOneShot(config.Clip); }

void MusicSource::StartVoice(const SoundConfig& config) {
  // A looping music without fades loops in the mixer itself, without a gap between repetitions.
  const auto* music = dynamic_cast<const MusicConfig*>(&config);
  const bool native = music && music->Loop && config.FadeInTime <= 0 && config.FadeOutTime <= 0;
  AudioSource->loop = native;
  if (native) {
    AudioSource->clip = config.Clip;
    AudioSource->Play();
  } else {
    AudioSource->clip = nullptr;
    AudioSource->PlayOneShot(config.Clip);
  }
}

void SoundSource::PlayClip(std::shared_ptr<SoundConfig> config) {
  if (!config || !AudioSource || !config->Clip) return;
  const float volume = config->Volume;
  if (config->Queue == QueueBehaviour::Use_Default) {
    config->Queue = GetDefaultQueueBehaviour ? GetDefaultQueueBehaviour() : QueueBehaviour::NoQueue;
    if (config->Queue == QueueBehaviour::Use_Default) config->Queue = QueueBehaviour::NoQueue;
  }
  const std::string& channel = gameObject()->name();
  if (InUse()) {
    if (config->Queue == QueueBehaviour::Discard) {
      Diagnostic("Channel @ " + channel + " is Full, Discarding Clip: " + config->Clip->name());
      return;
    }
    if (config->Queue == QueueBehaviour::Queue) {
      Diagnostic("Channel @ " + channel + " is Full, Queuing Clip: " + config->Clip->name());
      Queue.push_back(config);
      return;
    }
  }
  StopCoroutine(currentWait);
  AudioSource->Stop();
  StopCoroutine(currentFade);
  currentWait = {};
  currentFade = {};
  if (config->FadeInTime > 0) {
    config->FadeInTime = Clamp(config->FadeInTime, 0, config->Clip->length());
    StartFade(config->FadeInTime, volume, false, nullptr);
  } else {
    SetAudioVolume(volume);
  }
  AudioSource->SetPitch(config->Pitch);
  StartVoice(*config);
  started_at_ = eng::Time::unscaledTime();
  Diagnostic("Channel @ " + channel + " is Ready, Playing Clip: " + config->Clip->name());
  LastClipPlayed = config;
  currentWait = StartCoroutine(WaitForClip(config));
}

void MusicSource::PlayClip(std::shared_ptr<SoundConfig> config) {
  if (config && InUse() && (!LastClipPlayed || Loops(LastClipPlayed))) config->Queue = QueueBehaviour::NoQueue;
  SoundSource::PlayClip(std::move(config));
}

eng::Routine SoundSource::WaitForClip(std::shared_ptr<SoundConfig> config) {
  const float length = config->Clip->length();
  const bool realTime = WaitsOnRealTime();
  float wait = length;
  if (config->FadeOutTime > 0) {
    config->FadeOutTime = Clamp(config->FadeOutTime, 0, std::max(0.0f, length - config->FadeInTime));
    wait = length - config->FadeOutTime;
  }
  if (realTime) {
    co_await eng::WaitForSecondsRealtime{wait};
  } else {
    co_await eng::WaitForSeconds{wait};
  }
  if (config->FadeOutTime > 0) {
    StopCoroutine(currentFade);
    auto faded = std::make_shared<bool>(false);
    StartFade(config->FadeOutTime, 0, true, [faded] { *faded = true; });
    auto done = [&faded] { return *faded; };
    co_await eng::WaitUntil(done);
  }
  // A natively looping music plays on: each repetition still counts as a finished clip.
  if (!(AudioSource && AudioSource->loop && AudioSource->clip == config->Clip)) {
    auto playing = [this] { return AudioSource && AudioSource->isPlaying(); };
    co_await eng::WaitWhile(playing);
  }
  Diagnostic("Channel @ " + gameObject()->name() + " Finished Playing: " + config->Clip->name());
  config->FireOnClipFinish();
  CheckQueue(false);
}

void SoundSource::CheckQueue(bool loop) {
  if (!loop) {
    if (Queue.empty()) return;
    auto next = Queue.front();
    Queue.erase(Queue.begin());
    PlayClip(next);
    return;
  }
  if (!LastClipPlayed && !Queue.empty()) LastClipPlayed = Queue.front();
  if (LastClipPlayed) PlayClip(LastClipPlayed);
}

void MusicSource::CheckQueue(bool) {
  if (LastClipPlayed && Loops(LastClipPlayed)) {
    auto& c = *LastClipPlayed;
    if (c.FadeInTime > 0 && c.FadeOutTime <= 0) c.FadeInTime = 0;
    if (c.FadeOutTime > 0 && c.FadeInTime <= 0) c.FadeOutTime = 0;
    if (AudioSource && AudioSource->loop && AudioSource->clip == c.Clip && AudioSource->isPlaying()) {
      // Still looping in the mixer: keep it and wait for the next repetition.
      currentWait = StartCoroutine(WaitForClip(LastClipPlayed));
      return;
    }
    PlayClip(LastClipPlayed);
    return;
  }
  SoundSource::CheckQueue(false);
}

void SoundSource::StartFade(float time, float volume, bool Out, SoundFinishCallback OnFadeFinish) {
  currentFade = StartCoroutine(_Fade(time, volume, Out, std::move(OnFadeFinish)));
}

eng::Routine SoundSource::_Fade(float time, float volume, bool Out, SoundFinishCallback OnFadeFinish) {
  float timer = 0, step = 0;
  float start = 0, target = volume;
  if (!Out) {
    SetAudioVolume(0);
  } else {
    start = AudioVolume();
    target = 0;
  }
  while (Out ? AudioVolume() + step > 0 : AudioVolume() + step < target) {
    co_await eng::NextFrame{};
    timer += FrameTime();
    const float t = time > 0 ? timer / time : 1;
    const float level = Out ? start * (1 - t) : target * t;
    step = level - AudioVolume();
    SetAudioVolume(level);
  }
  SetAudioVolume(Out ? 0 : target);
  currentFade = {};
  if (OnFadeFinish) OnFadeFinish();
}

void SoundSource::FadeTo(float time, float volume, SoundFinishCallback OnFadeFinish) {
  StopCoroutine(currentFade);
  StartFade(time, volume, volume < AudioVolume(), std::move(OnFadeFinish));
}

float SoundSource::TimeRemaining() const {
  if (!InUse()) return 0;
  float remaining = 0;
  if (LastClipPlayed && LastClipPlayed->Clip)
    remaining = std::max(0.0f, LastClipPlayed->Clip->length() - static_cast<float>(eng::Time::unscaledTime() - started_at_));
  for (auto& q : Queue)
    if (q && q->Clip) remaining += q->Clip->length();
  return remaining;
}

void SoundSource::StopPlaying() {
  if (AudioSource && AudioSource->isPlaying()) AudioSource->Stop();
  if (AudioSource) AudioSource->loop = false;
  StopAllCoroutines();
  Queue.clear();
}

void SoundSource::StopPlaying(float FadeOut, SoundFinishCallback OnFinish) {
  if (!InUse()) {
    if (OnFinish) OnFinish();
    return;
  }
  const float left = LastClipPlayed && LastClipPlayed->Clip && !(AudioSource && AudioSource->loop)
                         ? std::max(0.0f, LastClipPlayed->Clip->length() - static_cast<float>(eng::Time::unscaledTime() - started_at_))
                         : FadeOut;
  FadeOut = Clamp(FadeOut, 0, left);
  StopCoroutine(currentFade);
  eng::Ref<SoundSource> self(this);
  auto last = LastClipPlayed;
  StartFade(FadeOut, 0, true, [self, OnFinish, last] {
    if (self) self->StopPlaying();
    if (OnFinish) OnFinish();
    if (last) last->FireOnClipFinish();
  });
}

void SoundSource::VolumeChange(float MasterVolume) {
  myMasterVolume = MasterVolume;
  if (!currentFade.isRunning() && LastClipPlayed && AudioSource)
    AudioSource->SetVolume(Clamp(LastClipPlayed->Volume * MasterVolume, 0, 1));
}

void SoundSource::Next() {
  if (Queue.empty()) return;
  if (AudioSource && AudioSource->isPlaying()) AudioSource->Stop();
  StopAllCoroutines();
  CheckQueue(false);
}
