// The module start: tables from the assets and the remote override, the language of the profile,
// the lazy start before it, and missing assets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationInitializer.h"
#include "engine/core/engine.h"
#include "engine/render/font.h"
#include "tests/TolvanPlugins/ValkoLocalization/localization_fixture.h"

namespace {

using L = SystemLanguage;

// Starts the localization module in its different ways and checks the tables, the selected
// language and the notifications that result. The usual path merges the remote override, the child
// table and the template, picks or keeps a language, and then runs the waiting callbacks. A call
// made before that begins a lazy load over several frames, which must give way to the module start
// if both happen. Calls to the profile and to language listeners are logged as letters in one
// shared string, so their order can be compared.
class ModuleStart : public loc_test::LocalizationTest {
 protected:
  ModuleStart() {
    // Adds "C" to the string in which the fixture's Start logs "R" for a report to the profile.
    Localization::OnLanguageChange.Add([this](L) { order += "C"; });
  }
  // Checks before each frame, so it may run none. Running out of frames is not a failure by
  // itself; callers have to check the condition afterwards.
  void StepUntil(const std::function<bool()>& done, int frames = 10) {
    for (int i = 0; i < frames && !done(); ++i) Step();
  }
};

struct ChoiceCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  L device;
  bool useSystemDefault;
  std::string remote;
  L expected;
};

class NewProfileLanguage : public ModuleStart, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(NewProfileLanguage, IsReportedThenSelected) {
  const ChoiceCase& c = GetParam();
  WriteTables();
  SetOverride(c.remote);
  // The fixture's language source reads this member when asked, so it has to be set before Start.
  device = c.device;
  auto prefs = Prefs(c.useSystemDefault);
  prefs->selectedLanguage = L::French;  // so that every choice is a change
  Start(true, L::English, prefs);
  EXPECT_EQ(reported, std::vector<L>{c.expected});
  // The profile is told first, then the listeners of the language change.
  EXPECT_EQ(order, "RC");
  EXPECT_EQ(Localization::SelectedLanguage(), c.expected);
  EXPECT_TRUE(Localization::Initilized);
}

