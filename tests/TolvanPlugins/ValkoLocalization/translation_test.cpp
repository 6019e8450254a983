// The translation service: lookups, parameters, error markers, the language table and changes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TolvanPlugins/ValkoLocalization/LocalizableString.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/utf8.h"
#include "tests/TolvanPlugins/ValkoLocalization/localization_fixture.h"

namespace {

using L = SystemLanguage;

// Puts a hand-built service into the static slots of Localization, so the tests run without
// loading files. Installing again replaces the instance, which lets one test go through several
// tables.
class Translation : public loc_test::LocalizationTest {
 protected:
  // A ready service with the given table and the selected language.
  void Install(LocalizationDictPtr dict, L selected = L::English, LanguageList languages = {L::English}) {
    auto instance = std::make_shared<Localization>();
    instance->dict = std::move(dict);
    instance->AvalaibleLanguages = std::move(languages);
    auto prefs = Prefs();
    // The selection is written into the settings before the service receives them, so it is in
    // place from the first lookup.
    prefs->selectedLanguage = selected;
    instance->SetPreferences(prefs);
    Localization::_l = instance;
    Localization::Initilized = true;
  }
  // Passes on the languages of the header. Install by itself lists English alone, whatever the
  // table holds.
  void InstallCsv(const std::string& csv, L selected = L::English) {
    auto [dict, languages] = LoadCSVLoader::ParseCSV(csv);
    Install(dict, selected, *languages);
  }
  // A table with one key and only an English text, so a lookup in another language has to fall
  // back to English.
  static LocalizationDictPtr OneText(const std::string& text) {
    auto dict = std::make_shared<LocalizationDictionary>();
    (*dict)["<K>"][L::English] = text;
    return dict;
  }
};

// Parameters are applied one after another, each to the first matching token of the text as it
// stands at that moment. With "#1#-#2#" and {"x#2#", "y"}, step one gives "x#2#-#2#"; step two
// fills the first "#2#", which came from the parameter, and leaves "xy-#2#".
TEST_F(Translation, ParameterSubstitution) {
  struct Case {
    std::string text;
    std::vector<std::string> parameters;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"#1# and #1#", {"a"}, "a and #1#"},                 // only the first occurrence is filled
      {"#2# stays", {"a"}, "#2# stays"},                   // a token without its parameter stays
      {"a;b#r#c\\nd", {}, "a,b\nc\nd"},                    // ";" and both line-break forms, no parameters
      {"#1#-#2#", {"x#2#", "y"}, "xy-#2#"},                // a parameter's own token is filled by the later step
      {"#3##1#", {"a", "b", "c"}, "ca"},
      {"#1#", {""}, ""},
  };
  for (const Case& c : cases) {
    Install(OneText(c.text));
    EXPECT_EQ(Localization::Translate("<K>", c.parameters), c.expected) << c.text;
  }
  Install(OneText("#1# of #2#"));
  // Parameters can also be passed as separate arguments, with literals and strings mixed.
  EXPECT_EQ(Localization::Translate("<K>", "3", std::string("5")), "3 of 5");
  EXPECT_EQ(Localization::TranslateNoError("<K>"), "#1# of #2#");
  // Tokens left unfilled are not reported as errors.
  EXPECT_TRUE(Errors().empty());
}

// "[er1]" means that the key exists but has a text neither in the wanted language nor in English.
// "[er2]" means that the table lacks the key, and an empty key counts as such.
TEST_F(Translation, MarkersAndFallbacks) {
  auto dict = std::make_shared<LocalizationDictionary>();
  (*dict)["<K>"][L::English] = "Hi";
  (*dict)["<K>"][L::Spanish] = "";
  (*dict)["<FR_ONLY>"][L::French] = "Salut";
  // The service shares this table with the test, so the entry added further down is visible
  // without another install. The language list holds only English here, yet Spanish and French
  // texts are found: lookups go by the entry, not by the list.
  Install(dict, L::Spanish);
  struct Case {
    std::string key;
    L language;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{{"<K>", L::Spanish, ""},         // an empty text is a text
                                         {"<K>", L::Unknown, ""},         // Unknown: the selected language
                                         {"<K>", L::French, "Hi"},        // no French: English
                                         {"<FR_ONLY>", L::Spanish, "[er1]"},
                                         {"<FR_ONLY>", L::French, "Salut"},
                                         {"", L::Spanish, "[er2]"},
                                         {"<NOPE>", L::Spanish, "[er2]"}}) {
    EXPECT_EQ(Localization::Translate(c.key, c.language), c.expected) << c.key;
  }
  // The markers are the only sign of a failed lookup; nothing is reported.
  EXPECT_TRUE(Errors().empty());
  // The lenient form answers the key itself where the markers would stand, substituted.
  (*dict)["<X;>"][L::French] = "x";
  // <X;> exists only in French, so the key stands in for the text and its ";" becomes a comma.
  EXPECT_EQ(Localization::TranslateNoError("<X;>"), "<X,>");
  // A key that is not in the table comes back untouched, with its ";" and "#1#" as they were.
  EXPECT_EQ(Localization::TranslateNoError("<NOPE #1#;>"), "<NOPE #1#;>");
  EXPECT_EQ(Localization::TranslateNoError("<K>"), "");
}

