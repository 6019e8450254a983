#pragma once
// Where the game keeps its files: the persistent data folder (saves, local service records) and a
// temporary cache folder ("share.png"). Both are settings with defaults under the user's XDG folders,
// created when first asked for.
#include <string>
#include <string_view>

namespace eng {

class Paths {
 public:
  // Default: $XDG_DATA_HOME/wordgame, else ~/.local/share/wordgame.
  static std::string persistentDataPath();
  // The same folder without creating it (to check it before anything is written there).
  static std::string persistentDataFolder();
  // Empty restores the default; a relative folder is taken from the working directory now. The
  // app's --data-dir option calls this.
  static void SetPersistentDataPath(std::string_view dir);

  // Default: $XDG_CACHE_HOME/wordgame, else ~/.cache/wordgame.
  static std::string temporaryCachePath();
  // Empty restores the default.
  static void SetTemporaryCachePath(std::string_view dir);

  // a/b with one separator; b itself when it is absolute or a is empty.
  static std::string Join(std::string_view a, std::string_view b);
};

}  // namespace eng