// A new profile gets Spanish when the system default is on, the device is Spanish and the first
// merged entry has Spanish. In the last row the tables still hold Spanish for other keys, but the
// override's English-only row comes first and decides. An empty override adds no row, so the
// tables decide.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewProfileLanguage,
    ::testing::Values(ChoiceCase{"DeviceLanguageInTables", L::Spanish, true, "", L::Spanish},
                      ChoiceCase{"DeviceLanguageNotInTables", L::Japanese, true, "", L::English},
                      ChoiceCase{"UnknownDevice", L::Unknown, true, "", L::English},
                      ChoiceCase{"SystemDefaultOff", L::Spanish, false, "", L::English},
                      ChoiceCase{"ShippedRemoteDefault", L::Spanish, true, R"({"localizationData":{}})", L::Spanish},
                      // The first entry is an override row without Spanish.
                      ChoiceCase{"OverrideRowsInEnglishOnly", L::Spanish, true,
                                 R"({"localizationData":{"Keys":"EN","<HELLO>":"Howdy #1#"}})", L::English}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleStart, TablesMergeUnderTheOverride) {
  WriteTables();
  SetOverride(R"({"localizationData":{"Keys":"EN,ES","<HELLO>":"Howdy #1#,Buenas #1#","<RC_ONLY>":"rc"}})");
  Start(false, L::French);
  // Whole entries: the override's "<HELLO>" has no French, so French falls back to English.
  EXPECT_EQ(Localization::Translate("<HELLO>", "Ana"), "Howdy Ana");
  EXPECT_EQ(Localization::Translate("<HELLO>", L::Spanish, "Ana"), "Buenas Ana");
  EXPECT_EQ(Localization::Translate("<SHARED>"), "child EN");  // the child's entry, without French
  EXPECT_EQ(Localization::Translate("<LOADING>"), "Chargement...");
  // Override keys come first, then the child's, then the template's. "<SHARED>" appears once, at
  // the child's place, because the template's entry for it is dropped whole.
  EXPECT_EQ(Localization::GetAllKeys(),
            (std::vector<std::string>{"<HELLO>", "<RC_ONLY>", "<SHARED>", "<GAME_NAME>", "<LOADING>"}));
  // The languages are joined in the same order; French comes last, from the template.
  EXPECT_EQ(Localization::GetAllSystemLanguages(), (LanguageList{L::English, L::Spanish, L::French}));
}

TEST_F(ModuleStart, ReturningProfileKeepsItsLanguage) {
  WriteTables();
  device = L::Spanish;
  Start(false, L::Japanese);
  EXPECT_TRUE(reported.empty());
  // Japanese is in no table, yet the selection is kept and only the texts fall back to English.
  // The Spanish device plays no part.
  EXPECT_EQ(Localization::SelectedLanguage(), L::Japanese);
  EXPECT_EQ(Localization::Translate("<LOADING>"), "Loading...");
}

TEST_F(ModuleStart, WaitingCallbacksRunAfterTheLanguageIsChosen) {
  WriteTables();
  auto prefs = Prefs();
  prefs->selectedLanguage = L::Spanish;
  std::vector<std::string> seen;
  // Reads a text inside the callback, which shows that tables and language are both in place by
  // the time it runs.
  Localization::AfterInitialize.push_back([&seen] { seen.push_back(Localization::Translate("<LOADING>")); });
  Start(false, L::Spanish, prefs);  // same language: no change notification
  EXPECT_EQ(order, "");
  EXPECT_EQ(seen, std::vector<std::string>{"Cargando..."});
  // The queue is emptied after running, so a later start does not call these again.
  EXPECT_TRUE(Localization::AfterInitialize.empty());
}

TEST_F(ModuleStart, LazyStartThenModuleStart) {
  WriteTables();
  Write("LocalizationPrefs.json", R"({"selectedLanguage":14})");
  int ready = 0;
  // Used before the module: a lazy start; no table yet, keys stand.
  EXPECT_EQ(Localization::Translate("<LOADING>"), "<LOADING>");
  EXPECT_EQ(ErrorCount("No Dict"), 1);
  EXPECT_FALSE(Localization::Initilized);
  // The lazy load is carried by a loader object in the scene, which exists while the load is under
  // way.
  EXPECT_NE(eng::FindObjectOfType<LoadCSVLoader>(), nullptr);
  // Queued after the lazy start began, and still run when that load ends.
  Localization::AfterInitialize.push_back([&ready] { ++ready; });
  StepUntil([] { return Localization::Initilized; });
  ASSERT_TRUE(Localization::Initilized);
  EXPECT_EQ(ready, 1);
  // The stored selection of the asset, no language chosen, no override on this path.
  EXPECT_EQ(Localization::Translate("<LOADING>"), "Chargement...");
  EXPECT_EQ(Localization::Translate("<SHARED>"), "child EN");
  EXPECT_TRUE(reported.empty());
  // The loader object may outlast the flag by a frame, so one more step comes before checking that
  // it is gone.
  Step();
  EXPECT_EQ(eng::FindObjectOfType<LoadCSVLoader>(), nullptr);

  // The module start replaces the instance and chooses the profile's language.
  SetOverride(R"({"localizationData":{"Keys":"ES","<RC_ONLY>":"rc"}})");
  device = L::Spanish;
  Start(true);
  // The override's row is now the first entry and has Spanish, so the device language is accepted.
  EXPECT_EQ(Localization::SelectedLanguage(), L::Spanish);
  EXPECT_EQ(Localization::Translate("<LOADING>"), "Cargando...");
  // This key comes from the override alone, which the lazy start did not apply.
  EXPECT_TRUE(Localization::KeyExists("<RC_ONLY>"));
  // Still 1: the callback left the queue when the lazy load finished.
  EXPECT_EQ(ready, 1);
}

TEST_F(ModuleStart, LazyLoadFinishingAfterTheModuleStartKeepsTheModulesInstance) {
  WriteTables();
  // The answer is not used; the call is made to set off the lazy load.
  Localization::KeyExists("<LOADING>");  // lazy start under way
  SetOverride(R"({"localizationData":{"Keys":"EN","<RC_ONLY>":"rc"}})");
  Start(false, L::English);
  // Kept to compare identity after the lazy load ends.
  Localization* moduleInstance = Localization::local();
  Step(10);
  EXPECT_EQ(eng::FindObjectOfType<LoadCSVLoader>(), nullptr);  // the lazy load has finished
  EXPECT_TRUE(Localization::Initilized);
  EXPECT_EQ(Localization::local(), moduleInstance);
  // The lazy path has no override, so this key would be lost if its tables had replaced the
  // module's.
  EXPECT_TRUE(Localization::KeyExists("<RC_ONLY>"));
}

TEST_F(ModuleStart, MissingSettingsAssetUsesBuiltInValues) {
  WriteTables();
  device = L::Spanish;
  // Called directly because the fixture's Start would put prefs in place of the null.
  Localization::Initialize(nullptr, L::English, true, [this](L l) { reported.push_back(l); });
  EXPECT_EQ(ErrorCount("LocalizationPrefs not found"), 1);
  EXPECT_TRUE(Localization::Initilized);
  // The built-in values follow the device language, so Spanish is chosen over the English passed
  // in.
  EXPECT_EQ(reported, std::vector<L>{L::Spanish});
  EXPECT_EQ(Localization::Translate("<LOADING>"), "Cargando...");
  EXPECT_EQ(Localization::Get_Font_Default(), "DejaVuSans");
}

TEST_F(ModuleStart, MissingTableIsReportedOnceAndTheOtherStillServes) {
  Write("Localization_Template.csv", loc_test::kTemplate);
  device = L::Spanish;
  Start(true);
  EXPECT_EQ(ErrorCount("Localization_Child"), 1);
  EXPECT_EQ(ErrorCount("Localization_Template"), 0);
  EXPECT_TRUE(Localization::Initilized);
  EXPECT_EQ(Localization::SelectedLanguage(), L::Spanish);
  // With no child entry to take its place, the template's own text shows.
  EXPECT_EQ(Localization::Translate("<SHARED>"), "template ES");
}

TEST_F(ModuleStart, NoTablesAtAllStillSelectsTheLanguage) {
  device = L::Spanish;
  Start(false, L::German);
  // One error for each of the two tables.
  EXPECT_EQ(ErrorCount("not found"), 2);
  // The flag stays false without tables, although the language is already selected.
  EXPECT_FALSE(Localization::Initilized);
  EXPECT_EQ(Localization::SelectedLanguage(), L::German);
  EXPECT_EQ(Localization::Translate("<LOADING>"), "<LOADING>");
  EXPECT_FALSE(Localization::KeyExists("<LOADING>"));
}

TEST_F(ModuleStart, InitializerReportsReadyOnceWhateverTheAssetsHold) {
  LocalizationInitializer initializer;
  auto link = initializer.Link();
  EXPECT_EQ(link->TolvanName(), "Localization");
  EXPECT_TRUE(link->Required());
  EXPECT_EQ(link->Dependencies(), (std::vector<std::string>{"Remote Config", "GameFlow: Data Load"}));

  // With the start-up controller's asynchronous loader and a profile link; the prefs asset is missing.
  WriteTables();
  device = L::Spanish;
  std::vector<L> saved;
  // Gives the profile's language, whether the profile is new, and where to save a choice; these
  // stand in for the arguments the other tests pass to Start.
  LocalizationInitializer::SetProfileLink({[] { return L::English; }, [] { return true; },
                                           [&saved](L l) { saved.push_back(l); }});
  int ready = 0;
  TolvanInitParameters parameters;
  parameters.Callback = [&ready] { ++ready; };
  parameters._tolvanName = LocalizationInitializer::Name;
  // Delivers the settings when the load completes, not within the call, so the start has to carry
  // on in a later frame.
  parameters._scriptableObjectLoaderHelper = [](const std::string&, const std::string&, TolvanSettingsLoad load) {
    load.start()->OnCompleted([load] { load.deliver(); });
  };
  initializer.Initialize(parameters);
  EXPECT_EQ(ready, 0);
  StepUntil([&ready] { return ready > 0; });
  // Extra frames give a second ready call the chance to show.
  Step(3);
  EXPECT_EQ(ready, 1);
  // The link answers English, but the profile is new, so the device's Spanish is chosen and saved.
  EXPECT_EQ(saved, std::vector<L>{L::Spanish});
  EXPECT_EQ(Localization::SelectedLanguage(), L::Spanish);

  // Without a loader the asset is read at once; nothing in the assets at all still reports ready.
  std::filesystem::remove(root / "Localization_Template.csv");
  std::filesystem::remove(root / "Localization_Child.csv");
  // Without this, tables read earlier could still be served from the cache after their files are
  // gone.
  eng::Resources::ClearCache();
  parameters._scriptableObjectLoaderHelper = nullptr;
  initializer.Initialize(parameters);
  // No frame is stepped in between: without a loader, ready is reported before Initialize returns.
  EXPECT_EQ(ready, 2);
}

TEST_F(ModuleStart, ShippedAssetsServeFourLanguagesWithTheShippedFont) {
  // Undoes the fixture's temporary folder, so the real resources are read.
  eng::Resources::SetRoot({});
  RemoteConfigManager_Template::mySettings.reset();  // the shipped remote defaults
  RemoteConfigManager::ResetCaches();
  device = L::Spanish;
  Localization::Initialize(nullptr, L::English, true, [this](L l) { reported.push_back(l); });
  EXPECT_EQ(reported, std::vector<L>{L::Spanish});
  EXPECT_EQ(Localization::Translate("<LOADING>"), "Cargando...");
  EXPECT_EQ(Localization::Translate("<SHARE_TEXT_SS>", L::German, "x"), "Kannst du mir helfen, dieses Wort zu finden? x");
  // A text with commas of its own is whole.
  EXPECT_EQ(Localization::Translate("<TUT_BULLSEYE>", L::German),
            "Tippe auf die Zielscheibe, dann auf das Feld, das du aufdecken willst.");
  EXPECT_EQ(Localization::GetAllLanguages(), (std::vector<std::string>{"EN", "ES", "FR", "DE"}));
  for (L language : {L::English, L::Spanish, L::French, L::German}) {
    for (const char* alias : {"default", "bold"}) {
      std::string font = Localization::Get_Font(language, alias);
      EXPECT_TRUE(eng::Fonts::Exists(font)) << alias << " " << font;
    }
  }
  // Also shows that the shipped prefs asset was found, since null prefs without one log an error.
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModuleStart, LazyStartWhileAScenePieceIsBuilt) {
  WriteTables();
  {
    eng::ConstructionScope building;  // objects made now wake when the piece is whole
    // The lazy start creates its loader inside the scope, so that object stays asleep until the
    // block closes. The frames are stepped after it for that reason.
    Localization::KeyExists("<LOADING>");
  }
  StepUntil([] { return Localization::Initilized; });
  EXPECT_TRUE(Localization::Initilized);
  EXPECT_TRUE(Localization::KeyExists("<LOADING>"));
}

}  // namespace