TEST_F(Translation, WithoutTableKeysStandAndEachLookupReports) {
  // The service counts as initialized but has no table, as while a table is still being loaded.
  // Lookups then answer the key itself instead of "[er2]".
  Install(nullptr);
  EXPECT_EQ(Localization::Translate("<LOADING>"), "<LOADING>");
  EXPECT_EQ(Localization::Translate("<LOADING>", {"x"}), "<LOADING>");
  // One report for each of the two lookups above, the plain one and the one with a parameter;
  // repeats are not suppressed.
  EXPECT_EQ(ErrorCount("No Dict"), 2);
  EXPECT_EQ(Localization::TranslateNoError("<LOADING>"), "<LOADING>");
  EXPECT_FALSE(Localization::KeyExists("<LOADING>"));
  EXPECT_FALSE(Localization::IsLanguagePresent(L::English));
}

TEST_F(Translation, UsageHookSeesSuccessfulLookupsOnly) {
  Install(OneText("Hi"));
  std::vector<std::string> used;
  // The hook receives the key, not the text. Of the four lookups below, the two that find <K>
  // reach it, one from each form of the call.
  Localization::_LocHasBeenUsed = [&used](const std::string& key) { used.push_back(key); };
  Localization::Translate("<K>");
  Localization::Translate("<NOPE>");
  Localization::TranslateNoError("<K>");
  Localization::TranslateNoError("<NOPE>");
  EXPECT_EQ(used, (std::vector<std::string>{"<K>", "<K>"}));
}

TEST_F(Translation, KeyHasParametersCountsDistinctTokens) {
  auto dict = std::make_shared<LocalizationDictionary>();
  (*dict)["<K>"][L::English] = "#1# #1# #3# #6#";
  (*dict)["<K>"][L::Spanish] = "#2#";
  Install(dict, L::French);
  // The answer is a count, not the highest number: "#1#" is counted once despite its repeat, "#3#"
  // adds one, and "#6#" is not counted.
  EXPECT_EQ(Localization::KeyHasParameters("<K>", L::English), 2);
  EXPECT_EQ(Localization::KeyHasParameters("<K>", L::Spanish), 1);
  EXPECT_EQ(Localization::KeyHasParameters("<K>"), 2);  // French: English's text
  // The key itself contains a token, but a missing key has no text to search, so the answer is 0.
  EXPECT_EQ(Localization::KeyHasParameters("<NOPE #1#>", L::English), 0);
}

