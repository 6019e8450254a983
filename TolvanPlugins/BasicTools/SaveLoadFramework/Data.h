#pragma once
// The base of every object kept in a file of its own between runs (the profile, the level session).
//
//   class Profile : public Data<Profile> {
//    public:
//     std::string SAVE_FILE() const override { return "ProfileFile.dat"; }
//     int coins = 0;
//     template <class V> void Fields(V& v) { Data::Fields(v); v("coins", coins); }
//   };
//   profile = profile.Load();   // a new object when a file was read; FirstSave false when none was
//   profile.Save();
//
// Files: <data folder>/<SAVE_FILE> and <data folder>/temp_<SAVE_FILE>, each the bare AES-256-CBC
// ciphertext (PKCS#7) of the object's compact JSON text, no header. A save writes the temporary copy,
// flushes it, then replaces the main file in one step (a neighbouring ".part" file renamed over it,
// the folder flushed), so a crash at any moment leaves a pair from which the last or the previous save
// loads. A failed flush is a failed save. Only regular files are written: a FIFO, a device or a link
// at a file's name fails the save at once instead of holding the game. A load reads
// both; when both read and differ, the temporary copy is the newer save and is kept.
//
// Neither Save nor Load lets an exception out. A file that was read but does not decrypt or parse is
// moved aside ("<name>.corrupt-<time>") with an error, so it is never overwritten; when it cannot be
// moved, the object refuses to save over it. A file that exists but cannot be opened or read through
// (permission, too many open files, an I/O error) is not damaged: it is left where it is, the error
// is reported, and the loaded object refuses to save over it. A member of the wrong type or out of
// range reads as its default with a warning; the rest of the object is kept. The save moment and
// FirstSave change only when a save succeeded. Every save failure also goes to the engine log, so it
// is seen when crash reporting cannot write either; the last outcome per file feeds the status line.
// Reports never carry a damaged file's decrypted text, only its length and first bytes in hex.
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/DataFiles.h"
#include "TolvanPlugins/BasicTools/SaveLoadFramework/Rijndael.h"
#include "TolvanPlugins/BasicTools/SaveLoadFramework/SaveSettings.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/datetime.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/record.h"
#include "engine/core/utf8.h"
#include "engine/crypto/aes.h"

template <class T>
class Data {
 public:
  // ---- not stored ----
  eng::DateTime Save_Time;  // the moment of the last save, device local time
  bool SaveLock = false;    // a save of this object runs
  bool LoadLock = false;    // a load into this object runs
  // Set by Load when a file could not be opened, or was unreadable and could not be moved aside:
  // saving would overwrite it. A block that comes only from files that could not be opened is
  // looked at again at each save (see Save).
  bool SaveBlocked = false;

  // ---- stored ----
  int64_t Save_Time_Binary = 0;
  bool Saveable = true;
  bool FirstSave = false;

  Data() = default;
  // From another container: its Saveable and FirstSave; the save moment is not copied.
  explicit Data(const Data* d) : Saveable(d ? d->Saveable : true), FirstSave(d ? d->FirstSave : false) {}
  explicit Data(bool saveable) : Saveable(saveable) {}
  Data(const Data&) = default;
  Data& operator=(const Data&) = default;
  virtual ~Data() = default;

  // The file name, relative to the persistent data folder.
  virtual std::string SAVE_FILE() const = 0;

  template <class V>
  void Fields(V& v) {
    v("Save_Time_Binary", Save_Time_Binary);
    v("Saveable", Saveable);
    v("FirstSave", FirstSave);
  }

  // The key text of the cipher (a setting: see SaveSettings). Empty when the settings are not usable.
  static std::string JSON_ENCRYPTED_KEY() {
    const auto& settings = SaveSettings::Current();
    return settings ? settings->Key : std::string();
  }

  std::string MainPath() const { return eng::Paths::Join(eng::Paths::persistentDataPath(), SAVE_FILE()); }
  std::string TempPath() const { return eng::Paths::Join(eng::Paths::persistentDataPath(), "temp_" + SAVE_FILE()); }

  // True when the object is on disk: both files written and flushed (or the main file left for the
  // newer temporary copy, which the next load takes). False when the save failed or was refused.
  bool Save();
  T Load();
  // Blocks every save of this object for the run (a file of a newer version must not be written over).
  void BlockSaves() {
    SaveBlocked = true;
    unopened_.clear();
  }
  // Takes over another object's save block (a fresh object that replaces a loaded one).
  void InheritSaveBlock(const Data& other) {
    SaveBlocked = other.SaveBlocked;
    unopened_ = other.unopened_;
    loadedBytes_ = other.loadedBytes_;
  }

