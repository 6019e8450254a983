// The save container's loader on the real saved classes: a file's bytes as they are (the first input
// byte even), or a plain JSON text encrypted as a save would be (odd), loaded from the data folder.
// Whatever loads must save, and then save and load again to the same text.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/DataFiles.h"
#include "TolvanPlugins/BasicTools/SaveLoadFramework/SaveSettings.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/paths.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// A data folder of the process's own, removed at exit.
const std::string& Folder() {
  static const struct TempFolder {
    std::string path;
    TempFolder() {
      std::string pattern = (fs::temp_directory_path() / "wordgame-fuzz-save-XXXXXX").string();
      if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
      std::error_code ec;
      if (!path.empty()) fs::remove_all(path, ec);
    }
  } folder;
  return folder.path;
}

void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(Folder() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class T>
T Fresh() {
  if constexpr (std::is_same_v<T, Profile>) {
    return Profile(47);
  } else {
    return LevelSession(true);
  }
}

template <class T>
void LoadSaveLoad(const std::vector<uint8_t>& fileBytes) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove_all(entry.path(), ec);
  Write(Fresh<T>().SAVE_FILE(), fileBytes);
  T loaded = Fresh<T>().Load();
  if (!loaded.FirstSave) return;  // nothing was read
  loaded.Save();
  fuzzing::Require(data_detail::LastSavesSucceeded(), "a loaded object saves");
  // Once saved, the object is stable: saving and loading it again gives the same text. (The first
  // text may still lack members that are made on first use.)
  T first = Fresh<T>().Load();
  fuzzing::Require(first.FirstSave, "a saved object loads");
  first.Save();
  const std::string text = eng::ToJson(first);
  T again = Fresh<T>().Load();
  fuzzing::Require(eng::ToJson(again) == text, "a saved object loads as it was saved");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  static const bool wired = [] {
    eng::Paths::SetPersistentDataPath(Folder());
    SaveSettings::Override(SaveSettings{"aVClucOrUG5myIomWBYfFhJ0mZcgMMlY", "0484730708766163"});
    data_detail::SetDurableWrites(false);
    return true;
  }();
  (void)wired;
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (data[0] & 1) {
    auto encrypted = Rijndael().Encrypt(std::string(bytes.begin(), bytes.end()), Profile::JSON_ENCRYPTED_KEY());
    if (!encrypted) return 0;
    bytes = std::move(*encrypted);
  }
  LoadSaveLoad<Profile>(bytes);
  LoadSaveLoad<LevelSession>(bytes);
  return 0;
}
