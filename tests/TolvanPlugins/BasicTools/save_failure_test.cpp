// The save container when a file cannot be opened, is damaged or empty, when a save fails while crash
// reporting cannot write either, and what its reports may show of a damaged file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/DataFiles.h"
#include "engine/core/log.h"
#include "tests/TolvanPlugins/BasicTools/save_test_support.h"
#include "tests/platform/held_fifo.h"

namespace {

using savetest::SaveWorld;

enum class Damage { CannotOpen, Garbage, Empty };

struct LoadFailureCase {
  const char* name;
  bool mainFile;  // else the temporary copy
  Damage damage;
  int error = 0;  // for CannotOpen: what opening fails with
};

void PrintTo(const LoadFailureCase& c, std::ostream* out) { *out << c.name; }

class LoadFailure : public ::testing::TestWithParam<LoadFailureCase> {
 protected:
  std::string DamagedName() const { return GetParam().mainFile ? "ProfileFile.dat" : "temp_ProfileFile.dat"; }
  SaveWorld w;
};

TEST_P(LoadFailure, TheOtherFileLoadsSavesGoOnAndOnlyADamagedFileIsSetAside) {
  const LoadFailureCase& c = GetParam();
  savetest::Profile saved;
  saved.counter = 5;
  saved.Save();
  const std::string damaged = w.Path(DamagedName());
  if (c.damage == Damage::Garbage) w.Write(DamagedName(), std::vector<uint8_t>(48, 0x5a));
  if (c.damage == Damage::Empty) w.Write(DamagedName(), {});
  const std::vector<uint8_t> before = w.Bytes(DamagedName());
  if (c.damage == Damage::CannotOpen)
    data_detail::SetReadFailure([&](const std::string& path) { return path == damaged ? c.error : 0; });

  savetest::Profile loaded = savetest::Profile().Load();
  EXPECT_EQ(loaded.counter, 5);
  EXPECT_EQ(w.FilesContaining(".corrupt-").size(), c.damage == Damage::Garbage ? 1u : 0u);

  eng::LogCapture log;
  loaded.counter = 6;
  loaded.Save();
  if (c.damage == Damage::CannotOpen) {
    const std::string prefix = c.mainFile ? "Carga Fallado: From: " : "Carga de TEMP Fallado: From: ";
    const auto texts = w.ReportTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), prefix + damaged + " || " + std::strerror(c.error)), texts.end());
  }
  if (c.damage == Damage::CannotOpen && !c.mainFile) {
    // The copy is written first, so it may hold a newer save: while it cannot be opened it is left
    // as it is and not saved over; once it opens again and holds the save that was loaded, the next
    // save goes through.
    EXPECT_EQ(w.Bytes(DamagedName()), before);
    EXPECT_TRUE(log.Contains("DATA: Save Failed!", eng::LogLevel::Error));
    EXPECT_FALSE(data_detail::LastSavesSucceeded());
    data_detail::SetReadFailure(nullptr);
    EXPECT_EQ(savetest::Profile().Load().counter, 5);
    loaded.counter = 7;
    loaded.Save();
    EXPECT_TRUE(data_detail::LastSavesSucceeded());
    EXPECT_EQ(savetest::Profile().Load().counter, 7);
  } else if (c.damage == Damage::CannotOpen) {
    // The copy that loaded is the newest save: saving goes on through it and replaces the main file.
    EXPECT_TRUE(data_detail::LastSavesSucceeded());
    data_detail::SetReadFailure(nullptr);
    EXPECT_EQ(savetest::Profile().Load().counter, 6);
  } else {
    EXPECT_TRUE(data_detail::LastSavesSucceeded());
    EXPECT_EQ(savetest::Profile().Load().counter, 6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailure,
    ::testing::Values(LoadFailureCase{"MainWithoutPermission", true, Damage::CannotOpen, EACCES},
                      LoadFailureCase{"TempWithTooManyFilesOpen", false, Damage::CannotOpen, EMFILE},
                      LoadFailureCase{"MainWithAnInputOutputError", true, Damage::CannotOpen, EIO},
                      LoadFailureCase{"MainGarbage", true, Damage::Garbage},
                      LoadFailureCase{"TempGarbage", false, Damage::Garbage},
                      LoadFailureCase{"MainEmpty", true, Damage::Empty},
                      LoadFailureCase{"TempEmpty", false, Damage::Empty}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither file gave the object because the main file could not be opened for a moment: the fresh
// object is not saved over the save it never read, and the player is told once.
TEST(SaveFailureTest, AFreshObjectNeverReplacesASaveThatCouldNotBeOpened) {
  SaveWorld w;
  savetest::Profile saved;
  saved.counter = 5;
  saved.Save();
  std::filesystem::remove(w.Path("temp_ProfileFile.dat"));
  int told = 0;
  data_detail::SetSaveFailureNotice([&told] { ++told; });
  data_detail::SetReadFailure([&](const std::string& path) { return path == w.Path("ProfileFile.dat") ? EMFILE : 0; });
  savetest::Profile fresh = savetest::Profile().Load();
  EXPECT_FALSE(fresh.FirstSave);
  data_detail::SetReadFailure(nullptr);
  fresh.Save();
  fresh.Save();
  EXPECT_FALSE(data_detail::LastSavesSucceeded());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(savetest::Profile().Load().counter, 5);
}

// ---- a flush to the disk that fails, a FIFO at a file a save writes ----

struct FailedFlushCase {
  const char* name;
  const char* file;  // what fails to flush ("" for the folder)
};
void PrintTo(const FailedFlushCase& c, std::ostream* out) { *out << c.name; }
class FailedFlush : public ::testing::TestWithParam<FailedFlushCase> {};

// What is not flushed may not survive a power cut: the save is reported failed (so the game does not
// count on it), and the files still load a whole save.
TEST_P(FailedFlush, CountsAsAFailedSave) {
  SaveWorld w;
  savetest::Profile p;
  p.counter = 5;
  ASSERT_TRUE(p.Save());
  const std::string target = *GetParam().file ? w.Path(GetParam().file) : w.folder;
  data_detail::SetWriteFailure([&](const std::string& step, const std::string& path) {
    return step == "flush" && path == target ? EIO : 0;
  });
  eng::LogCapture log;
  p.counter = 6;
  EXPECT_FALSE(p.Save());
  EXPECT_FALSE(data_detail::LastSavesSucceeded());
  EXPECT_TRUE(log.Contains("DATA: Save Failed!, reason: cannot flush", eng::LogLevel::Error));
  data_detail::SetWriteFailure(nullptr);
  const int loaded = savetest::Profile().Load().counter;
  EXPECT_TRUE(loaded == 5 || loaded == 6) << loaded;
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedFlush,
                         ::testing::Values(FailedFlushCase{"TheCopy", "temp_ProfileFile.dat"},
                                           FailedFlushCase{"TheMainFilesNeighbour", "ProfileFile.dat.part"},
                                           FailedFlushCase{"TheFolderAfterTheRename", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FifoAtASaveFileCase {
  const char* name;
  const char* file;
  bool session;         // the session's files, else the profile's
  bool saveStillCounts;  // the copy was written whole: the next load takes it
};
void PrintTo(const FifoAtASaveFileCase& c, std::ostream* out) { *out << c.name; }
class FifoAtASaveFile : public ::testing::TestWithParam<FifoAtASaveFileCase> {};

template <class T>
int SaveAndReload(int counter, bool* saved) {
  T object = T().Load();
  object.counter = counter;
  *saved = object.Save();
  return T().Load().counter;
}

// Never waited on, never written into: the save fails at once (or goes on through the copy) and the
// FIFO is left as it is.
TEST_P(FifoAtASaveFile, IsRefusedWithoutWaitingAndNothingIsWrittenIntoIt) {
  const FifoAtASaveFileCase& c = GetParam();
  SaveWorld w;
  bool saved = false;
  c.session ? SaveAndReload<savetest::LevelSession>(5, &saved) : SaveAndReload<savetest::Profile>(5, &saved);
  ASSERT_TRUE(saved);
  std::filesystem::remove(w.Path(c.file));
  testsupport::HeldFifo fifo(w.Path(c.file));
  eng::LogCapture log;
  const int loaded =
      c.session ? SaveAndReload<savetest::LevelSession>(6, &saved) : SaveAndReload<savetest::Profile>(6, &saved);
  EXPECT_EQ(fifo.Written(), 0u);
  EXPECT_TRUE(fifo.StillThere());
  EXPECT_TRUE(log.Contains("not a regular file"));
  EXPECT_EQ(saved, c.saveStillCounts);
  EXPECT_EQ(loaded, c.saveStillCounts ? 6 : 5);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FifoAtASaveFile,
    ::testing::Values(FifoAtASaveFileCase{"TheProfilesCopy", "temp_ProfileFile.dat", false, false},
                      FifoAtASaveFileCase{"TheSessionsCopy", "temp_SessionFile.dat", true, false},
                      FifoAtASaveFileCase{"TheProfilesNeighbourPart", "ProfileFile.dat.part", false, true},
                      FifoAtASaveFileCase{"TheSessionsNeighbourPart", "SessionFile.dat.part", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnsaveableCase {
  const char* name;
  bool fromFile;
};
void PrintTo(const UnsaveableCase& c, std::ostream* out) { *out << c.name; }
class Unsaveable : public ::testing::TestWithParam<UnsaveableCase> {};

// An object the game builds unsaveable is quietly not written; a file that says so is a refused save.
TEST_P(Unsaveable, OnlyAFileSayingSoIsReportedAsARefusedSave) {
  SaveWorld w;
  savetest::Profile object(false);
  if (GetParam().fromFile) {
    auto bytes = Rijndael().Encrypt(R"({"Save_Time_Binary":0,"Saveable":false,"FirstSave":true,"counter":5})", savetest::kKey);
    ASSERT_TRUE(bytes);
    w.Write("ProfileFile.dat", *bytes);
    object = savetest::Profile().Load();
    ASSERT_EQ(object.counter, 5);
  }
  eng::LogCapture log;
  object.counter = 6;
  object.Save();
  EXPECT_EQ(data_detail::LastSavesSucceeded(), !GetParam().fromFile);
  EXPECT_EQ(log.Contains("DATA: Save Failed!", eng::LogLevel::Error), GetParam().fromFile);
}

INSTANTIATE_TEST_SUITE_P(Objects, Unsaveable,
                         ::testing::Values(UnsaveableCase{"BuiltUnsaveable", false}, UnsaveableCase{"FileSaysUnsaveable", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFailureTest, ReachesTheConsoleWhenCrashReportingCannotWriteEither) {
  SaveWorld w;
  platform::firebase::SetCrashReporter(std::make_shared<platform::firebase::LocalCrashReporter>());
  std::filesystem::create_directory(w.Path(platform::firebase::LocalCrashReporter::kFileName));
  std::filesystem::create_directory(w.Path("temp_ProfileFile.dat"));  // the copy cannot be written
  eng::LogCapture log;
  savetest::Profile p;
  p.Save();
  EXPECT_TRUE(log.Contains("Crash reporting: cannot write", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("DATA: Save Failed!, reason: cannot open " + w.Path("temp_ProfileFile.dat"), eng::LogLevel::Error));
  EXPECT_FALSE(p.FirstSave);
  EXPECT_FALSE(data_detail::LastSavesSucceeded());

  std::filesystem::remove(w.Path("temp_ProfileFile.dat"));
  p.Save();
  EXPECT_TRUE(data_detail::LastSavesSucceeded());
}

TEST(SaveFailureTest, ReportsShowTheLengthAndFirstBytesOfADamagedTextNeverTheText) {
  SaveWorld w;
  auto bytes = Rijndael(savetest::kIV).Encrypt("{\"counter\":1,\"name\":\"private-words", savetest::kKey);
  ASSERT_TRUE(bytes);
  w.Write("ProfileFile.dat", *bytes);
  savetest::Profile().Load();
  const auto texts = w.ReportTexts();
  ASSERT_FALSE(texts.empty());
  for (const auto& t : texts) EXPECT_EQ(t.find("private"), std::string::npos) << t;
  EXPECT_NE(texts[0].find("malformed JSON at byte 35 of 34 bytes, starting 7b 22 63 6f 75 6e 74 65"), std::string::npos)
      << texts[0];
}

}  // namespace