  // The main file exists or, failing that, the temporary one.
  bool CheckExists() const { return data_detail::Exists(MainPath()) || data_detail::Exists(TempPath()); }
  // Whether the temporary file's object is newer than the main file's (false unless both read).
  bool CheckTempIsNewer(const std::string& filename, const std::string& filename_temp) const;

  // The object in a file's bytes (decrypted, then read as FromPlainText does), or nothing with the
  // failure's message in `error`.
  static std::optional<T> FromFileBytes(const std::vector<uint8_t>& bytes, std::string* error, std::string* problems);
  // The object in a plain JSON text, or nothing with the failure's message in `error` (a text that
  // is not JSON is described by position and length, never quoted). Members that could not be read
  // keep their defaults and are listed in `problems`.
  static std::optional<T> FromPlainText(const std::string& text, std::string* error, std::string* problems);

 private:
  struct Attempt {
    std::optional<T> object;
    std::string error;     // the failure's message; empty when it read or could not be opened
    std::string problems;  // members read as their defaults
    bool exists = false;
    bool openFailed = false;
    bool hasContent = false;
  };
  // Reports a failed or refused save (crash reporting and the engine log) and records it.
  void SaveFailed(const std::string& reason) const;
  // Reads one file's bytes (an open failure is reported at once).
  Attempt Open(const std::string& path, const char* openFailurePrefix, std::vector<uint8_t>& bytes) const;
  // Decrypts and parses the bytes of an opened file.
  void Decode(const std::vector<uint8_t>& bytes, Attempt& attempt) const;
  std::optional<T> LoadFrom(const std::string& filename) const;
  std::optional<T> LoadFrom_old(const std::string& filename) const;
  void MoveUnreadableAside(const std::string& path, const Attempt& attempt, bool& blocked) const;
  // Whether the JSON object has at least one member of the saved class's own (beyond the three of
  // the container, which every kind of save has).
  static bool HoldsOwnMember(const nlohmann::json& object);
  // For a save refused only because files could not be opened at the load: opens them again and
  // lifts the block when none holds a save this object does not already carry.
  bool ReopenBlockedFiles();

  // ---- not stored: what the load saw ----
  std::vector<std::string> unopened_;        // files that could not be opened when loading
  std::vector<uint8_t> loadedBytes_;         // the bytes of the file the object was read from
  bool unsaveableFromFile_ = false;          // the file read said "Saveable": false
};

// ---------------------------------------------------------------------------------------------------

template <class T>
bool Data<T>::Save() {
  if (SaveLock) return false;
  if (!Saveable) {
    // Objects the game builds unsaveable are simply not saved; one read from a file that says so
    // (every save writes true, so the file was damaged or edited) loses its progress: reported.
    if (unsaveableFromFile_) SaveFailed("the " + SAVE_FILE() + " on disk says it must not be saved (\"Saveable\": false)");
    return false;
  }
  const std::string key = JSON_ENCRYPTED_KEY();
  if (key.empty()) {
    SaveFailed("the save settings are not usable");
    return false;
  }
  if (SaveBlocked && !unopened_.empty() && ReopenBlockedFiles()) SaveBlocked = false;
  if (SaveBlocked) {
    SaveFailed("the " + SAVE_FILE() + " on disk could not be read or set aside, or is of a newer version; it is not overwritten");
    return false;
  }
  const eng::DateTime oldTime = Save_Time;
  const int64_t oldBinary = Save_Time_Binary;
  const bool oldFirstSave = FirstSave;
  bool saved = false;
  SaveLock = true;
  try {
    Save_Time = eng::DateTime::Now();
    Save_Time_Binary = Save_Time.ToBinary();
    FirstSave = true;
    const std::string text = eng::ToJson(static_cast<const T&>(*this));
    auto bytes = Rijndael().Encrypt(text, key);
    if (!bytes) {
      SaveFailed("the text could not be encrypted");
    } else {
      try {
        data_detail::WriteDurable(TempPath(), *bytes);
        saved = true;
      } catch (const std::exception& e) {
        SaveFailed(e.what());
      }
      if (saved) {
        try {
          data_detail::ReplaceAtomically(MainPath(), *bytes);
        } catch (const data_detail::FlushFailed& e) {
          // What is on the disk is not known to last: the save counts as failed.
          saved = false;
          SaveFailed(e.what());
        } catch (const std::exception& e) {
          // The temporary copy is whole and newer: the next load takes it.
          eng::Log::Warning(std::string("DATA: the main file was not replaced: ") + e.what());
        }
      }
    }
  } catch (const std::exception& e) {
    SaveFailed(e.what());
  } catch (...) {
    SaveFailed("unknown failure");
  }
  if (saved) data_detail::RecordSaveOutcome(SAVE_FILE(), true);
  if (!saved) {
    Save_Time = oldTime;
    Save_Time_Binary = oldBinary;
    FirstSave = oldFirstSave;
  }
  SaveLock = false;
  return saved;
}

