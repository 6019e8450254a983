// The save container: the file pair, the choice between its two files and the report texts.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "tests/TolvanPlugins/BasicTools/save_test_support.h"

using savetest::SaveWorld;

namespace {

const std::string kEmptyCause = "Archivo vacío, no se pudo leer ó no hay permisos para leerlo";
const std::string kLengthCause = "Archivo no cuadra al cifrado ¿Ha sido modificado?";
const std::string kPaddingCause = "Clave de cifrade ha cambiado";

template <class T>
struct Names;
template <>
struct Names<savetest::Profile> {
  static constexpr const char* cls = "Profile";
  static constexpr const char* headline = "FALLO AL CARGAR PROFILE!";
  static constexpr const char* file = "ProfileFile.dat";
};
template <>
struct Names<savetest::LevelSession> {
  static constexpr const char* cls = "LevelSession";
  static constexpr const char* headline = "Fallo al cargar una sesión";
  static constexpr const char* file = "SessionFile.dat";
};

template <class T>
class SaveStateTest : public ::testing::Test {
 protected:
  using N = Names<T>;
  std::string main() const { return N::file; }
  std::string temp() const { return std::string("temp_") + N::file; }
  T Saved(int counter) {
    T object;
    object.counter = counter;
    object.name = "Añ€";
    object.Save();
    return object;
  }
  T Load() { return T().Load(); }
  SaveWorld w;
};

using SavedClasses = ::testing::Types<savetest::Profile, savetest::LevelSession>;
TYPED_TEST_SUITE(SaveStateTest, SavedClasses);

TYPED_TEST(SaveStateTest, NeitherFileGivesTheObjectItselfWithoutReport) {
  TypeParam fresh;
  fresh.counter = 42;
  TypeParam loaded = fresh.Load();
  EXPECT_EQ(loaded.counter, 42);
  EXPECT_FALSE(loaded.FirstSave);
  EXPECT_EQ(loaded.Save_Time, eng::DateTime::MinValue());
  EXPECT_TRUE(this->w.ReportTexts().empty());
}

TYPED_TEST(SaveStateTest, CompletedSaveWritesEqualFilesAndLoadsTheMainOne) {
  auto saved = this->Saved(1);
  EXPECT_TRUE(saved.FirstSave);
  EXPECT_EQ(this->w.Bytes(this->main()), this->w.Bytes(this->temp()));
  auto loaded = this->Load();
  EXPECT_EQ(loaded.counter, 1);
  EXPECT_EQ(loaded.name, "Añ€");
  EXPECT_TRUE(loaded.FirstSave);
  EXPECT_EQ(loaded.Save_Time, saved.Save_Time);
  EXPECT_TRUE(this->w.ReportTexts().empty());
}

TYPED_TEST(SaveStateTest, NewerTemporaryCopyWinsWithoutReport) {
  this->Saved(1);
  auto older = this->w.Bytes(this->main());
  auto clock = eng::Clock::UseFake(eng::DateTime(2030, 1, 1, 0, 0, 0, eng::DateTimeKind::Utc));
  this->Saved(2);
  this->w.Write(this->main(), older);  // as if the copy over the main file had not happened
  EXPECT_EQ(this->Load().counter, 2);
  EXPECT_TRUE(this->w.ReportTexts().empty());
}

TYPED_TEST(SaveStateTest, TemporaryCopyAloneLoadsWithoutReport) {
  this->Saved(3);
  std::filesystem::remove(this->w.Path(this->main()));
  EXPECT_EQ(this->Load().counter, 3);
  EXPECT_TRUE(this->w.ReportTexts().empty());
}

TYPED_TEST(SaveStateTest, EmptyTemporaryCopyIsAWarningAndTheMainFileLoads) {
  this->Saved(4);
  this->w.Write(this->temp(), {});
  EXPECT_EQ(this->Load().counter, 4);
  EXPECT_EQ(this->w.ReportTexts(),
            (std::vector<std::string>{std::string("DATA: Warning backup No se cargó, pero default Sí en ") + TestFixture::N::cls +
                                      " backup-error: cipherText backup-cause: " + kEmptyCause}));
}

TYPED_TEST(SaveStateTest, EmptyMainFileAloneGivesTheObjectAndAnErrorWithTheDefaultPart) {
  this->w.Write(this->main(), {});
  TypeParam fresh;
  fresh.counter = 9;
  auto loaded = fresh.Load();
  EXPECT_EQ(loaded.counter, 9);
  EXPECT_FALSE(loaded.FirstSave);
  EXPECT_EQ(this->w.ReportTexts(), (std::vector<std::string>{std::string("DATA: ") + TestFixture::N::headline +
                                                             " default-error: cipherText default-cause: " + kEmptyCause}));
}

TYPED_TEST(SaveStateTest, BothUnreadableAreMovedAsideAndNeverOverwritten) {
  this->Saved(5);
  auto main = this->w.Bytes(this->main());
  main.pop_back();  // not a whole number of blocks
  this->w.Write(this->main(), main);
  auto temp = this->w.Bytes(this->temp());
  temp.back() ^= 0x5a;  // the padding no longer checks
  this->w.Write(this->temp(), temp);

  TypeParam loaded = TypeParam().Load();
  EXPECT_FALSE(loaded.FirstSave);
  auto texts = this->w.ReportTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], std::string("DATA: ") + TestFixture::N::headline +
                          " default-error: Length of the data to decrypt is invalid. default-cause: " + kLengthCause +
                          " backup-error: Padding is invalid and cannot be removed. backup-cause: " + kPaddingCause);
  auto aside = this->w.FilesContaining(".corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  for (auto& name : aside) EXPECT_NE(name.find(this->main()), std::string::npos);
  EXPECT_EQ(texts.size(), 3u) << "each move is reported";

  loaded.counter = 6;
  loaded.Save();  // the caller saves the fresh object: the unreadable files are kept aside
  EXPECT_EQ(this->w.FilesContaining(".corrupt-").size(), 2u);
  std::vector<uint8_t> keptMain;
  for (auto& name : aside)
    if (name.rfind("temp_", 0) != 0) keptMain = this->w.Bytes(name);
  EXPECT_EQ(keptMain, main);
  EXPECT_EQ(this->Load().counter, 6);
}

