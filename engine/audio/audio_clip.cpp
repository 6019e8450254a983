/*
 * Decodes WAV bytes into 16-bit mono or stereo clips, caches clips by name, and writes samples
 * back out as WAV. Load fetches the resource, passes it to FromWav and caches only a success, so a
 * missing or broken sound is tried and logged again on the next request. FromWav walks the chunks
 * first, checks the format, then converts each sample through float. WriteWav saves what EncodeWav
 * builds in memory.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"

namespace eng {
namespace {

// Little-endian. The top byte is cast first because shifting a value of 128 or more by 24 would
// run into the sign bit of int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  static bool reset = OnReset([] { cache.clear(); });
  (void)reset;
  return cache;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), data_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::Silent(const std::string& name, float seconds, int frequency) {
  // Rounds to the nearest frame; negative lengths give an empty clip. The clip is mono, so frames
  // equal samples.
  size_t frames = static_cast<size_t>(std::max(0.0f, seconds) * frequency + 0.5f);
  return std::make_shared<AudioClip>(name, frequency, 1, std::vector<int16_t>(frames, 0));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> b, const std::string& name, std::string* error) {
  auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file");
  int format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  // Needs a whole 8-byte chunk header, which also keeps `avail` below from wrapping under zero.
  while (pos + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + pos;
    size_t size = U32(chunk + 4);
    size_t body = pos + 8;
    size_t avail = b.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) return fail("broken format chunk");
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
      // The sub-format sits 24 bytes into the chunk body, so reading it takes 26 bytes.
      if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(chunk + 32);  // extensible: the sub-format
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = std::min(size, avail);  // a truncated file keeps what it has
    }
    if (size > avail) break;
    // Chunks are padded to an even length: a body of 5 bytes is followed by one pad byte that its
    // size doesn't count.
    pos = body + size + (size & 1);
  }
  if (!format) return fail("no format chunk");
  if (!data) return fail("no sample data");
  // A rate too big for int turns negative in the cast above and is rejected here as well.
  if (channels < 1 || channels > 16 || rate < 1000 || rate > 384000) return fail("unsupported channel count or rate");
  bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) return fail("unsupported sample format (PCM or 32-bit float only)");
  int bytes = bits / 8;
  // Integer division drops a partial last frame: 20 bytes of 24-bit stereo, at 6 bytes a frame,
  // give 3 frames.
  size_t frames = dataSize / (static_cast<size_t>(bytes) * channels);
  int outChannels = std::min(channels, 2);
  std::vector<int16_t> out;
  out.reserve(frames * outChannels);
  auto sample = [&](const uint8_t* p) -> float {
    switch (bits) {
      // 8-bit samples are unsigned with silence at 128; the wider PCM sizes are signed.
      case 8: return (p[0] - 128) / 128.0f;
      case 16: return static_cast<int16_t>(U16(p)) / 32768.0f;
      case 24: {
        // Builds the value in the top three bytes, then shifts down so the sign bit is copied: FF
        // FF FF becomes -1, not 16777215.
        int32_t v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                         (static_cast<uint32_t>(p[2]) << 24)) >> 8;
        return v / 8388608.0f;
      }
      default:
        if (flt) {
          uint32_t u = U32(p);
          float f;
          std::memcpy(&f, &u, 4);
          // NaN would pass through the clamp below and has no valid integer result in lround, so
          // it becomes silence, as infinities do.
          return std::isfinite(f) ? f : 0.0f;
        }
        return static_cast<int32_t>(U32(p)) / 2147483648.0f;
    }
  };
  for (size_t f = 0; f < frames; ++f) {
    const uint8_t* frame = data + f * bytes * channels;
    for (int c = 0; c < outChannels; ++c) {
      float v;
      if (channels > 2) {
        // Fold extra channels into the two kept ones.
        v = 0;
        int n = 0;
        // Averages every second channel: with six, the left output takes 0, 2 and 4 and the right
        // takes 1, 3 and 5.
        for (int k = c; k < channels; k += 2, ++n) v += sample(frame + k * bytes);
        v /= std::max(1, n);
      } else {
        v = sample(frame + c * bytes);
      }
      v = std::clamp(v, -1.0f, 1.0f);
      // Scales by 32767 because 1.0 * 32768 would not fit in int16_t. A 16-bit input of -32768
      // therefore comes out as -32767.
      out.push_back(static_cast<int16_t>(std::lround(v * 32767.0f)));
    }
  }
  return std::make_shared<AudioClip>(name, rate, outChannels, std::move(out));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& requested) {
  std::string name = requested;
  // Drops the prefix so that "sounds/hit" and "hit" share one cache entry.
  if (name.rfind("sounds/", 0) == 0) name = name.substr(7);
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto bytes = Resources::LoadBytes("sounds/" + name + ".wav");
  if (!bytes) {
    Log::Warning("Audio: no sound '" + name + "' (resources/sounds/" + name + ".wav)");
    return nullptr;
  }
  std::string error;
  auto clip = FromWav(*bytes, name, &error);
  if (!clip) {
    Log::Error("Audio: sound '" + name + "' cannot be read: " + error);
    return nullptr;
  }
  cache[name] = clip;
  return clip;
}

std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int frequency, int channels) {
  std::vector<uint8_t> out;
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // Counts everything after this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // data header, plus the samples.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(frequency));
  // Bytes per second, at 2 bytes a sample: 44100 Hz stereo gives 176400.
  Put32(out, static_cast<uint32_t>(frequency * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

bool WriteWav(const std::string& path, std::span<const int16_t> samples, int frequency, int channels, std::string* error) {
  std::vector<uint8_t> bytes = EncodeWav(samples, frequency, channels);
  // Written beside the target and renamed at the end, so a failed open or write leaves an existing
  // file untouched. The inner block closes the stream before the rename.
  std::string temp = path + ".part";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
      // The message is built before the cleanup, since std::remove can change errno.
      if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
