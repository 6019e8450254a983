#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

bool SoundSystem::debug = false;
eng::Ref<SoundSystem> SoundSystem::_instance;

namespace {
const bool kReset = eng::OnReset([] {
  SoundSystem::_instance.Reset();
  SoundSystem::debug = false;
});

float Clamp01(float v) { return std::max(0.0f, std::min(1.0f, v)); }

void Warn(const std::string& text) {
  if (SoundSystem::debug) Trace::LogWarning(text);
}
void Error(const std::string& text) {
  if (SoundSystem::debug) Trace::LogError(text);
}
}  // namespace

SoundSystem* SoundSystem::i() {
  if (!_instance && eng::Engine::Current()) _instance.Reset(eng::FindObjectOfType<SoundSystem>(true));
  return _instance.get();
}

void SoundSystem::Awake() {
  if (!isPersistent) {
    _instance.Reset(this);
    return;
  }
  if (!_instance) {
    _instance.Reset(this);
  } else if (_instance.get() != this) {
    eng::Destroy(gameObject());
    return;
  }
  eng::DontDestroyOnLoad(gameObject());
}

// ---- set-up ----

void SoundSystem::Initialize(std::shared_ptr<SoundSettings> asset, SoundStore* store) {
  settings = std::move(asset);
  soundStore.Reset(store);
  ReDoSettings();
  FillReferences();
}

void SoundSystem::ReDoSettings() {
  if (!settings) return;
  MusicChannel = settings->MusicChannel;
  NumberOfSoundChannels = settings->NumberOfSoundChannels;
  masterMusicVolume = settings->masterMusicVolume;
  masterSoundVolume = settings->masterSoundVolume;
  defaultVolume = settings->defaultVolume;
  defaultPitch = settings->defaultPitch;
  defaultQueueBehaviour = settings->defaultQueueBehaviour;
  defaultMusicLoop = settings->defaultMusicLoop;
  MusicMixerGroup = settings->MusicMixerGroup;
  NewSoundMixerGroup = settings->NewSoundMixerGroup;
}

void SoundSystem::FillReferences() {
  soundStore.Reset(GetComponent<SoundStore>());
  childs.clear();
  sources.clear();
  musicSource.Reset();
  eng::GameObject* oldMusic = nullptr;
  for (int k = 0; k < transform()->childCount(); ++k) {
    eng::GameObject* child = transform()->GetChild(k)->gameObject();
    if (child->destroyPending()) continue;
    if (child->name() == "MusicChannel" && child->GetComponent<MusicSource>()) {
      oldMusic = child;
      continue;
    }
    childs.emplace_back(child);
  }
  auto defaultQueue = [self = eng::Ref<SoundSystem>(this)] {
    return self ? self->GetDefaultBehaviour() : QueueBehaviour::NoQueue;
  };
  auto makeChannel = [&](eng::GameObject* child, int number) {
    child->SetName("SoundChannel-" + std::to_string(number));
    auto* audio = child->GetComponent<eng::AudioSource>();
    if (!audio) {
      audio = child->AddComponent<eng::AudioSource>();
      audio->outputAudioMixerGroup = NewSoundMixerGroup;
    }
    audio->playOnAwake = false;
    auto* source = child->GetComponent<SoundSource>();
    if (!source || dynamic_cast<MusicSource*>(source)) source = child->AddComponent<SoundSource>();
    source->Initialize(audio, masterSoundVolume, OnSoundMasterVolumeChanged, defaultQueue);
    sources.emplace_back(source);
  };
  int counter = 0;
  std::vector<eng::GameObject*> surplus;
  for (auto& child : childs) {
    if (counter < NumberOfSoundChannels) {
      makeChannel(child.get(), ++counter);
    } else {
      surplus.push_back(child.get());
    }
  }
  for (auto it = surplus.rbegin(); it != surplus.rend(); ++it) eng::Destroy(*it);
  std::erase_if(childs, [&](auto& c) { return std::find(surplus.begin(), surplus.end(), c.get()) != surplus.end(); });
  while (counter < NumberOfSoundChannels) {
    ++counter;
    auto* child = eng::GameObject::Create("SoundChannel-" + std::to_string(counter), transform());
    makeChannel(child, counter);
    childs.emplace_back(child);
  }
  if (oldMusic) eng::Destroy(oldMusic);
  if (MusicChannel) {
    auto* child = eng::GameObject::Create("MusicChannel", transform());
    auto* audio = child->AddComponent<eng::AudioSource>();
    audio->playOnAwake = false;
    audio->outputAudioMixerGroup = MusicMixerGroup;
    auto* music = child->AddComponent<MusicSource>();
    music->Initialize(audio, masterMusicVolume, OnMusicMasterVolumeChanged, defaultQueue);
    childs.emplace_back(child);
    musicSource.Reset(music);
  }
}

// ---- store ----

std::optional<SoundParity> SoundSystem::GetSoundByAlias(const std::string& alias) const {
  if (!soundStore) {
    Warn("No se encontró el SoundStore!");
    return std::nullopt;
  }
  return soundStore->GetAlias(alias);
}

