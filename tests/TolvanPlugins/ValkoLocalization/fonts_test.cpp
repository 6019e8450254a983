// Fonts by language: the format lookup and its fallbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "tests/TolvanPlugins/ValkoLocalization/localization_fixture.h"

namespace {

using L = SystemLanguage;

// Puts a hand-made Localization instance in place, with a two-language table, and checks which
// font the static lookups answer. The tests add formats to the prefs object that the instance also
// holds, so a format added, extended or dropped later shows in the next lookup without another
// start.
class FontsByLanguage : public loc_test::LocalizationTest {
 protected:
  FontsByLanguage() {
    prefs = Prefs();
    prefs->DefaultFont = "Default";
    prefs->defaultLanguage = L::English;
    prefs->FontFormats = std::make_shared<std::vector<fontformatWrapper>>();
    auto instance = std::make_shared<Localization>();
    instance->SetPreferences(prefs);
    auto [dict, languages] = LoadCSVLoader::ParseCSV("KEY,EN,RU\n<A>,a,b\n");
    instance->dict = dict;
    // The table has English and Russian, which is why "RU" is a usable language text in these
    // tests and "DE" is not.
    instance->AvalaibleLanguages = *languages;
    Localization::_l = instance;
  }
  // Appends without looking for the alias, so one alias can be listed twice; the lookup test needs
  // that.
  void Format(const std::string& alias, std::vector<std::pair<L, std::string>> fonts) {
    fontformatWrapper format(alias);
    for (auto& [language, font] : fonts) format.fonts.Add(language, font);
    prefs->FontFormats->push_back(format);
  }
  std::shared_ptr<LocalizationPrefs> prefs;
};

TEST_F(FontsByLanguage, LookupFallbacks) {
  Format("cyrillic", {{L::Russian, "Ru"}, {L::Unknown, "Any"}});
  Format("japanese", {{L::Japanese, "Ja"}});
  Format("empty", {});
  Format("listed-empty", {{L::Spanish, ""}});
  // A repeated alias: the first format wins, so Russian still gets "Ru" and not "Second".
  Format("cyrillic", {{L::Russian, "Second"}});
  struct Case {
    L language;
    const char* alias;
    const char* font;
  };
  for (const Case& c : std::vector<Case>{{L::Russian, "cyrillic", "Ru"},
                                         {L::French, "cyrillic", "Any"},       // the format's Unknown font
                                         {L::French, "japanese", "Ja"},        // no English font: the first listed
                                         {L::French, "empty", "Default"},      // a format without fonts
                                         {L::French, "missing", "Default"},    // no such format
                                         {L::Spanish, "listed-empty", ""}}) {  // an empty reference is answered
    EXPECT_EQ(Localization::Get_Font(c.language, c.alias), c.font) << c.alias;
  }
  // An English font then serves every language the format does not list.
  prefs->FontFormats->at(1).fonts.Add(L::English, "En");
  // Index 1 is "japanese". French moves from "Ja" to "En" although English was added after
  // Japanese, so English goes before list order.
  EXPECT_EQ(Localization::Get_Font(L::French, "japanese"), "En");
  EXPECT_EQ(Localization::Get_Font(L::Japanese, "japanese"), "Ja");
  EXPECT_TRUE(Localization::HasSpecialFont(L::Russian, "cyrillic"));
  // French does get "Any" through the Unknown entry, but a fallback does not count as a font of
  // its own.
  EXPECT_FALSE(Localization::HasSpecialFont(L::French, "cyrillic"));
  // The default format is the first one listed.
  EXPECT_EQ(Localization::DefaultFormat(), "cyrillic");
  EXPECT_EQ(*Localization::GetAllFormatAliases(),
            (std::vector<std::string>{"cyrillic", "japanese", "empty", "listed-empty", "cyrillic"}));
}

TEST_F(FontsByLanguage, ByTextAndBySelection) {
  Format("title", {{L::Russian, "Ru"}, {L::English, "En"}});
  // A language text counts only when the tables have that language.
  EXPECT_EQ(Localization::Get_Font("RU", "title"), "Ru");
  EXPECT_EQ(Localization::Get_Font("Russian", "title"), "Ru");
  // The format has an English font, yet a language outside the tables gets the prefs' default font
  // instead.
  EXPECT_EQ(Localization::Get_Font("DE", "title"), "Default");
  EXPECT_EQ(Localization::Get_Font("xx", "title"), "Default");
  Localization::ChangeLanguage(L::Russian);
  EXPECT_EQ(Localization::Get_Font_Auto("title"), "Ru");
  EXPECT_EQ(Localization::Get_Font_Default(), "Default");
  EXPECT_TRUE(Localization::FontFormatExists("title"));
  // Aliases are matched with their case.
  EXPECT_FALSE(Localization::FontFormatExists("Title"));
  // With no list at all, the aliases are absent rather than empty, and font lookups still answer
  // the default.
  prefs->FontFormats.reset();
  EXPECT_FALSE(Localization::GetAllFormatAliases().has_value());
  EXPECT_EQ(Localization::DefaultFormat(), "");
  EXPECT_EQ(Localization::Get_Font(L::Russian, "title"), "Default");
}

}  // namespace