// Uses no fixture: these calls need neither a table nor settings.
TEST(LanguageTable, Recognition) {
  struct Case {
    const char* text;
    L language;
  };
  // Matching is exact, so lower case and a leading blank both give Unknown. The spelling
  // "Hugarian" is accepted as input and must stay recognized.
  for (const Case& c : std::vector<Case>{{"EN", L::English},
                                         {"ENG", L::English},
                                         {"English", L::English},
                                         {"en", L::Unknown},
                                         {" EN", L::Unknown},
                                         {"Hugarian", L::Hungarian},
                                         {"HU", L::Hungarian},
                                         {"ZH-T", L::ChineseTraditional},
                                         {"ZH-HANS", L::ChineseSimplified},
                                         {"ChineseSimplified", L::ChineseSimplified},
                                         {"CZ", L::Czech},
                                         {"JP", L::Japanese},
                                         {"Hindi", L::Unknown},
                                         {"UNK", L::Unknown},
                                         {"", L::Unknown}}) {
    EXPECT_EQ(Localization::StringToLanguage(c.text), c.language) << c.text;
  }
  // Every language but Hindi is recognized from its name and each of its codes.
  for (int n = 0; n < kSystemLanguageCount; ++n) {
    // Relies on the enum values running from 0 without gaps, so that a newly added language is
    // covered by the loop as well.
    auto language = static_cast<L>(n);
    // Hindi's only code is "UNK", which reads back as Unknown, and its name is not recognized
    // either, so the round trip cannot hold.
    if (language == L::Hindi) continue;
    EXPECT_EQ(Localization::StringToLanguage(Localization::LanguageToString(language)), language);
    for (auto& code : Localization::LanguageShortCodes(language)) EXPECT_EQ(Localization::StringToLanguage(code), language) << code;
  }
  EXPECT_EQ(Localization::LanguageShortCodes(L::Spanish), (std::vector<std::string>{"ES", "SPA"}));
  EXPECT_EQ(Localization::LanguageShortCodes(L::Hindi), std::vector<std::string>{"UNK"});
  EXPECT_EQ(Localization::LanguageShortCodes(L::Unknown), std::vector<std::string>{"UNK"});
  EXPECT_EQ(Localization::LanguageShortCodes("German").front(), "DE");
  EXPECT_TRUE(Localization::AreTheseSameLanguageStrings("FRA", "French"));
  // "fr" is not recognized and reads as Unknown, which differs from French.
  EXPECT_FALSE(Localization::AreTheseSameLanguageStrings("FR", "fr"));
}