TYPED_TEST(SaveStateTest, FileWrittenWithAnotherKeyHasThePaddingCause) {
  auto clock = eng::Clock::UseFake(eng::DateTime(2024, 5, 1, 10, 0, 0, eng::DateTimeKind::Utc));
  this->Saved(7);
  std::filesystem::remove(this->w.Path(this->temp()));
  SaveSettings::Override(SaveSettings{"ANOTHERkeyANOTHERkeyANOTHERkey12", savetest::kIV});
  this->Load();
  auto texts = this->w.ReportTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], std::string("DATA: ") + TestFixture::N::headline +
                          " default-error: Padding is invalid and cannot be removed. default-cause: " + kPaddingCause);
}

TEST(SaveContainerTest, JsonTheReaderRefusesHasCauseNone) {
  SaveWorld w;
  auto bytes = Rijndael(savetest::kIV).Encrypt("{\"counter\":", savetest::kKey);
  ASSERT_TRUE(bytes);
  w.Write("ProfileFile.dat", *bytes);
  savetest::Profile().Load();
  auto texts = w.ReportTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].rfind("DATA: FALLO AL CARGAR PROFILE! default-error: ", 0), 0u);
  EXPECT_NE(texts[0].find(" default-cause: none"), std::string::npos);
}

TEST(SaveContainerTest, FileHoldsTheBareCiphertextOfTheCompactJson) {
  SaveWorld w;
  savetest::Profile p;
  p.counter = 2;
  p.Save();
  auto bytes = w.Bytes("ProfileFile.dat");
  std::string text = Rijndael(savetest::kIV).Decrypt(bytes, savetest::kKey);
  EXPECT_EQ(text, "{\"Save_Time_Binary\":" + std::to_string(p.Save_Time_Binary) +
                      ",\"Saveable\":true,\"FirstSave\":true,\"counter\":2,\"name\":\"\",\"history\":[]}");
  EXPECT_EQ(bytes.size(), 16 * (text.size() / 16 + 1));
  EXPECT_LT(p.Save_Time_Binary, 0) << "a local save moment packs to a negative number";
}