template <class T>
bool Data<T>::ReopenBlockedFiles() {
  std::vector<std::string> still;
  for (const auto& path : unopened_) {
    if (!data_detail::Exists(path)) continue;
    data_detail::FileRead file = data_detail::ReadWhole(path);
    if (file.openFailed) {
      still.push_back(path);
      continue;
    }
    if (file.bytes.empty() || file.bytes == loadedBytes_) continue;
    std::string error;
    if (FromFileBytes(file.bytes, &error, nullptr)) {
      // A whole save this run never read: kept, and not written over.
      eng::Log::Warning("DATA: " + path + " holds a save that was not loaded; it is not overwritten");
      still.push_back(path);
      continue;
    }
    std::string moveError;
    if (auto moved = data_detail::MoveAside(path, &moveError)) {
      eng::Log::Error("DATA: unreadable save file moved aside to " + *moved);
    } else {
      still.push_back(path);
    }
  }
  unopened_ = std::move(still);
  return unopened_.empty();
}

template <class T>
void Data<T>::SaveFailed(const std::string& reason) const {
  const std::string text = "DATA: Save Failed!, reason: " + reason;
  Trace::LogError(text);
  eng::Log::Error(text);
  data_detail::RecordSaveOutcome(SAVE_FILE(), false);
}

template <class T>
std::optional<T> Data<T>::FromPlainText(const std::string& text, std::string* error, std::string* problems) {
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    if (error)
      *error = "malformed JSON at byte " + std::to_string(e.byte) + " of " + data_detail::DescribeBytes(text);
    return std::nullopt;
  } catch (const std::exception&) {
    if (error) *error = "malformed JSON: " + data_detail::DescribeBytes(text);
    return std::nullopt;
  }
  if (parsed.is_object() && !HoldsOwnMember(parsed)) {
    // Another kind of save (the profile's file holding a level session, say), or an empty object:
    // read as this kind, it would be a fresh object that the next save writes over the file.
    if (error) *error = "none of the members of a " + data_detail::ClassName(typeid(T)) + " (another kind of save?)";
    return std::nullopt;
  }
  T loaded{};
  std::string fields;
  if (!eng::FromJsonValueLenient(parsed, loaded, &fields)) {
    if (error) *error = fields;
    return std::nullopt;
  }
  if (problems) *problems = fields;
  loaded.Save_Time = eng::DateTime::FromBinary(loaded.Save_Time_Binary);
  loaded.SaveLock = false;
  loaded.LoadLock = false;
  loaded.SaveBlocked = false;
  loaded.unopened_.clear();
  loaded.loadedBytes_.clear();
  loaded.unsaveableFromFile_ = !loaded.Saveable;
  return loaded;
}

namespace data_detail {
// A field visitor: whether a JSON object has a member of the visited class beyond the container's.
struct OwnMemberFinder {
  const nlohmann::json& object;
  bool found = false;
  template <class F>
  void operator()(std::string_view name, F&) {
    if (found || name == "Save_Time_Binary" || name == "Saveable" || name == "FirstSave") return;
    found = object.contains(name);
  }
};
}  // namespace data_detail

template <class T>
bool Data<T>::HoldsOwnMember(const nlohmann::json& object) {
  data_detail::OwnMemberFinder finder{object};
  T probe{};
  probe.Fields(finder);
  return finder.found;
}

