/*
 * Keeps a list of voices per source in step with the audio backend: StartVoice starts a backend
 * voice and records its id, and Advance counts its position in clip seconds. That count, not the
 * backend, decides when a voice has ended. Enabled sources also sit in one shared list, so that a
 * change of the global volume can reach them.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

namespace eng {
namespace {

std::vector<AudioSource*>& Live() {
  static std::vector<AudioSource*> live;
  // The static initialiser runs once, on the first call, so the callback that empties the list is
  // registered a single time.
  static bool reset = OnReset([] { live.clear(); });
  (void)reset;
  return live;
}

}  // namespace

void NotifyAudioVolume() {
  // Setting a source's own volume again makes ApplyVolumes multiply in the current global volume.
  for (AudioSource* s : Live()) s->SetVolume(s->volume());
}

AudioSource::~AudioSource() {
  std::erase(Live(), this);
  for (Voice& v : voices_) Audio::Backend().Stop(v.id);
}

void AudioSource::SetVolume(float v) {
  // The finite check comes first because clamp would let NaN through; NaN and infinity both become
  // 0.
  volume_ = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
  ApplyVolumes();
}

void AudioSource::SetPitch(float p) { pitch_ = std::clamp(std::isfinite(p) ? p : 1.0f, -3.0f, 3.0f); }

void AudioSource::ApplyVolumes() {
  for (Voice& v : voices_) Audio::Backend().SetVolume(v.id, mute ? 0 : volume_ * v.scale * Audio::volume());
}

void AudioSource::StartVoice(const std::shared_ptr<AudioClip>& c, float scale, bool main) {
  if (!c || c->length() <= 0) return;
  Voice v;
  v.clip = c;
  v.scale = scale;
  v.main = main;
  v.loop = main && loop;
  // With no engine this is -1 while Advance compares against -2, so the voice advances at once.
  v.startFrame = Engine::Current() ? Engine::Current()->frameCount() : -1;
  v.id = Audio::Backend().Start(c, mute ? 0 : volume_ * scale * Audio::volume(), std::fabs(pitch_), v.loop);
  // A one-shot started on a paused source is held until UnPause.
  if (paused_) Audio::Backend().Pause(v.id, true);
  voices_.push_back(v);
}

void AudioSource::Play() {
  // The clip's own voice starts over; one-shots go on.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->main) {
      Audio::Backend().Stop(it->id);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  // Cleared before StartVoice, which would otherwise pause the new voice straight away.
  paused_ = false;
  StartVoice(clip, 1, true);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  StartVoice(oneShot, std::max(0.0f, volumeScale), false);
}

void AudioSource::Stop() {
  for (Voice& v : voices_) Audio::Backend().Stop(v.id);
  voices_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  paused_ = true;
  for (Voice& v : voices_) Audio::Backend().Pause(v.id, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  for (Voice& v : voices_) Audio::Backend().Pause(v.id, false);
}

bool AudioSource::isPlaying() const { return !paused_ && !voices_.empty(); }

float AudioSource::time() const {
  for (const Voice& v : voices_)
    if (v.main) return v.position;
  return 0;
}

void AudioSource::SetTime(float seconds) {
  for (Voice& v : voices_)
    if (v.main) v.position = std::clamp(seconds, 0.0f, v.clip->length());
}

void AudioSource::Advance(float seconds) {
  if (paused_ || Audio::paused() || seconds <= 0) return;
  float step = seconds * std::fabs(pitch_);
  int64_t frame = Engine::Current() ? Engine::Current()->frameCount() : -2;
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->startFrame == frame) {
      ++it;
      continue;
    }
    float len = it->clip->length();
    it->position += step;
    if (it->loop) {
      // A 2 s loop at 1.9 s that steps 0.3 s wraps to 0.2 s, keeping the overshoot.
      it->position = std::fmod(it->position, len);
      ++it;
    } else if (it->position >= len) {
      Audio::Backend().Stop(it->id);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioSource::OnEnable() {
  if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  std::erase(Live(), this);
  Stop();
}

void AudioSource::Update() { Advance(Time::unscaledDeltaTime()); }

}  // namespace eng
