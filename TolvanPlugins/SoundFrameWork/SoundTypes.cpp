#include "TolvanPlugins/SoundFrameWork/SoundTypes.h"

#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"

SoundClip SoundParity::Clip() const {
  if (!clip_ && !clip.empty()) clip_ = eng::AudioClip::Load(clip);
  return clip_;
}

SoundConfig::SoundConfig(SoundClip clip) {
  if (SoundSystem* s = SoundSystem::i()) {
    Volume = s->defaultVolume;
    Pitch = s->defaultPitch;
    Clip = std::move(clip);
  }
}

SoundConfig::SoundConfig(const SoundParity& entry) : Alias(entry.Alias), Clip(entry.Clip()) {
  if (entry.useDefaults) {
    SoundSystem* s = SoundSystem::i();
    Volume = s ? s->defaultVolume : 1;
    Pitch = s ? s->defaultPitch : 1;
    Queue = QueueBehaviour::Use_Default;
  } else {
    Volume = entry.volume;
    Pitch = entry.pitch;
    Queue = entry.queue;
  }
}

bool ResolveLoop(LoopBehaviour loop) {
  switch (loop) {
    case LoopBehaviour::Loop: return true;
    case LoopBehaviour::NoLoop: return false;
    case LoopBehaviour::Use_Default: break;
  }
  SoundSystem* s = SoundSystem::i();
  return s ? s->defaultMusicLoop : true;
}

MusicConfig::MusicConfig(SoundClip clip, float volume, float pitch, float fadeIn, float fadeOut, QueueBehaviour queue,
                         SoundFinishCallback onFinish, LoopBehaviour loop, std::string alias)
    : SoundConfig(std::move(clip), volume, pitch, fadeIn, fadeOut, queue, std::move(onFinish), std::move(alias)),
      Loop(ResolveLoop(loop)) {}

MusicConfig::MusicConfig(SoundClip clip) : SoundConfig(std::move(clip)), Loop(ResolveLoop(LoopBehaviour::Use_Default)) {}

MusicConfig::MusicConfig(const SoundConfig& config) : SoundConfig(config), Loop(ResolveLoop(LoopBehaviour::Use_Default)) {}

MusicConfig::MusicConfig(const MusicParity& entry)
    : SoundConfig(static_cast<const SoundParity&>(entry)),
      Loop(entry.useDefaults ? ResolveLoop(LoopBehaviour::Use_Default) : ResolveLoop(entry.loop)) {}
