#pragma once
// Audio clips: short sounds held in memory as 16-bit samples.
//
// The game's clips are WAV files under resources/sounds/<name>.wav (made by tools/sfx). Loading reads
// PCM WAV (8, 16, 24 or 32 bits, or 32-bit float; any channel count, mixed down to at most two) and
// keeps one shared clip per name for the run.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
 public:
  AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int samples() const { return channels_ > 0 ? static_cast<int>(data_.size() / channels_) : 0; }
  // Seconds at pitch 1.
  float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0; }
  const std::vector<int16_t>& data() const { return data_; }

  // resources/sounds/<name>.wav ("sounds/" may lead the name), cached; null, logged, when missing
  // or not a readable WAV.
  static std::shared_ptr<AudioClip> Load(const std::string& name);
  // From the bytes of a WAV file; null with `error` set when they are not one.
  static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, const std::string& name,
                                            std::string* error = nullptr);
  // A silent clip of the given length (tests, placeholders).
  static std::shared_ptr<AudioClip> Silent(const std::string& name, float seconds, int frequency = 22050);

 private:
  std::string name_;
  int frequency_;
  int channels_;
  std::vector<int16_t> data_;
};

// A 16-bit PCM WAV file's bytes.
std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int frequency, int channels);
// Writes a WAV file (to a temporary name, then renamed into place). False with `error` on failure.
bool WriteWav(const std::string& path, std::span<const int16_t> samples, int frequency, int channels,
              std::string* error = nullptr);

}  // namespace eng