TEST(SaveContainerTest, NotSaveableWritesNothingButALoadedFileMakesItSaveable) {
  SaveWorld w;
  savetest::Profile off(false);
  off.Save();
  EXPECT_FALSE(off.FirstSave);
  EXPECT_EQ(off.Save_Time_Binary, 0);
  EXPECT_FALSE(off.CheckExists());
  savetest::Profile on;
  on.counter = 3;
  on.Save();
  auto loaded = savetest::Profile(false).Load();
  EXPECT_TRUE(loaded.Saveable);
  EXPECT_EQ(loaded.counter, 3);
}

TEST(SaveContainerTest, FailedSaveChangesNeitherTheFilesNorTheSaveMoment) {
  SaveWorld w;
  savetest::Profile p;
  p.counter = 1;
  p.Save();
  auto before = w.Bytes("ProfileFile.dat");
  const auto time = p.Save_Time;
  // The temporary file cannot be written: its name is taken by a folder.
  std::filesystem::remove(w.Path("temp_ProfileFile.dat"));
  std::filesystem::create_directory(w.Path("temp_ProfileFile.dat"));
  p.counter = 2;
  p.Save();
  EXPECT_EQ(p.Save_Time, time);
  EXPECT_TRUE(p.FirstSave);
  EXPECT_FALSE(p.SaveLock);
  EXPECT_EQ(w.Bytes("ProfileFile.dat"), before);
  auto texts = w.ReportTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("DATA: Save Failed!, reason: ", 0), 0u);

  savetest::Profile never;
  never.Save();
  EXPECT_FALSE(never.FirstSave) << "FirstSave describes only a save that succeeded";
}

TEST(SaveContainerTest, UnusableSettingsNeitherReadNorWriteAndLeaveTheFilesAlone) {
  SaveWorld w;
  savetest::Profile p;
  p.counter = 1;
  p.Save();
  SaveSettings::Override(std::nullopt);
  savetest::Profile fresh;
  auto loaded = fresh.Load();
  EXPECT_FALSE(loaded.FirstSave);
  loaded.Save();
  EXPECT_FALSE(loaded.FirstSave);
  EXPECT_TRUE(w.FilesContaining(".corrupt-").empty());
  SaveSettings::Override(SaveSettings{savetest::kKey, savetest::kIV});
  EXPECT_EQ(savetest::Profile().Load().counter, 1);
}

TEST(SaveContainerTest, SettingsAreCheckedWithoutShowingThem) {
  EXPECT_EQ(SaveSettings::Problem({savetest::kKey, savetest::kIV}), "");
  EXPECT_NE(SaveSettings::Problem({"short", savetest::kIV}), "");
  EXPECT_NE(SaveSettings::Problem({savetest::kKey, "12345"}), "");
  EXPECT_NE(SaveSettings::Problem({savetest::kKey, "abcdefghijklmnop"}), "");
  auto problem = SaveSettings::Problem({"secretsecret", savetest::kIV});
  EXPECT_EQ(problem.find("secretsecret"), std::string::npos);
}

TEST(SaveContainerTest, ShippedSettingsAreUsable) {
  eng::Engine engine;
  ASSERT_TRUE(SaveSettings::Current().has_value());
}

TEST(SaveContainerTest, CopyFromAnotherContainerTakesTheFlagsOnly) {
  savetest::Profile source;
  source.FirstSave = true;
  source.Saveable = false;
  source.Save_Time = eng::DateTime(2020, 1, 1);
  savetest::Profile copy(&source);
  EXPECT_TRUE(copy.FirstSave);
  EXPECT_FALSE(copy.Saveable);
  EXPECT_EQ(copy.Save_Time, eng::DateTime::MinValue());
}

}  // namespace
