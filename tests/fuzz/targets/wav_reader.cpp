// The WAV reader of sound clips.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  std::string error;
  auto clip = eng::AudioClip::FromWav(std::span<const uint8_t>(data, size), "fuzz", &error);
  if (!clip) {
    fuzzing::Require(!error.empty(), "a refused file says why");
    return 0;
  }
  fuzzing::Require(clip->channels() == 1 || clip->channels() == 2, "one or two channels");
  fuzzing::Require(clip->frequency() > 0, "a positive rate");
  fuzzing::Require(clip->data().size() % static_cast<size_t>(clip->channels()) == 0, "whole frames");
  return 0;
}
