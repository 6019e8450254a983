/*
 * Checks the loading of typed JSON records, texts and raw bytes below a resource root, and the
 * choice of folders for saved data and cache. The resource tests work on global state: their
 * fixture resets the engine, points the root at the test data and captures the log, which tells
 * apart failures that all give null. Records are cached by name and type, and asynchronous
 * requests finish when the main queue is drained. Tests that change environment variables collect
 * their results first and restore the variables before checking, so a failed check leaves the
 * environment as it was.
 */
#include "engine/core/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/paths.h"
#include "engine/core/reset.h"

namespace {

namespace fs = std::filesystem;

// Fields pairs each JSON key with a member, and the member's type decides what the file may hold:
// a string under maxLevel is an error, not a conversion.
struct GameSettings {
  std::string title = "default";
  int maxLevel = 3;
  eng::OrderedMap<std::string, int> costs;
  template <class V> void Fields(V& v) {
    v("title", title);
    v("maxLevel", maxLevel);
    v("costs", costs);
  }
};

// Reads the same file as GameSettings but names only the title, so it also shows that keys a
// record does not name are no error.
struct OtherView {
  std::string title;
  template <class V> void Fields(V& v) { v("title", title); }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ResetAll();
    eng::Resources::SetRoot(fs::path(WORDGAME_TEST_DATA_DIR) / "engine" / "resources");
  }
  void TearDown() override {
    // ResetAll does not undo the root: the first test below still loads from it after a reset. It
    // therefore has to be cleared by hand.
    eng::Resources::SetRoot({});
    eng::ResetAll();
  }
  eng::LogCapture log;
};

TEST_F(ResourcesTest, LoadsASettingsRecordAndKeepsItForTheRun) {
  auto settings = eng::Resources::Load<GameSettings>("Settings/Good");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->title, "Sopa de letras");
  EXPECT_EQ(settings->maxLevel, 12);
  EXPECT_EQ(settings->costs.at("Rocket"), 120);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning) + log.Count(eng::LogLevel::Error), 0);

  EXPECT_EQ(eng::Resources::Load<GameSettings>("Settings/Good"), settings);  // the same object
  auto other = eng::Resources::Load<OtherView>("Settings/Good");             // cached per type
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->title, "Sopa de letras");

  eng::ResetAll();  // clears the cache
  auto reloaded = eng::Resources::Load<GameSettings>("Settings/Good");
  ASSERT_NE(reloaded, nullptr);
  // The old record is still held by settings, so its address cannot be reused and different
  // pointers do prove a new load.
  EXPECT_NE(reloaded, settings);
}

