#pragma once
// Command line of the wordgame executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  int64_t frames = -1;          // -1: until the game quits
  std::string data_dir;         // empty: the default persistent data folder
  std::string resources_dir;    // empty: the built-in resources folder
  std::optional<uint64_t> seed;
  std::string screenshot;       // write the last frame to this PNG and exit
  int autoplay = 0;             // play this many levels through the real game flow
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: a usage error
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