TEST_F(Translation, ChangeLanguageNotifiesOnlyOnChange) {
  Install(OneText("Hi"), L::English);
  std::vector<std::string> calls;
  Localization::OnLanguageChange.Add([&calls](L l) { calls.push_back("a:" + Localization::LanguageToString(l)); });
  Localization::OnLanguageChange.Add([&calls](L l) { calls.push_back("b:" + Localization::LanguageToString(l)); });
  // English is already selected, so no listener may run.
  Localization::ChangeLanguage(L::English);
  EXPECT_TRUE(calls.empty());
  Localization::ChangeLanguage("ES");
  // Both listeners receive the new language, in the order in which they were added.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:Spanish", "b:Spanish"}));
  EXPECT_EQ(Localization::SelectedLanguage(), L::Spanish);
  // The change is written to the settings object too, not only held by the service.
  EXPECT_EQ(Localization::local()->_myPrefs->selectedLanguage, L::Spanish);
  Localization::ChangeLanguage(L::Spanish);
  EXPECT_EQ(calls.size(), 2u);
  Localization::ChangeLanguage("es");  // not a language: Unknown is selected
  EXPECT_EQ(Localization::SelectedLanguage(), L::Unknown);
  // Going from Spanish to Unknown is a change like any other, so both listeners run again: 2 + 2 =
  // 4.
  EXPECT_EQ(calls.size(), 4u);
  Localization::ClearOnLanguageChange();
  Localization::ChangeLanguage(L::German);
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(Translation, SelectionWithoutSettingsAsset) {
  Install(OneText("Hi"));
  // Takes the settings away from a service that is otherwise ready. With no other source for the
  // selection, the answer is Unknown and an error is reported.
  Localization::local()->_myPrefs.reset();
  EXPECT_EQ(Localization::SelectedLanguage(), L::Unknown);
  EXPECT_EQ(ErrorCount("LOC: Localization NOT PROPERLY INITIALIZED"), 1);
  // A level scene's test language answers while there is no asset.
  Localization::SetTestLanguageSource([] { return std::optional<L>(L::French); });
  EXPECT_EQ(Localization::SelectedLanguage(), L::French);
  // A change made without the asset is kept, and reaches the asset once it arrives.
  Localization::ChangeLanguage(L::German);
  // The test language source still answers French, so a language chosen explicitly outranks it.
  EXPECT_EQ(Localization::SelectedLanguage(), L::German);
  auto prefs = Prefs();
  // The pending choice overwrites what the settings hold when they are attached; it is not
  // replaced by their value.
  Localization::local()->SetPreferences(prefs);
  EXPECT_EQ(prefs->selectedLanguage, L::German);
  EXPECT_EQ(Localization::SelectedLanguage(), L::German);
}

TEST_F(Translation, LanguagePresenceIsTheFirstEntrysLanguages) {
  auto [child, childLanguages] = LoadCSVLoader::ParseCSV("KEY,EN,ES\n<A>,a,a-es\n");
  LocRCDataSerDic members;
  members.Set("Keys", "EN");
  members.Set("<O>", "o");
  auto [over, overLanguages] = LoadCSVLoader::ParseOverride(members);
  // The override's <O> leads the merged table and has English only, while <A> behind it has
  // Spanish too. Presence is judged by that first entry, so Spanish counts as absent although a
  // lookup of <A> would find it.
  Install(LoadCSVLoader::MergeLocalizationDict(over, {child}), L::English,
          *LoadCSVLoader::MergeAvalaibleLanguage(overLanguages, {childLanguages}));
  EXPECT_TRUE(Localization::IsLanguagePresent(L::English));
  EXPECT_FALSE(Localization::IsLanguagePresent(L::Spanish));
  EXPECT_FALSE(Localization::IsLanguagePresent("UNK"));
  // This answer comes from the merged language list and not from the entries, so it does include
  // Spanish. Each language appears under its first short code.
  EXPECT_EQ(Localization::GetAllLanguages(), (std::vector<std::string>{"EN", "ES"}));
}

TEST_F(Translation, TableQueries) {
  InstallCsv("KEY,ES,EN\n<SAME>,Casa,casa\n<SHOP_A>,a,b\n<shop_b>,c,d\n<OTHER>,e,f\n", L::Spanish);
  // Languages are tried in the entry's order, letter case ignored.
  EXPECT_EQ(Localization::CompareToAllLanguages("<SAME>", "CASA"), L::Spanish);
  // Unknown stands both for a text that matches no language and, in the next check, for a key that
  // is not in the table.
  EXPECT_EQ(Localization::CompareToAllLanguages("<SAME>", "house"), L::Unknown);
  EXPECT_EQ(Localization::CompareToAllLanguages("<NOPE>", "casa"), L::Unknown);
  // The flag decides whether letter case is ignored; with false, <shop_b> is left out.
  EXPECT_EQ(Localization::GetAllKeysAs("<SHOP", false), std::vector<std::string>{"<SHOP_A>"});
  EXPECT_EQ(Localization::GetAllKeysAs("<SHOP", true), (std::vector<std::string>{"<SHOP_A>", "<shop_b>"}));
  EXPECT_EQ(Localization::GetAllKeys().size(), 4u);
  auto grid = Localization::GetRawKeyValue("<SAME>");
  ASSERT_TRUE(grid);
  // The grid has two rows, the short codes and below them the texts, in the same column order.
  EXPECT_EQ(*grid, (std::vector<std::vector<std::string>>{{"ES", "EN"}, {"Casa", "casa"}}));
  EXPECT_FALSE(Localization::GetRawKeyValue("<NOPE>"));
}

TEST_F(Translation, LocalizableStringTranslatesOnlyExistingMarkedKeys) {
  Install(OneText("Hi #1#"));
  LocalizableString key = "<K>", plain = "Hello", missing = "<MISSING>", odd = std::string(">x<");
  EXPECT_TRUE(key.translatable);
  EXPECT_FALSE(plain.translatable);
  EXPECT_TRUE(odd.translatable);  // both brackets, in any order
  // Converting to a string translates without parameters, so the token stays in the text.
  EXPECT_EQ(std::string(key), "Hi #1#");
  EXPECT_EQ(plain.GetString(), "Hello");
  // A marked key that is missing from the table shows as itself, not as "[er2]".
  EXPECT_EQ(missing.GetString(), "<MISSING>");
  EXPECT_EQ(LocalizableString("<K>", false).GetString(), "<K>");
  // Compares the key and not the translation, which would be "Hi #1#".
  EXPECT_TRUE(key == std::string("<K>"));
  EXPECT_FALSE(key == LocalizableString("<K>", false));  // the other must be marked translatable
  EXPECT_TRUE(LocalizableString("<K>", false) == key);
}

TEST_F(Translation, RandomCharacterComesFromTheLanguagesAlphabet) {
  Install(OneText("x"), L::German);
  // The 26 basic letters and 4 German ones, 30 in all. If each is equally likely, the chance that
  // 400 draws miss a given one is (29/30)^400, roughly one in a million.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜß";
  std::set<std::string> seen;
  for (int i = 0; i < 400; ++i) {
    std::string c = Localization::GetRandomCharacter();
    // Length is counted in characters, not bytes: "Ä" takes two bytes in UTF-8, and cutting the
    // alphabet by bytes would return half a letter.
    ASSERT_EQ(eng::utf8::Length(c), 1u);
    ASSERT_NE(alphabet.find(c), std::string::npos) << c;
    seen.insert(c);
  }
  // The last letter of the alphabet, so the draw must reach its very end.
  EXPECT_TRUE(seen.count("ß"));
}

}  // namespace