template <class T>
std::optional<T> Data<T>::FromFileBytes(const std::vector<uint8_t>& bytes, std::string* error, std::string* problems) {
  std::string text;
  try {
    text = Rijndael().Decrypt(bytes, JSON_ENCRYPTED_KEY());
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  auto loaded = FromPlainText(text, error, problems);
  eng::crypto::Wipe(text.data(), text.size());
  return loaded;
}

template <class T>
typename Data<T>::Attempt Data<T>::Open(const std::string& path, const char* openFailurePrefix,
                                       std::vector<uint8_t>& bytes) const {
  Attempt attempt;
  attempt.exists = data_detail::Exists(path);
  if (!attempt.exists) return attempt;
  data_detail::FileRead file = data_detail::ReadWhole(path);
  if (file.openFailed) {
    attempt.openFailed = true;
    const std::string text = std::string(openFailurePrefix) + path + " || " + file.openError;
    Trace::LogError(text);
    eng::Log::Error(text);
    return attempt;
  }
  attempt.hasContent = !file.bytes.empty();
  bytes = std::move(file.bytes);
  return attempt;
}

template <class T>
void Data<T>::Decode(const std::vector<uint8_t>& bytes, Attempt& attempt) const {
  if (!attempt.exists || attempt.openFailed) return;
  try {
    attempt.object = FromFileBytes(bytes, &attempt.error, &attempt.problems);
    if (!attempt.object && attempt.error.empty()) attempt.error = "unknown failure";
  } catch (const std::exception& e) {
    attempt.object.reset();
    attempt.error = e.what();
  } catch (...) {
    attempt.object.reset();
    attempt.error = "unknown failure";
  }
}

template <class T>
void Data<T>::MoveUnreadableAside(const std::string& path, const Attempt& attempt, bool& blocked) const {
  if (!attempt.exists || attempt.object) return;
  if (attempt.openFailed) {
    // Not known to be damaged (reported when it failed to open): left alone, and never saved over.
    blocked = true;
    return;
  }
  if (!attempt.hasContent) return;  // an empty file holds nothing to keep
  std::string error;
  if (auto moved = data_detail::MoveAside(path, &error)) {
    Trace::LogError("DATA: unreadable save file moved aside to " + *moved);
    eng::Log::Error("DATA: unreadable save file moved aside to " + *moved);
  } else {
    blocked = true;
    Trace::LogError("DATA: unreadable save file " + path + " could not be moved aside: " + error);
    eng::Log::Error("DATA: unreadable save file " + path + " could not be moved aside: " + error);
  }
}

template <class T>
T Data<T>::Load() {
  if (LoadLock) return static_cast<const T&>(*this);
  LoadLock = true;
  T result = static_cast<const T&>(*this);
  try {
    if (JSON_ENCRYPTED_KEY().empty()) {
      // Without the key nothing can be read; the files are left alone and are not written either.
      Trace::LogError("DATA: Load Failed!, reason: the save settings are not usable");
      LoadLock = false;
      result = static_cast<const T&>(*this);
      result.LoadLock = false;
      return result;
    }
    const std::string mainPath = MainPath();
    const std::string tempPath = TempPath();
    std::vector<uint8_t> mainBytes, tempBytes;
    Attempt main = Open(mainPath, "Carga Fallado: From: ", mainBytes);
    Attempt temp = Open(tempPath, "Carga de TEMP Fallado: From: ", tempBytes);
    Decode(mainBytes, main);
    if (main.object && temp.exists && !temp.openFailed && tempBytes == mainBytes) {
      temp.object = main.object;  // the pair of a completed save: the same bytes read once
    } else {
      Decode(tempBytes, temp);
    }
    LoadLock = false;

    std::string parts;
    if (!main.error.empty())
      parts += " default-error: " + main.error + " default-cause: " + data_detail::ErrorCause(main.error);
    if (!temp.error.empty())
      parts += " backup-error: " + temp.error + " backup-cause: " + data_detail::ErrorCause(temp.error);
    const bool report = !main.error.empty() || !temp.error.empty();
    const std::string className = data_detail::ClassName(typeid(T));

    std::string problems;  // of the object taken
    const std::vector<uint8_t>* source = nullptr;
    if (!main.object && !temp.object) {
      if (report) {
        std::string lower = eng::utf8::ToLower(className);
        std::string headline = lower == "profile" ? "FALLO AL CARGAR PROFILE!" : "Fallo al cargar una sesión";
        Trace::LogError("DATA: " + headline + parts);
      }
      result = static_cast<const T&>(*this);
    } else if (!main.object) {
      if (report) Trace::LogWarning("DATA: Warning default No se cargó, pero backup Sí en " + className + parts);
      result = std::move(*temp.object);
      problems = temp.problems;
      source = &tempBytes;
    } else if (!temp.object) {
      if (report) Trace::LogWarning("DATA: Warning backup No se cargó, pero default Sí en " + className + parts);
      result = std::move(*main.object);
      problems = main.problems;
      source = &mainBytes;
    } else if (tempBytes == mainBytes) {
      result = std::move(*main.object);
      problems = main.problems;
      source = &mainBytes;
    } else {
      // Two different saves: the temporary copy is written first and the main file replaced by the
      // same bytes after it, so the copy is the newer one. Save moments are not compared: they go
      // back with the clock (the end of daylight saving, a clock set by hand).
      result = std::move(*temp.object);
      problems = temp.problems;
      source = &tempBytes;
    }
    if (!problems.empty()) {
      const std::string text = "DATA: " + className + " loaded with members read as their defaults: " + problems;
      Trace::LogWarning(text);
      eng::Log::Warning(text);
    }

    // A file that could not be opened is not known to be damaged: it is left alone and blocks saving
    // over it, a block looked at again at each save. The temporary copy is written first: when it was
    // read, it is the newest save, so a main file that could not be opened may be replaced.
    bool openBlock = false, moveBlock = false;
    result.unopened_.clear();
    result.loadedBytes_.clear();
    const bool newestRead = temp.object && source == &tempBytes;
    if (main.openFailed && !newestRead) {
      openBlock = true;
      result.unopened_.push_back(mainPath);
    } else if (!main.openFailed) {
      MoveUnreadableAside(mainPath, main, moveBlock);
    }
    if (temp.openFailed) {
      openBlock = true;
      result.unopened_.push_back(tempPath);
    } else {
      MoveUnreadableAside(tempPath, temp, moveBlock);
    }
    if (moveBlock) result.unopened_.clear();
    if (source && !result.unopened_.empty()) result.loadedBytes_ = *source;
    result.SaveBlocked = openBlock || moveBlock;
  } catch (const std::exception& e) {
    Trace::LogError(std::string("DATA: Load Failed!, reason: ") + e.what());
    result = static_cast<const T&>(*this);
  } catch (...) {
    Trace::LogError("DATA: Load Failed!, reason: unknown failure");
    result = static_cast<const T&>(*this);
  }
  LoadLock = false;
  result.LoadLock = false;
  result.SaveLock = false;
  return result;
}

template <class T>
std::optional<T> Data<T>::LoadFrom(const std::string& filename) const {
  data_detail::FileRead file = data_detail::ReadWhole(filename);
  if (file.openFailed) throw std::runtime_error(file.openError);
  std::string error;
  auto loaded = FromFileBytes(file.bytes, &error, nullptr);
  if (!loaded) Trace::LogError("DATA: Load Failed!, reason: " + error);
  return loaded;
}

template <class T>
std::optional<T> Data<T>::LoadFrom_old(const std::string& filename) const {
  data_detail::FileRead file = data_detail::ReadWhole(filename);
  std::string text;
  try {
    if (file.openFailed) throw std::runtime_error(file.openError);
    text = Rijndael().Decrypt(file.bytes, JSON_ENCRYPTED_KEY());
  } catch (const std::exception& e) {
    Trace::LogError(std::string("LoadFailed: Decrypting: ") + e.what() + " @ -> " + filename);
    return std::nullopt;
  }
  std::string error;
  auto loaded = FromPlainText(text, &error, nullptr);
  eng::crypto::Wipe(text.data(), text.size());
  if (!loaded) {
    Trace::Log("FailedFailed: CastFromJson: " + error);
    return std::nullopt;
  }
  loaded->Save_Time = eng::DateTime();  // the stored moment is not taken here
  return loaded;
}

template <class T>
bool Data<T>::CheckTempIsNewer(const std::string& filename, const std::string& filename_temp) const {
  if (!data_detail::Exists(filename) || !data_detail::Exists(filename_temp)) return false;
  try {
    auto temp = LoadFrom(filename_temp);
    auto main = LoadFrom(filename);
    if (!temp || !main) return false;
    return temp->Save_Time > main->Save_Time;
  } catch (...) {
    return false;
  }
}