TEST_F(ResourcesTest, MissingMalformedAndRefusedAssetsAreLoggedAndGiveNull) {
  struct Case {
    const char* name;
    eng::LogLevel level;
    const char* reason;
  };
  // A file that is absent is only a warning; bad content and refused names are errors. The second
  // climbing name starts inside the root, but its two parent steps cancel Settings and then leave
  // the root, so looking at the start of a name is not enough.
  const Case cases[] = {
      {"Settings/Missing", eng::LogLevel::Warning, "not found"},
      {"Settings/Broken", eng::LogLevel::Error, "malformed JSON"},
      {"Settings/WrongType", eng::LogLevel::Error, "maxLevel: expected an integer, got string"},
      {"../Outside", eng::LogLevel::Error, "refused"},
      {"Settings/../../Outside", eng::LogLevel::Error, "refused"},
      {"/etc/passwd", eng::LogLevel::Error, "refused"},
      {"", eng::LogLevel::Error, "refused"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the count of exactly one line below covers this load alone.
    log.Clear();
    EXPECT_EQ(eng::Resources::Load<GameSettings>(c.name), nullptr) << c.name;
    ASSERT_EQ(log.lines().size(), 1u) << c.name;
    EXPECT_EQ(log.lines()[0].level, c.level) << c.name;
    // The message must quote the name as it was asked for, even when that name is empty.
    EXPECT_NE(log.lines()[0].text.find(std::string("'") + c.name + "'"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
  }
  log.Clear();
  EXPECT_FALSE(eng::Resources::LoadText("../Outside.json"));
  EXPECT_FALSE(eng::Resources::LoadBytes("../Outside.json"));
  // One error from each of the two calls: texts and bytes refuse a climbing name just as records
  // do.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
}

TEST_F(ResourcesTest, TextAssetsTryTheExtensionsInOrder) {
  EXPECT_EQ(eng::Resources::LoadText("Texts/Strings"), "key,EN,ES\n<PLAY>,Play,Jugar\n");
  // Both a .txt and a .csv file match this name, and .txt wins; giving the extension, as in the
  // next line, picks the other.
  EXPECT_EQ(eng::Resources::LoadText("Texts/Both"), "from txt\n");
  EXPECT_EQ(eng::Resources::LoadText("Texts/Both.csv"), "from csv\n");
  EXPECT_EQ(eng::Resources::LoadText("Texts/Plain"), "no extension");
  // Nine characters are the opening brace, the quoted key (7) and the colon, enough to show that
  // the .json file was found and returned as raw text.
  EXPECT_EQ(eng::Resources::LoadText("Settings/Good")->substr(0, 9), "{\"title\":");
  EXPECT_TRUE(eng::Resources::Exists("Texts/Strings"));
  EXPECT_FALSE(eng::Resources::Exists("Texts"));  // a folder is not an asset
  EXPECT_FALSE(eng::Resources::LoadText("Texts/None"));
  EXPECT_TRUE(log.Contains("Texts/None", eng::LogLevel::Warning));
  auto bytes = eng::Resources::LoadBytes("blob.bin");
  ASSERT_TRUE(bytes);
  // The zero byte and the two high bytes would show any treatment as text, such as stopping at the
  // terminator.
  EXPECT_EQ(*bytes, (std::vector<uint8_t>{0x00, 0x01, 0xFE, 0xFF}));
}

TEST_F(ResourcesTest, AsynchronousLoadsCompleteOnlyAtTheNextDrain) {
  auto request = eng::Resources::LoadAsync<GameSettings>("Settings/Good");
  auto missing = eng::Resources::LoadAsync<GameSettings>("Settings/Missing");
  auto text = eng::Resources::LoadTextAsync("Texts/Plain");
  bool notified = false;
  // Registered before the drain, so the callback can only be run by the completion itself.
  request->OnCompleted([&] { notified = true; });
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->asset, nullptr);
  EXPECT_FALSE(notified);

  eng::MainQueue().Drain();
  EXPECT_TRUE(request->isDone());
  EXPECT_TRUE(notified);
  ASSERT_NE(request->asset, nullptr);
  // The asynchronous load fills the same cache, so a later direct load returns the very same
  // object.
  EXPECT_EQ(request->asset, eng::Resources::Load<GameSettings>("Settings/Good"));
  // A failed load still completes; callers have to look at the asset, not just at isDone.
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset, nullptr);
  ASSERT_TRUE(text->isDone() && text->asset);
  EXPECT_EQ(*text->asset, "no extension");
}

TEST_F(ResourcesTest, RootComesFromTheSettingThenTheEnvironmentThenTheBuild) {
  const char* old = std::getenv("WORDGAME_RESOURCES");
  // Copied at once, because the pointer from getenv may no longer be valid after the setenv below.
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  eng::Resources::SetRoot({});
  setenv("WORDGAME_RESOURCES", "/tmp/from-env", 1);
  fs::path from_env = eng::Resources::Root();
  unsetenv("WORDGAME_RESOURCES");
  fs::path from_build = eng::Resources::Root();
  eng::Resources::SetRoot("/tmp/set");
  fs::path from_setting = eng::Resources::Root();
  // If the variable was not set before, the unsetenv above has already restored that state.
  if (saved) setenv("WORDGAME_RESOURCES", saved->c_str(), 1);
  EXPECT_EQ(from_env, "/tmp/from-env");
  EXPECT_EQ(from_build, WORDGAME_RESOURCES_DIR);
  EXPECT_EQ(from_setting, "/tmp/set");
}

TEST_F(ResourcesTest, PutReplacesTheFileForTheRun) {
  auto injected = std::make_shared<GameSettings>();
  injected->maxLevel = 99;
  // No file exists under this name, as the failure test shows, so the record below can only come
  // from Put.
  eng::Resources::Put("Settings/Missing", injected);
  EXPECT_EQ(eng::Resources::Load<GameSettings>("Settings/Missing"), injected);
}

// ---- data folders ----

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("wordgame-paths-" + std::to_string(::getpid()));
    // Removes what an earlier run with the same process id may have left behind.
    fs::remove_all(base_);
    eng::Paths::SetPersistentDataPath("");
    eng::Paths::SetTemporaryCachePath("");
  }
  void TearDown() override {
    eng::Paths::SetPersistentDataPath("");
    eng::Paths::SetTemporaryCachePath("");
    fs::remove_all(base_);
  }
  fs::path base_;
};

