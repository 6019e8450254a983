/*
 * Gives save tests two record types and a throwaway world to store them in. SaveWorld points the
 * engine's persistent data path at a new temporary folder, overrides the cipher settings, and
 * starts a Firebase_Template component whose reports go to a fake. Tests can then write, damage
 * and list save files by name and read back what was reported. Profile and LevelSession visit the
 * same fields but use different file names. The settings and both fakes are put in place before
 * the component is initialized, and one engine step follows.
 */
#pragma once
// Saved classes and a data folder for the save container's tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/Data.h"
#include "TolvanPlugins/BasicTools/SaveLoadFramework/SaveSettings.h"
#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "engine/core/engine.h"
#include "engine/core/paths.h"
#include "platform/firebase/crash_reporting.h"
#include "platform/firebase/dependency_check.h"
#include "tests/TolvanPlugins/BasicTools/crash_log_texts.h"

namespace savetest {

inline constexpr const char* kKey = "aVClucOrUG5myIomWBYfFhJ0mZcgMMlY";
inline constexpr const char* kIV = "0484730708766163";

class Profile : public Data<Profile> {
 public:
  Profile() = default;
  explicit Profile(bool saveable) : Data(saveable) {}
  explicit Profile(const Profile* other) : Data(other) {}
  std::string SAVE_FILE() const override { return "ProfileFile.dat"; }
  int counter = 0;
  std::string name;
  std::vector<std::string> history;
  template <class V>
  void Fields(V& v) {
    // Visits the base's fields before this class's own; without this call whatever Data visits
    // would be missing from the stored form.
    Data::Fields(v);
    v("counter", counter);
    v("name", name);
    v("history", history);
  }
};

class LevelSession : public Data<LevelSession> {
 public:
  std::string SAVE_FILE() const override { return "SessionFile.dat"; }
  int counter = 0;
  std::string name;
  std::vector<std::string> history;
  template <class V>
  void Fields(V& v) {
    Data::Fields(v);
    v("counter", counter);
    v("name", name);
    v("history", history);
  }
};

namespace fs = std::filesystem;

// An engine, a fresh data folder, the test cipher settings and crash reporting captured by a fake
// behind a ready bootstrap.
class SaveWorld {
 public:
  SaveWorld() {
    // mkdtemp replaces the X characters in place, so it needs a writable array, and the result is
    // copied into folder before the array goes.
    char pattern[] = "/tmp/wordgame-save-XXXXXX";
    folder = mkdtemp(pattern);
    eng::Paths::SetPersistentDataPath(folder);
    SaveSettings::Override(SaveSettings{kKey, kIV});
    reporter = std::make_shared<platform::firebase::FakeCrashReporter>();
    platform::firebase::SetCrashReporter(reporter);
    platform::firebase::SetDependencyChecker(std::make_shared<platform::firebase::FakeDependencyChecker>(
        platform::firebase::DependencyStatus::Available, platform::firebase::FakeDependencyChecker::AnswerMode::Inline));
    auto* shared = eng::GameObject::Create("TolvanController");
    shared->AddComponent<Firebase_Template>()->Initialize(nullptr);
    engine.Step(1.0 / 60);
  }
  ~SaveWorld() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, so a failed clean-up cannot throw
    // out of the destructor.
    fs::remove_all(folder, ec);
  }

  std::string Path(const std::string& name) const { return folder + "/" + name; }
  // A file that cannot be opened reads as an empty vector, the same result as for an empty file.
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Matches the part anywhere in the file name and returns bare names without the folder.
  // Directory iteration has no fixed order, so callers must not rely on one.
  std::vector<std::string> FilesContaining(const std::string& part) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path().filename().string());
    return out;
  }
  // Log reports go through crash_log::LineText first; reports of other kinds give their text
  // unchanged.
  std::vector<std::string> ReportTexts() const {
    std::vector<std::string> out;
    for (auto& r : reporter->reports())
      out.push_back(r.kind == platform::firebase::CrashReport::Kind::Log ? crash_log::LineText(r.text) : r.text);
    return out;
  }

  // Declared first, so the engine exists before the constructor body creates game objects and is
  // destroyed after the other members.
  eng::Engine engine;
  std::string folder;
  std::shared_ptr<platform::firebase::FakeCrashReporter> reporter;
};

}  // namespace savetest
