// Failure paths that must not lose or freeze the player's progress: a start after the level order
// shrank, levels that cannot be found, and a saved level in progress without words.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "gameflow_fixture.h"
#include "platform/firebase/crash_reporting.h"
#include "tests/TolvanPlugins/BasicTools/crash_log_texts.h"

namespace {

// ---- a start after the level order shrank ----

struct ShrunkCase {
  const char* name;
  EndGameBehaviourEnum end;
  EndGameBehaviourSceneLoadEnum scene;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const ShrunkCase& c, std::ostream* out) { *out << c.name; }

class ShrunkOrderAtStart : public gftest::FlowWorld, public ::testing::WithParamInterface<ShrunkCase> {};

// Wins levels 1 to 4 and quits with level 5 in play, then starts again under an order of three
// entries. Level 5 now lies past the end of the order, so the start could take the game for
// finished and apply the end-of-game setting, which in three of the cases resets the levels. The
// four history entries and the resumed level 5 show that it did not.
TEST_P(ShrunkOrderAtStart, KeepsTheHistoryAndResumesTheLevelInProgress) {
  auto gb = DefaultBehaviour();
  gb->EndGame_Behaviour = GetParam().end;
  gb->EndGame_SceneToLoad = GetParam().scene;
  StartFlow(gb);
  // Each pass asks for the next level and checks its ID against the loop count before winning it,
  // so the history holds exactly four entries when the loop ends. Those four are what the counts
  // after the restart are compared with.
  for (int level = 1; level <= 4; ++level) {
    flow->GoToGame(-1);
    Step(2);
    ASSERT_EQ(flow->CurrentSession->Parameters().ID, level);
    WinLevel();
  }
  // This level is started but not won. It must stay unfinished up to the quit, or the restart
  // would have no level in progress to resume.
  flow->GoToGame(-1);
  Step(2);
  ASSERT_EQ(flow->CurrentSession->Parameters().ID, 5);
  flow->OnApplicationQuit();

  order = "11,12,13";  // the remote order now ends before the level in progress
  // ReorderDic is shared state that does not belong to the flow object, so it is emptied before
  // the restart. Otherwise entries held from the longer order could still serve the new start.
  ReorderDic::Clear();
  Restart();
  flow->StartGame();
  Step(3);
  EXPECT_EQ(flow->Profile()->LevelHistory().size(), 4u);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 5) << "the level in progress is resumed";
  EXPECT_FALSE(flow->CurrentSession->NewSession);
  EXPECT_EQ(ActiveScene(), "Game");
  flow->OnApplicationQuit();
  // A new Profile is loaded from disk here, since the flow's own object would only show what is in
  // memory and not what the quit wrote.
  EXPECT_EQ(Profile(47).Load().LevelHistory().size(), 4u) << "nor is a shorter history saved";
}