std::optional<std::vector<SoundParity>> SoundSystem::GetAllSoundByAlias(const std::string& alias) const {
  if (!soundStore) {
    Warn("No se encontró el SoundStore!");
    return std::nullopt;
  }
  return soundStore->GetAllAlias(alias);
}

std::optional<MusicParity> SoundSystem::GetMusicByAlias(const std::string& alias) const {
  if (!soundStore) {
    Warn("No se encontró el SoundStore!");
    return std::nullopt;
  }
  return soundStore->GetMusicAlias(alias);
}

SoundSource* SoundSystem::GetFreeAudioSource() const {
  SoundSource* best = nullptr;
  float bestTime = 0;
  for (auto& s : sources) {
    if (!s) continue;
    if (!s->InUse()) return s.get();
    const float t = s->TimeRemaining();
    if (!best || t < bestTime) {
      best = s.get();
      bestTime = t;
    }
  }
  return best;
}

// ---- play ----

SoundSource* SoundSystem::PlayClipAlias(const std::string& alias, bool UseDefaultValues, float fadeIn, float fadeOut,
                                        SoundFinishCallback OnFinish) {
  SoundSource* channel = GetFreeAudioSource();
  auto entry = GetSoundByAlias(alias);
  if (!entry) {
    Warn("Alias: " + alias + " not found");
    return nullptr;
  }
  if (UseDefaultValues) entry->useDefaults = true;
  auto config = std::make_shared<SoundConfig>(*entry);
  config->OnClipFinish = std::move(OnFinish);
  config->FadeInTime = fadeIn;
  config->FadeOutTime = fadeOut;
  if (!channel) return nullptr;
  channel->PlayClip(config);
  return channel;
}

SoundSource* SoundSystem::PlayClipAlias(const std::string& alias, float volume, float pitch, QueueBehaviour queue,
                                        float fadeIn, float fadeOut, SoundFinishCallback OnFinish) {
  SoundSource* channel = GetFreeAudioSource();
  auto entry = GetSoundByAlias(alias);
  if (!entry) {
    Warn("Alias: " + alias + " not found");
    return nullptr;
  }
  if (!channel) return nullptr;
  channel->PlayClip(std::make_shared<SoundConfig>(entry->Clip(), volume, pitch, fadeIn, fadeOut, queue, std::move(OnFinish), alias));
  return channel;
}

MusicSource* SoundSystem::PlayMusicAlias(const std::string& alias, bool UseDefaultValues, float fadeIn, float fadeOut,
                                         SoundFinishCallback OnFinish) {
  auto entry = GetMusicByAlias(alias);
  if (!entry) {
    Warn("Alias: " + alias + " not found");
    return nullptr;
  }
  if (UseDefaultValues) entry->useDefaults = true;
  auto config = std::make_shared<MusicConfig>(*entry);
  config->OnClipFinish = std::move(OnFinish);
  config->FadeInTime = fadeIn;
  config->FadeOutTime = fadeOut;
  if (!musicSource) return nullptr;
  musicSource->PlayClip(config);
  return musicSource.get();
}

MusicSource* SoundSystem::PlayMusicAlias(const std::string& alias, float volume, float pitch, LoopBehaviour loop,
                                         QueueBehaviour queue, float fadeIn, float fadeOut, SoundFinishCallback OnFinish) {
  auto entry = GetMusicByAlias(alias);
  if (!entry) {
    Warn("Alias: " + alias + " not found");
    return nullptr;
  }
  if (!musicSource) return nullptr;
  musicSource->PlayClip(
      std::make_shared<MusicConfig>(entry->Clip(), volume, pitch, fadeIn, fadeOut, queue, std::move(OnFinish), loop, alias));
  return musicSource.get();
}

SoundSource* SoundSystem::PlayClipCustom(const SoundClip& clip) {
  if (!clip) {
    Error("AudioClip is null");
    return nullptr;
  }
  return PlayClipCustom(std::make_shared<SoundConfig>(clip));
}

SoundSource* SoundSystem::PlayClipCustom(std::shared_ptr<SoundConfig> config) {
  if (!config) {
    Error("SoundConfig is null");
    return nullptr;
  }
  if (!config->Clip) {
    Error("Clip is null");
    return nullptr;
  }
  SoundSource* channel = GetFreeAudioSource();
  if (channel) channel->PlayClip(std::move(config));
  return channel;
}

SoundSource* SoundSystem::PlayClipCustom(const SoundClip& clip, float volume) {
  if (!clip) {
    Error("AudioClip is null");
    return nullptr;
  }
  auto config = std::make_shared<SoundConfig>(clip);
  config->Volume = volume;
  return PlayClipCustom(config);
}

