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
// flushes it, then replaces the main file in one step (a neighbouring ".part" file renamed over it),
// so a crash at any moment leaves a pair from which the last or the previous save loads. A load reads
// both and keeps the later save moment, the main file on a tie.
//
// Neither Save nor Load lets an exception out. A file that exists but cannot be read is moved aside
// ("<name>.corrupt-<time>") with an error, so it is never overwritten; when it cannot be moved, the
// object refuses to save over it. The save moment and FirstSave change only when a save succeeded.
#include <cstdint>
#include <exception>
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

template <class T>
class Data {
 public:
  // ---- not stored ----
  eng::DateTime Save_Time;  // the moment of the last save, device local time
  bool SaveLock = false;    // a save of this object runs
  bool LoadLock = false;    // a load into this object runs
  // Set by Load when an unreadable file could not be moved aside: saving would overwrite it.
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

  void Save();
  T Load();
  // The main file exists or, failing that, the temporary one.
  bool CheckExists() const { return data_detail::Exists(MainPath()) || data_detail::Exists(TempPath()); }
  // Whether the temporary file's object is newer than the main file's (false unless both read).
  bool CheckTempIsNewer(const std::string& filename, const std::string& filename_temp) const;

 private:
  struct Attempt {
    std::optional<T> object;
    std::string error;     // the failure's message; empty when it read or could not be opened
    bool exists = false;
    bool openFailed = false;
    bool hasContent = false;
  };
  // Reads one file's bytes (an open failure is reported at once).
  Attempt Open(const std::string& path, const char* openFailurePrefix, std::vector<uint8_t>& bytes) const;
  // Decrypts and parses the bytes of an opened file.
  void Decode(const std::vector<uint8_t>& bytes, Attempt& attempt) const;
  std::optional<T> LoadFrom(const std::string& filename) const;
  std::optional<T> LoadFrom_old(const std::string& filename) const;
  void MoveUnreadableAside(const std::string& path, const Attempt& attempt, bool& blocked) const;
};

// ---------------------------------------------------------------------------------------------------

template <class T>
void Data<T>::Save() {
  if (SaveLock) return;
  if (!Saveable) return;
  const std::string key = JSON_ENCRYPTED_KEY();
  if (key.empty()) {
    Trace::LogError("DATA: Save Failed!, reason: the save settings are not usable");
    return;
  }
  if (SaveBlocked) {
    Trace::LogError("DATA: Save Failed!, reason: an unreadable " + SAVE_FILE() +
                    " could not be moved aside and is not overwritten");
    return;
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
      Trace::LogError("DATA: Save Failed!, reason: the text could not be encrypted");
    } else {
      try {
        data_detail::WriteDurable(TempPath(), *bytes);
        saved = true;
      } catch (const std::exception& e) {
        Trace::LogError(std::string("DATA: Save Failed!, reason: ") + e.what());
      }
      if (saved) {
        try {
          data_detail::ReplaceAtomically(MainPath(), *bytes);
        } catch (const std::exception& e) {
          // The temporary copy is whole and newer: the next load takes it.
          eng::Log::Warning(std::string("DATA: the main file was not replaced: ") + e.what());
        }
      }
    }
  } catch (const std::exception& e) {
    Trace::LogError(std::string("DATA: Save Failed!, reason: ") + e.what());
  } catch (...) {
    Trace::LogError("DATA: Save Failed!, reason: unknown failure");
  }
  if (!saved) {
    Save_Time = oldTime;
    Save_Time_Binary = oldBinary;
    FirstSave = oldFirstSave;
  }
  SaveLock = false;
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
    Trace::LogError(std::string(openFailurePrefix) + path + " || " + file.openError);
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
    std::string text = Rijndael().Decrypt(bytes, JSON_ENCRYPTED_KEY());
    T loaded{};
    std::string error;
    if (!eng::FromJson(text, loaded, &error)) throw std::runtime_error(error);
    loaded.Save_Time = eng::DateTime::FromBinary(loaded.Save_Time_Binary);
    loaded.SaveLock = false;
    loaded.LoadLock = false;
    loaded.SaveBlocked = false;
    attempt.object = std::move(loaded);
  } catch (const std::exception& e) {
    attempt.error = e.what();
  } catch (...) {
    attempt.error = "unknown failure";
  }
}

template <class T>
void Data<T>::MoveUnreadableAside(const std::string& path, const Attempt& attempt, bool& blocked) const {
  if (!attempt.exists || attempt.object) return;
  if (!attempt.openFailed && !attempt.hasContent) return;  // an empty file holds nothing to keep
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
    } else if (!temp.object) {
      if (report) Trace::LogWarning("DATA: Warning backup No se cargó, pero default Sí en " + className + parts);
      result = std::move(*main.object);
    } else {
      result = main.object->Save_Time >= temp.object->Save_Time ? std::move(*main.object) : std::move(*temp.object);
    }

    bool blocked = false;
    MoveUnreadableAside(mainPath, main, blocked);
    MoveUnreadableAside(tempPath, temp, blocked);
    result.SaveBlocked = blocked;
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
  try {
    std::string text = Rijndael().Decrypt(file.bytes, JSON_ENCRYPTED_KEY());
    T loaded{};
    std::string error;
    if (!eng::FromJson(text, loaded, &error)) throw std::runtime_error(error);
    loaded.Save_Time = eng::DateTime::FromBinary(loaded.Save_Time_Binary);
    return loaded;
  } catch (const std::exception& e) {
    Trace::LogError(std::string("DATA: Load Failed!, reason: ") + e.what());
    return std::nullopt;
  }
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
  T loaded{};
  std::string error;
  if (!eng::FromJson(text, loaded, &error)) {
    Trace::Log("FailedFailed: CastFromJson: " + error);
    return std::nullopt;
  }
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