// The three reset cases differ only in the scene to load, because a different scene must not
// change what happens to the history. The last argument turns each case's name into the test's
// name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EndOfGame, ShrunkOrderAtStart,
    ::testing::Values(
        ShrunkCase{"ReplayLevelZero", EndGameBehaviourEnum::LoadLevel0, EndGameBehaviourSceneLoadEnum::NextLevel},
        ShrunkCase{"StartAgain", EndGameBehaviourEnum::ResetProfileLevels, EndGameBehaviourSceneLoadEnum::NextLevel},
        ShrunkCase{"StartAgainFromHome", EndGameBehaviourEnum::ResetProfileLevels, EndGameBehaviourSceneLoadEnum::GoToHome},
        ShrunkCase{"StartAgainFromTheMap", EndGameBehaviourEnum::ResetProfileLevels, EndGameBehaviourSceneLoadEnum::GoToMap}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- no level can be found ----

struct MissingLevelCase {
  const char* name;
  std::string order;                    // the remote level order while it is broken
  std::optional<std::string> database;  // the level database's text while it is broken; none: absent
};

void PrintTo(const MissingLevelCase& c, std::ostream* out) { *out << c.name; }

class NoLevelFound : public gftest::FlowWorld, public ::testing::WithParamInterface<MissingLevelCase> {};

// Runs in two halves over the same folder: first with broken data, where no session may start and
// the menu stays active, then with good data after a restart. The second half shows that the
// failed start left nothing on disk that blocks level 1.
TEST_P(NoLevelFound, StartsNoSessionAndTheRepairedDataPlays) {
  const MissingLevelCase& c = GetParam();
  order = c.order;
  // An absent database is passed on as a null pointer, while a damaged text still goes through
  // LoadFromText. Both the order and the database must be in place before StartFlow.
  BBDDManager::Initialize(c.database ? BBDDManager::LoadFromText(*c.database) : nullptr);
  int started = 0;
  GEvent_GF_PlayerGoesIntoNewSession::RegisterListener({this, [&started](GEvent_GF_PlayerGoesIntoNewSession&) { ++started; }});
  eng::LogCapture log;
  StartFlow();
  flow->FinishSplash();
  Step(2);
  // The count is compared before the data is repaired, because the repaired half is expected to
  // start a session of its own.
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(flow->CurrentSession->NewSession);
  EXPECT_EQ(ActiveScene(), "Menu");
  EXPECT_TRUE(log.Contains("no level with words could be found for level 1", eng::LogLevel::Error));
  flow->OnApplicationQuit();
  EXPECT_TRUE(LevelSession(true).Load().NewSession) << "no session without words is saved";

  // Both inputs are put back whichever one the case broke, and ReorderDic is emptied before the
  // restart so that the broken order is not used again.
  order = "11,12,13,14,15";
  ReorderDic::Clear();
  BBDDManager::Initialize(BBDDManager::LoadFromText(gftest::kDatabase));
  Restart();
  flow->FinishSplash();
  Step(2);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 1);
  // The main word shows that the level's content came from the restored database; the ID alone
  // could be right without it.
  EXPECT_EQ(flow->CurrentSession->MainWord, "seat");
  EXPECT_EQ(ActiveScene(), "Game");
}

// Each case breaks one input and leaves the other usable: unknown IDs with a good database, or a
// good order with the database absent or incomplete.
INSTANTIATE_TEST_SUITE_P(
    BrokenData, NoLevelFound,
    ::testing::Values(MissingLevelCase{"UnknownPuzzleIds", "91,92,93", gftest::kDatabase},
                      MissingLevelCase{"NoLevelDatabase", "11,12,13,14,15", std::nullopt},
                      // cut off before its level table
                      MissingLevelCase{"TruncatedLevelDatabase", "11,12,13,14,15", std::string(gftest::kDatabase, 60)}),
    [](const auto& info) { return std::string(info.param.name); });

class ProgressSafety : public gftest::FlowWorld {};

TEST_F(ProgressSafety, ASavedLevelInProgressWithoutWordsIsDiscardedAtStart) {
  LevelSession stuck(true);  // as an earlier build saved it when no level could be found
  stuck.NewSession = false;
  // ID 3 differs from the level 1 a new profile starts with, so the ID check at the end can tell a
  // discarded session from a resumed one.
  stuck.SetParameters(LevelParameters(3, "Game", 0));
  stuck.Save();
  StartFlow();
  // Checked before the splash is finished: the session must already be dropped when the flow
  // starts, not when the game scene is asked for.
  EXPECT_TRUE(flow->CurrentSession->NewSession);
  flow->FinishSplash();
  Step(2);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 1);
  EXPECT_FALSE(flow->CurrentSession->Words().empty());
  EXPECT_EQ(ActiveScene(), "Game");
}

// ---- a profile with one bad field ----

struct BadFieldCase {
  const char* name;
  // The damage is done on the JSON and not on a Profile, because a typed member could not hold
  // text or a number too large for it.
  std::function<void(nlohmann::json&)> damage;
  std::function<void(const Profile&)> check;  // what the damaged member reads as
};

void PrintTo(const BadFieldCase& c, std::ostream* out) { *out << c.name; }

class OneBadField : public gftest::World, public ::testing::WithParamInterface<BadFieldCase> {};