SoundSource* SoundSystem::PlayClipCustom(const SoundClip& clip, float volume, float pitch, float fadeInTime,
                                         float fadeOutTime, SoundFinishCallback onFinish, QueueBehaviour queue) {
  if (!clip) {
    Error("AudioClip is null");
    return nullptr;
  }
  auto config = std::make_shared<SoundConfig>(clip);
  config->Volume = volume;
  config->Pitch = pitch < -3 ? defaultPitch : pitch;
  config->FadeInTime = fadeInTime;
  config->FadeOutTime = fadeOutTime;
  config->OnClipFinish = std::move(onFinish);
  config->Queue = queue;
  return PlayClipCustom(config);
}

MusicSource* SoundSystem::PlayMusicCustom(const SoundClip& clip) {
  if (!clip) {
    Error("AudioClip is null");
    return nullptr;
  }
  return PlayMusicCustom(std::make_shared<MusicConfig>(clip));
}

MusicSource* SoundSystem::PlayMusicCustom(std::shared_ptr<MusicConfig> config) {
  if (!config) {
    Error("musicConfig is null");
    return nullptr;
  }
  if (!config->Clip) {
    Error("AudioClip is null");
    return nullptr;
  }
  if (musicSource) musicSource->PlayClip(std::move(config));
  return musicSource.get();
}

MusicSource* SoundSystem::PlayMusicCustom(const SoundClip& clip, float volume) {
  if (!clip) {
    Error("AudioClip is null");
    return nullptr;
  }
  auto config = std::make_shared<MusicConfig>(clip);
  config->Volume = volume;
  return PlayMusicCustom(config);
}

MusicSource* SoundSystem::PlayMusicCustom(const SoundClip& clip, float volume, bool loop, float pitch, float fadeInTime,
                                          float fadeOutTime, SoundFinishCallback onFinish, QueueBehaviour queue) {
  if (!clip) {
    Error("AudioClip is null");
    return nullptr;
  }
  auto config = std::make_shared<MusicConfig>(clip);
  config->Volume = volume;
  config->Loop = loop;
  config->Pitch = pitch < -3 ? defaultPitch : pitch;
  config->FadeInTime = fadeInTime;
  config->FadeOutTime = fadeOutTime;
  config->OnClipFinish = std::move(onFinish);
  config->Queue = queue;
  return PlayMusicCustom(config);
}

// ---- stop and fade ----

void SoundSystem::StopClip(const SoundClip& clip, float fadeOut, SoundFinishCallback OnFinish) {
  if (!clip) return;
  for (auto& s : sources)
    if (s && s->LastClipPlayed && s->LastClipPlayed->Clip == clip && s->InUse()) {
      s->StopPlaying(fadeOut, std::move(OnFinish));
      return;
    }
}

void SoundSystem::StopClipAlias(const std::string& alias, float fadeOut, SoundFinishCallback OnFinish) {
  auto all = GetAllSoundByAlias(alias);
  if (!all) return;
  for (auto& entry : *all) StopClip(entry.Clip(), fadeOut, OnFinish);
}

void SoundSystem::StopMusic(float fadeOut, SoundFinishCallback OnFinish) {
  if (musicSource) musicSource->StopPlaying(fadeOut, std::move(OnFinish));
}

void SoundSystem::FadeMusic(float time, float targetVolume, SoundFinishCallback OnFinish) {
  if (musicSource) musicSource->FadeTo(time, targetVolume, std::move(OnFinish));
}

void SoundSystem::FadeSound(SoundSource* channel, float time, float targetVolume, SoundFinishCallback Onfinish) {
  if (channel) channel->FadeTo(time, targetVolume, std::move(Onfinish));
}

bool SoundSystem::FadeSound(const std::string& alias, float time, float targetVolume, SoundFinishCallback Onfinish) {
  SoundSource* channel = SearchSoundSourcePlayingThisAlias(alias);
  if (!channel) return false;
  channel->FadeTo(time, targetVolume, std::move(Onfinish));
  return true;
}

// ---- queries ----

SoundSource* SoundSystem::SearchSoundSourcePlayingThisAlias(const std::string& alias) const {
  for (auto& s : sources)
    if (s && s->LastClipPlayed && s->LastClipPlayed->Alias == alias && s->InUse()) return s.get();
  return nullptr;
}

bool SoundSystem::IsPlayingSound(const std::string& alias) const { return SearchSoundSourcePlayingThisAlias(alias) != nullptr; }

bool SoundSystem::IsPlayingMusic(const std::string& alias) const {
  return musicSource && musicSource->LastClipPlayed && musicSource->LastClipPlayed->Alias == alias && musicSource->InUse();
}

// ---- volumes ----

void SoundSystem::SetMasterSoundVolume(float v) {
  masterSoundVolume = Clamp01(v);
  OnSoundMasterVolumeChanged.Invoke(masterSoundVolume);
}

void SoundSystem::SetMasterMusicVolume(float v) {
  masterMusicVolume = Clamp01(v);
  OnMusicMasterVolumeChanged.Invoke(masterMusicVolume);
}

void SoundSystem::InitializeVolumes(float masterSound, float masterMusic) {
  SetMasterSoundVolume(masterSound);
  SetMasterMusicVolume(masterMusic);
}