TEST_F(PathsTest, SettingsAreCreatedOnFirstUse) {
  fs::path data = base_ / "data" / "nested";
  eng::Paths::SetPersistentDataPath(data.string());
  // Setting the path creates nothing; the getter makes the folder, including its missing parents.
  EXPECT_FALSE(fs::exists(data));
  EXPECT_EQ(eng::Paths::persistentDataPath(), data.string());
  EXPECT_TRUE(fs::is_directory(data));
  fs::remove_all(data);  // removed behind our back: made again
  // Called only for its side effect of making the folder again.
  eng::Paths::persistentDataPath();
  EXPECT_TRUE(fs::is_directory(data));

  eng::Paths::SetTemporaryCachePath((base_ / "cache").string());
  EXPECT_EQ(eng::Paths::temporaryCachePath(), (base_ / "cache").string());
  EXPECT_TRUE(fs::is_directory(base_ / "cache"));
}

TEST_F(PathsTest, DefaultsFollowTheXdgFolders) {
  auto save = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v) setenv(name, v->c_str(), 1);
    else unsetenv(name);
  };
  auto data_home = save("XDG_DATA_HOME"), cache_home = save("XDG_CACHE_HOME"), home = save("HOME");
  setenv("XDG_DATA_HOME", (base_ / "xdg-data").c_str(), 1);
  // The XDG rules accept absolute paths only, so this value is skipped and the cache falls back to
  // .cache under HOME.
  setenv("XDG_CACHE_HOME", "relative/ignored", 1);
  // HOME is moved into the test folder too, so the fallback does not create anything in the user's
  // real home.
  setenv("HOME", (base_ / "home").c_str(), 1);
  std::string data = eng::Paths::persistentDataPath();
  std::string cache = eng::Paths::temporaryCachePath();
  restore("XDG_DATA_HOME", data_home);
  restore("XDG_CACHE_HOME", cache_home);
  restore("HOME", home);
  EXPECT_EQ(data, (base_ / "xdg-data" / "wordgame").string());
  EXPECT_EQ(cache, (base_ / "home" / ".cache" / "wordgame").string());
  EXPECT_TRUE(fs::is_directory(data));
}

// Mostly what std::filesystem does with the / operator, including an absolute second part
// replacing the first. The difference is an empty second part, which adds no trailing separator
// here.
TEST(PathsJoinTest, JoinsWithOneSeparator) {
  EXPECT_EQ(eng::Paths::Join("/data", "ProfileFile.dat"), "/data/ProfileFile.dat");
  EXPECT_EQ(eng::Paths::Join("/data/", "temp_ProfileFile.dat"), "/data/temp_ProfileFile.dat");
  EXPECT_EQ(eng::Paths::Join("", "a"), "a");
  EXPECT_EQ(eng::Paths::Join("/data", ""), "/data");
  EXPECT_EQ(eng::Paths::Join("/data", "/abs/file"), "/abs/file");
}

}  // namespace