// Builds a valid profile, damages one member of its JSON, encrypts the result with the profile's
// own key and loads it from the main file. Decryption and parsing therefore succeed, and the bad
// member is the one thing Load has to cope with.
TEST_P(OneBadField, ReadsAsItsDefaultAndTheRestOfTheProfileIsKept) {
  Profile p(47);
  p.FirstSave = true;  // as every saved file holds it
  p.ProfileName = "Ana";
  p._currentLevel = 6;
  p._currentExp = 40;
  p.Currency = std::make_shared<SerializedCurrencyDictionary>();
  (*p.Currency)["Money"] = 120;
  (*p.Currency)["Hint"] = 3;
  for (int id : {1, 2}) p.LevelHistory().push_back(LevelProfile(1.0f, LevelParameters(id, "Game", 0), id, 0));
  // The text is built here without Profile::Save, so the entries' OnBeforeSerialize hook is run by
  // hand before eng::ToJson reads them.
  for (auto& e : p.LevelHistory()) e.OnBeforeSerialize();
  nlohmann::json text = nlohmann::json::parse(eng::ToJson(p));
  GetParam().damage(text);
  auto bytes = Rijndael().Encrypt(text.dump(), Profile::JSON_ENCRYPTED_KEY());
  ASSERT_TRUE(bytes);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Load opens the file.
  std::ofstream(folder + "/ProfileFile.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));

  eng::LogCapture log;
  Profile loaded = Profile(47).Load();
  EXPECT_TRUE(loaded.FirstSave) << "the file was read";
  // One bad member must not condemn the whole file, so no file may have been set aside.
  EXPECT_TRUE(FilesContaining(".corrupt-").empty());
  EXPECT_TRUE(log.Contains("DATA: Profile loaded with members read as their defaults: ", eng::LogLevel::Warning));
  GetParam().check(loaded);
  EXPECT_EQ(loaded.ProfileName, "Ana");
  EXPECT_EQ(loaded.LevelHistory().size(), 2u);
  EXPECT_EQ(loaded.LevelHistory()[0].Parameters.ID, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Members, OneBadField,
    ::testing::Values(
        BadFieldCase{"TextForTheRank", [](nlohmann::json& j) { j["_currentLevel"] = "six"; },
                     [](const Profile& p) {
                       // The default rank is 1, not 0. The experience keeps its 40, so the fault
                       // does not spread to the neighbouring member.
                       EXPECT_EQ(p.CurrentRank(), 1);
                       EXPECT_EQ(p.CurrentExp(), 40);
                     }},
        BadFieldCase{"ExperienceBeyond32Bits", [](nlohmann::json& j) { j["_currentExp"] = 5000000000LL; },
                     [](const Profile& p) {
                       // 5000000000 is above the 32-bit maximum of 2147483647. It must read as 0
                       // and not wrap round, which would give 705032704.
                       EXPECT_EQ(p.CurrentExp(), 0);
                       EXPECT_EQ(p.CurrentRank(), 6);
                     }},
        BadFieldCase{"AHistoryEntrysBeatenValue", [](nlohmann::json& j) { j["_LevelHistory"][1]["Beated"] = "yes"; },
                     [](const Profile& p) {
                       // The size is asserted first because the next lines index entry 1. That
                       // entry stays in the history with its ID, and just its Beated value falls
                       // back to 0.
                       ASSERT_EQ(p.LevelHistory().size(), 2u);
                       EXPECT_EQ(p.LevelHistory()[1].Beated, 0.0f);
                       EXPECT_EQ(p.LevelHistory()[1].Parameters.ID, 2);
                     }},
        BadFieldCase{"ABalanceOfTheWrongType", [](nlohmann::json& j) { j["Currency"]["_values"][0] = "lots"; },
                     [](const Profile& p) {
                       ASSERT_TRUE(p.Currency);
                       // A bad balance loses its key instead of becoming 0, as a stored 0 would
                       // look like a balance the player had spent.
                       EXPECT_FALSE(p.Currency->ContainsKey("Money")) << "left out, so it is seeded again";
                       EXPECT_EQ(p.Currency->at("Hint"), 3);
                     }},
        BadFieldCase{"SettingsOfTheWrongType", [](nlohmann::json& j) { j["Settings"] = 7; },
                     [](const Profile& p) { EXPECT_EQ(p.CurrentRank(), 6); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- saved values below the least valid one ----

struct NegativeValueCase {
  const char* name;
  std::function<void(Profile&)> damage;
  std::function<void(const Profile&)> check;
  // The reported warnings must equal a list holding just this text, so a second warning fails the
  // test as much as a missing one.
  const char* warning;
};
void PrintTo(const NegativeValueCase& c, std::ostream* out) { *out << c.name; }

class NegativeSavedValue : public gftest::World, public ::testing::WithParamInterface<NegativeValueCase> {};

// A negative balance, rank or experience (a damaged save) is never shown: it reads as the least
// valid value, with a warning, and the rest of the profile is kept.
TEST_P(NegativeSavedValue, ReadsAsTheLeastValidValue) {
  // All the starting values are valid, so the single value changed by the damage function accounts
  // for the warning. A negative number fits the members' types, so the damage can be done on the
  // Profile itself before it is serialized.
  Profile p(47);
  p.FirstSave = true;
  p.ProfileName = "Ana";
  p._currentLevel = 4;
  p._currentExp = 30;
  p.Currency = std::make_shared<SerializedCurrencyDictionary>();
  (*p.Currency)["Money"] = 80;
  (*p.Currency)["Hint"] = 3;
  GetParam().damage(p);
  auto bytes = Rijndael().Encrypt(eng::ToJson(p), Profile::JSON_ENCRYPTED_KEY());
  ASSERT_TRUE(bytes);
  std::ofstream(folder + "/ProfileFile.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  // The warnings are read back from this fake reporter, so it has to be installed, and
  // DependenciesValid set, before Load runs.
  auto crash = std::make_shared<platform::firebase::FakeCrashReporter>();
  platform::firebase::SetCrashReporter(crash);
  Firebase_Template::DependenciesValid = true;
  Profile loaded = Profile(47).Load();
  ASSERT_TRUE(loaded.Currency);
  EXPECT_EQ(loaded.Currency->at("Hint"), 3);
  EXPECT_EQ(loaded.ProfileName, "Ana");
  GetParam().check(loaded);
  EXPECT_EQ(crash_log::Warnings(*crash), std::vector<std::string>{GetParam().warning});
}

// The least valid value is 0 for a balance or experience but 1 for the rank, which is why a rank
// of 0 has its own case while the other values are tested with negative numbers.
INSTANTIATE_TEST_SUITE_P(
    Values, NegativeSavedValue,
    ::testing::Values(
        NegativeValueCase{"ABalance", [](Profile& p) { (*p.Currency)["Money"] = -500; },
                          [](const Profile& p) { EXPECT_EQ(p.Currency->at("Money"), 0); },
                          "DATA: the saved balance of Money is negative (-500); it reads as 0"},
        NegativeValueCase{"TheRank", [](Profile& p) { p._currentLevel = -7; },
                          [](const Profile& p) {
                            EXPECT_EQ(p.CurrentRank(), 1);
                            EXPECT_EQ(p.CurrentExp(), 30);
                          },
                          "DATA: the saved rank is -7; it reads as 1"},
        NegativeValueCase{"ARankOfZero", [](Profile& p) { p._currentLevel = 0; },
                          [](const Profile& p) { EXPECT_EQ(p.CurrentRank(), 1); }, "DATA: the saved rank is 0; it reads as 1"},
        NegativeValueCase{"TheExperience", [](Profile& p) { p._currentExp = -20; },
                          [](const Profile& p) {
                            EXPECT_EQ(p.CurrentExp(), 0);
                            EXPECT_EQ(p.CurrentRank(), 4);
                          },
                          "DATA: the saved experience is -20; it reads as 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a save of the wrong kind ----

enum class Content { None, Profile, Session, EmptyObject, OnlyTheContainer };

struct WrongKindCase {
  const char* name;
  bool session;  // the session's files are loaded, else the profile's
  // What goes into the file itself and into its temp_ copy; None leaves that file out.
  Content main, copy;
  bool readsTheCopy;  // else nothing is read and a fresh object comes back
  // How many files must end up with .corrupt- in their names: 2 when both the file and its copy
  // are of the wrong kind, 1 when one is.
  size_t setAside;
};
void PrintTo(const WrongKindCase& c, std::ostream* out) { *out << c.name; }

class WrongKindOfSave : public gftest::World, public ::testing::WithParamInterface<WrongKindCase> {
 protected:
  // Writes one file holding the given kind of content, or nothing for None. The 9 used as rank and
  // as level ID is a marker that differs from the defaults of 1 and 0, so the test can see whether
  // the content was read. A failed ASSERT leaves this helper but does not end the calling test.
  void Write(const std::string& name, Content content) {
    std::string text;
    switch (content) {
      case Content::None: return;
      case Content::Profile: {
        Profile p(47);
        p.FirstSave = true;
        p._currentLevel = 9;
        text = eng::ToJson(p);
        break;
      }
      case Content::Session: {
        LevelSession s(true);
        s.FirstSave = true;
        s.NewSession = false;
        s.SetParameters(LevelParameters(9, "Game", 0));
        text = eng::ToJson(s);
        break;
      }
      case Content::EmptyObject: text = "{}"; break;
      // FirstSave is true here on purpose: if this text were accepted as a profile, the loaded
      // object would show FirstSave as true and the test would fail.
      case Content::OnlyTheContainer: text = R"({"Save_Time_Binary":0,"Saveable":true,"FirstSave":true})"; break;
    }
    // Session and profile content are encrypted with the same key, so a swapped file decrypts and
    // parses well, and its kind can be told only from its members.
    auto bytes = Rijndael().Encrypt(text, Profile::JSON_ENCRYPTED_KEY());
    ASSERT_TRUE(bytes);
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
};

// A file holding another kind of save (the two files swapped), or none of its kind's members, is
// unreadable: it is set aside, never read as a fresh object that the next save writes over it, and
// the other copy is used when it is good.
TEST_P(WrongKindOfSave, IsSetAsideAndTheOtherCopyUsed) {
  const WrongKindCase& c = GetParam();
  const std::string file = c.session ? "SessionFile.dat" : "ProfileFile.dat";
  Write(file, c.main);
  Write("temp_" + file, c.copy);
  if (c.session) {
    LevelSession loaded = LevelSession(true).Load();
    // A fresh object has FirstSave false and level ID 0, while the good copy gives true and 9.
    // Checking both tells a real read from a fallback.
    EXPECT_EQ(loaded.FirstSave, c.readsTheCopy);
    EXPECT_EQ(loaded.Parameters().ID, c.readsTheCopy ? 9 : 0);
  } else {
    Profile loaded = Profile(47).Load();
    EXPECT_EQ(loaded.FirstSave, c.readsTheCopy);
    EXPECT_EQ(loaded.CurrentRank(), c.readsTheCopy ? 9 : 1);
    // Saving before the count checks that writing a profile, even a fresh one, leaves the files
    // that were set aside in the folder.
    loaded.Save();
  }
  EXPECT_EQ(FilesContaining(".corrupt-").size(), c.setAside);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WrongKindOfSave,
    ::testing::Values(WrongKindCase{"ProfileFileHoldsASessionBesideAGoodCopy", false, Content::Session, Content::Profile, true, 1},
                      WrongKindCase{"BothProfileFilesHoldASession", false, Content::Session, Content::Session, false, 2},
                      WrongKindCase{"SessionFileHoldsAProfile", true, Content::Profile, Content::None, false, 1},
                      WrongKindCase{"SessionFileHoldsAProfileBesideAGoodCopy", true, Content::Profile, Content::Session, true, 1},
                      WrongKindCase{"AnEmptyObject", false, Content::EmptyObject, Content::None, false, 1},
                      WrongKindCase{"OnlyTheContainersMembers", false, Content::OnlyTheContainer, Content::None, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
