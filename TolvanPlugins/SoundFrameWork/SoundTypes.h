#pragma once
// Sound requests and the records of the two sound settings assets.
//
// "SoundStoreSettings" maps aliases to clips: {"Sounds":[{"Alias":"click","clip":"click",...}],
// "Musics":[{"Alias":"music","clip":"music","loop":1}]}; `clip` names resources/sounds/<clip>.wav.
// Several entries may share an alias: each request then picks one of them at random.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

enum class QueueBehaviour : int32_t { Use_Default = 0, Queue = 1, NoQueue = 2, Discard = 3 };
enum class QueueBehaviour_default : int32_t { Queue = 1, NoQueue = 2, Discard = 3 };
enum class LoopBehaviour : int32_t { Use_Default = 0, Loop = 1, NoLoop = 2 };

using SoundClip = std::shared_ptr<eng::AudioClip>;
using SoundFinishCallback = std::function<void()>;

// One alias entry of the store.
struct SoundParity {
  std::string Alias = "none";
  bool useDefaults = true;
  std::string clip;  // clip name (resources/sounds/<clip>.wav)
  float volume = 1, pitch = 1;
  QueueBehaviour queue = QueueBehaviour::Use_Default;

  SoundParity() = default;
  explicit SoundParity(const SoundClip& c) : Alias(c ? c->name() : "none"), clip(c ? c->name() : ""), clip_(c) {}

  // The clip, loaded on first use; null (logged by the loader) when the file is missing.
  SoundClip Clip() const;
  void SetClip(SoundClip c) {
    clip = c ? c->name() : "";
    clip_ = std::move(c);
  }

  template <class V>
  void Fields(V& v) {
    v("Alias", Alias);
    v("useDefaults", useDefaults);
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("queue", queue);
  }

 private:
  mutable SoundClip clip_;
};

struct MusicParity : SoundParity {
  LoopBehaviour loop = LoopBehaviour::Use_Default;

  MusicParity() = default;
  explicit MusicParity(const SoundClip& c) : SoundParity(c) {}

  template <class V>
  void Fields(V& v) {
    SoundParity::Fields(v);
    v("loop", loop);
  }
};

// One play request.
struct SoundConfig {
  std::string Alias;
  float Volume = 1, Pitch = 1;
  SoundClip Clip;
  float FadeInTime = 0, FadeOutTime = 0;
  SoundFinishCallback OnClipFinish;
  QueueBehaviour Queue = QueueBehaviour::Use_Default;

  SoundConfig() = default;
  SoundConfig(SoundClip clip, float volume, float pitch, float fadeIn, float fadeOut, QueueBehaviour queue,
              SoundFinishCallback onFinish, std::string alias)
      : Alias(std::move(alias)), Volume(volume), Pitch(pitch), Clip(std::move(clip)), FadeInTime(fadeIn),
        FadeOutTime(fadeOut), OnClipFinish(std::move(onFinish)), Queue(queue) {}
  // From a clip: the manager's default volume and pitch (no clip when there is no manager).
  explicit SoundConfig(SoundClip clip);
  // From a store entry.
  explicit SoundConfig(const SoundParity& entry);
  virtual ~SoundConfig() = default;

  void FireOnClipFinish() const {
    if (OnClipFinish) OnClipFinish();
  }
};

struct MusicConfig : SoundConfig {
  bool Loop = false;

  MusicConfig() : MusicConfig(nullptr, 1, 1, 0, 0, QueueBehaviour::Use_Default, nullptr, LoopBehaviour::Use_Default, "") {}
  MusicConfig(SoundClip clip, float volume, float pitch, float fadeIn, float fadeOut, QueueBehaviour queue,
              SoundFinishCallback onFinish, LoopBehaviour loop, std::string alias);
  explicit MusicConfig(SoundClip clip);
  explicit MusicConfig(const SoundConfig& config);
  explicit MusicConfig(const MusicParity& entry);
};

// Loop for a LoopBehaviour; Use_Default asks the manager's defaultMusicLoop (true without a manager).
bool ResolveLoop(LoopBehaviour loop);

// "SoundSystemSettings".
struct SoundSettings {
  bool MusicChannel = true;
  int32_t NumberOfSoundChannels = 5;
  float masterMusicVolume = 1, masterSoundVolume = 1;
  float defaultVolume = 1, defaultPitch = 1;
  QueueBehaviour_default defaultQueueBehaviour = QueueBehaviour_default::NoQueue;
  bool defaultMusicLoop = true;
  std::string MusicMixerGroup, NewSoundMixerGroup;

  static inline const std::string folder = "Assets/TolvanPlugins/SoundFrameWork/Resources";
  static inline const std::string fileName = "SoundSystemSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  template <class V>
  void Fields(V& v) {
    v("MusicChannel", MusicChannel);
    v("NumberOfSoundChannels", NumberOfSoundChannels);
    v("masterMusicVolume", masterMusicVolume);
    v("masterSoundVolume", masterSoundVolume);
    v("defaultVolume", defaultVolume);
    v("defaultPitch", defaultPitch);
    v("defaultQueueBehaviour", defaultQueueBehaviour);
    v("defaultMusicLoop", defaultMusicLoop);
    v("MusicMixerGroup", MusicMixerGroup);
    v("NewSoundMixerGroup", NewSoundMixerGroup);
  }
};

// "SoundStoreSettings".
struct SoundStoreSettings {
  std::vector<SoundParity> Sounds;
  std::vector<MusicParity> Musics;

  static inline const std::string folder = "Assets/TolvanPlugins/SoundFrameWork/Resources";
  static inline const std::string fileName = "SoundStoreSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  template <class V>
  void Fields(V& v) {
    v("Sounds", Sounds);
    v("Musics", Musics);
  }
};
