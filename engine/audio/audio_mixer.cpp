// The SDL_mixer backend: each voice is a mixer channel playing a chunk made from the clip, converted
// to the device's rate (and resampled for the voice's pitch; a pitch set while a voice plays applies
// to the next play).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace eng {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kVoices = 32;

class MixerAudio final : public AudioBackend {
 public:
  ~MixerAudio() override {
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  static std::unique_ptr<MixerAudio> Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); sounds are silent");
      return nullptr;
    }
    // No format changes allowed: SDL converts to whatever the device wants.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
      Log::Info(std::string("Audio: cannot open the sound device (") + Mix_GetError() + "); sounds are silent");
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    Mix_AllocateChannels(kVoices);
    return std::unique_ptr<MixerAudio>(new MixerAudio());
  }

  const char* name() const override { return "SDL_mixer"; }

  int Start(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) override {
    if (!clip || clip->samples() == 0) return 0;
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
      // Every channel busy: take the one that started longest ago.
      channel = oldest_;
      oldest_ = (oldest_ + 1) % kVoices;
      Mix_HaltChannel(channel);
      channel = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
      if (channel < 0) return 0;
    }
    Mix_Volume(channel, ToMix(volume));
    int id = next_id_++;
    voices_[id] = {channel, chunk};
    // Forget voices whose channel has since been taken by another.
    for (auto it = voices_.begin(); it != voices_.end();) {
      if (it->first != id && it->second.channel == channel) it = voices_.erase(it);
      else ++it;
    }
    return id;
  }

  void Stop(int voice) override {
    if (auto* v = Find(voice)) {
      Mix_HaltChannel(v->channel);
      voices_.erase(voice);
    }
  }

  void SetVolume(int voice, float volume) override {
    if (auto* v = Find(voice)) Mix_Volume(v->channel, ToMix(volume));
  }

  void Pause(int voice, bool paused) override {
    if (auto* v = Find(voice)) paused ? Mix_Pause(v->channel) : Mix_Resume(v->channel);
  }

  void StopAll() override {
    Mix_HaltChannel(-1);
    voices_.clear();
  }

  void PauseAll(bool paused) override { paused ? Mix_Pause(-1) : Mix_Resume(-1); }

 private:
  struct Voice {
    int channel;
    Mix_Chunk* chunk;
  };
  struct Chunk {
    std::vector<int16_t> pcm;  // owned: the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };

  MixerAudio() = default;

  static int ToMix(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

  Voice* Find(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    // Still ours only while the channel plays the chunk we gave it.
    if (Mix_GetChunk(it->second.channel) != it->second.chunk) {
      voices_.erase(it);
      return nullptr;
    }
    return &it->second;
  }

  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip, float pitch) {
    pitch = std::clamp(pitch, 0.05f, 3.0f);
    int pitchKey = static_cast<int>(std::lround(pitch * 100));
    auto key = std::make_pair(clip.get(), pitchKey);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second.chunk;
    // Resample to the device rate, faster or slower by the pitch, linearly; mono goes to both sides.
    const auto& in = clip->data();
    int ch = clip->channels();
    int frames = clip->samples();
    double step = static_cast<double>(clip->frequency()) * pitchKey / 100.0 / kRate;
    size_t outFrames = static_cast<size_t>(frames / step);
    Chunk c;
    c.pcm.resize(outFrames * kChannels);
    for (size_t f = 0; f < outFrames; ++f) {
      double src = f * step;
      int i0 = std::min(static_cast<int>(src), frames - 1);
      int i1 = std::min(i0 + 1, frames - 1);
      float t = static_cast<float>(src - i0);
      for (int k = 0; k < kChannels; ++k) {
        int sc = ch == 1 ? 0 : k;
        float a = in[static_cast<size_t>(i0) * ch + sc], b = in[static_cast<size_t>(i1) * ch + sc];
        c.pcm[f * kChannels + k] = static_cast<int16_t>(std::lround(a + (b - a) * t));
      }
    }
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()), static_cast<Uint32>(c.pcm.size() * 2));
    if (!c.chunk) return nullptr;
    Mix_Chunk* out = c.chunk;
    chunks_[key] = std::move(c);
    clips_.push_back(clip);  // keeps the clip (the cache key) alive as long as its chunk
    return out;
  }

  std::map<std::pair<const AudioClip*, int>, Chunk> chunks_;
  std::vector<std::shared_ptr<AudioClip>> clips_;
  std::map<int, Voice> voices_;
  int next_id_ = 1;
  int oldest_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerBackend() { return MixerAudio::Open(); }

}  // namespace eng
