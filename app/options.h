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
  std::string gallery_dir;      // render the gallery's screens into this folder and exit
  std::vector<std::string> gallery_screens;  // only these screens (empty: all)
  bool check_text_fit = false;  // lay the gallery's screens out and report every text that does not fit
  std::string lang;             // language of the gallery's screens ("ES", "French", ...)
  std::string notification_payload;  // started as if from a notification with this payload
  bool developer = false;       // developer tools in the level scene (the cheat panel)
  bool video_capture = false;   // the level scene's capture variant (developer tool)
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: a usage error
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
