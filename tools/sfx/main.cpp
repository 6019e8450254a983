// Writes every sound of the synthesiser's catalogue as resources/sounds/<name>.wav (22050 Hz, mono,
// 16 bits). Usage: sfx [output folder] (default: the build's resources folder).
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"

int main(int argc, char** argv) {
  std::filesystem::path out = argc > 1 ? std::filesystem::path(argv[1])
                                       : std::filesystem::path(WORDGAME_RESOURCES_DIR) / "sounds";
  if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("-", 0) == 0)) {
    std::fprintf(stderr, "usage: sfx [output folder]\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "sfx: cannot make %s: %s\n", out.string().c_str(), ec.message().c_str());
    return 1;
  }
  constexpr int kRate = 22050;
  int written = 0;
  for (const std::string& name : eng::synth::SoundNames()) {
    auto samples = eng::synth::Synthesize(name, kRate);
    std::string error;
    std::string path = (out / (name + ".wav")).string();
    if (!eng::WriteWav(path, samples, kRate, 1, &error)) {
      std::fprintf(stderr, "sfx: %s\n", error.c_str());
      return 1;
    }
    std::printf("%-16s %6.2f s  %s\n", name.c_str(), static_cast<double>(samples.size()) / kRate, path.c_str());
    ++written;
  }
  std::printf("%d sounds written\n", written);
  return 0;
}
