// The string tables: the comma-separated format, the remote override and the merge.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "TolvanPlugins/ValkoLocalization/LoadCSVLoader.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationRCData.h"

namespace {

using L = SystemLanguage;
using Row = std::pair<std::string, std::vector<std::pair<L, std::string>>>;
using Table = std::vector<Row>;

// Flattens a table into nested vectors, so that one comparison checks the texts and also the order
// of keys and of languages within an entry. A null table gives the same empty result as a table
// without entries, so tests that need a table check the pointer first.
Table Dump(const LocalizationDictPtr& dict) {
  Table out;
  if (!dict) return out;
  for (auto& [key, entry] : *dict) {
    Row row{key, {}};
    for (auto& [language, text] : entry) row.second.emplace_back(language, text);
    out.push_back(row);
  }
  return out;
}

// One input text with the full result expected of it. Rows are listed in table order, and the
// languages in the order of the header's columns.
struct CsvCase {
  const char* name;
  std::string text;
  Table expected;
  LanguageList languages;
};

class CommaSeparatedTable : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CommaSeparatedTable, Parses) {
  const CsvCase& c = GetParam();
  auto [dict, languages] = LoadCSVLoader::ParseCSV(c.text);
  ASSERT_TRUE(dict);
  EXPECT_EQ(Dump(dict), c.expected);
  EXPECT_EQ(*languages, c.languages);
}

// Two cases traced. Under ES,FR,EN the row "<B>,,Salut" gives Spanish an empty text and French
// "Salut"; the English cell is missing, so the first language fills it, and that text is empty
// too. In QuotedCellsHoldCommas the German cell of <B> is an empty quoted one, and it still takes
// the English text: a fallback replaces empty cells as well as missing ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaSeparatedTable,
    ::testing::Values(
        CsvCase{"LineFeeds", "KEY,EN,ES\n<A>,Hi,Hola\n<B>,Bye,Adiós\n",
                {{"<A>", {{L::English, "Hi"}, {L::Spanish, "Hola"}}}, {"<B>", {{L::English, "Bye"}, {L::Spanish, "Adiós"}}}},
                {L::English, L::Spanish}},
        CsvCase{"CarriageReturnLineFeeds", "KEY,EN,ES\r\n<A>,Hi,Hola\r\n<B>,Bye,Adiós\r\n",
                {{"<A>", {{L::English, "Hi"}, {L::Spanish, "Hola"}}}, {"<B>", {{L::English, "Bye"}, {L::Spanish, "Adiós"}}}},
                {L::English, L::Spanish}},
        // Only an exactly empty line is skipped; blanks or a lone CR trim to an entry under "".
        CsvCase{"BlankLines", "KEY,EN,ES\n\n<A>,Hi,Hola\n   \n",
                {{"<A>", {{L::English, "Hi"}, {L::Spanish, "Hola"}}}, {"", {{L::English, ""}, {L::Spanish, ""}}}},
                {L::English, L::Spanish}},
        CsvCase{"LoneCarriageReturn", "KEY,EN\n\r\n", {{"", {{L::English, ""}}}}, {L::English}},
        // Short rows: English fills languages to its right, else the first language does.
        CsvCase{"ShortRowEnglishFirst", "KEY,EN,ES,FR\n<A>,Hi\n", {{"<A>", {{L::English, "Hi"}, {L::Spanish, "Hi"}, {L::French, "Hi"}}}},
                {L::English, L::Spanish, L::French}},
        CsvCase{"ShortRowEnglishLast", "KEY,ES,FR,EN\n<A>,Hola\n<B>,,Salut\n",
                {{"<A>", {{L::Spanish, "Hola"}, {L::French, "Hola"}, {L::English, "Hola"}}},
                 {"<B>", {{L::Spanish, ""}, {L::French, "Salut"}, {L::English, ""}}}},
                {L::Spanish, L::French, L::English}},
        CsvCase{"EmptyFirstCellStaysEmpty", "KEY,ES,FR\n<A>\n", {{"<A>", {{L::Spanish, ""}, {L::French, ""}}}},
                {L::Spanish, L::French}},
        CsvCase{"SemicolonIsComma", "KEY,EN\n<A>,Yes; please; \"now\"\n", {{"<A>", {{L::English, "Yes, please, \"now\""}}}},
                {L::English}},
        // A cell that begins with a quote holds commas; "" is one quote; a quote elsewhere is text.
        CsvCase{"QuotedCellsHoldCommas", "KEY,EN,DE\n<A>,\"Tap, then \"\"here\"\"\",\"Tippe, dann\"\n<B>,say \"hi\",\"\"\n",
                {{"<A>", {{L::English, "Tap, then \"here\""}, {L::German, "Tippe, dann"}}},
                 {"<B>", {{L::English, "say \"hi\""}, {L::German, "say \"hi\""}}}},
                {L::English, L::German}},
        // An unclosed quote runs to the end of the line (the table check reports it).
        CsvCase{"UnclosedQuoteRunsToLineEnd", "KEY,EN,ES\n<A>,\"Hi, you,Hola\n",
                {{"<A>", {{L::English, "Hi, you,Hola"}, {L::Spanish, "Hi, you,Hola"}}}}, {L::English, L::Spanish}},
        // The later line wins, at the earlier line's place.
        CsvCase{"DuplicateKey", "KEY,EN\n<A>,first\n<B>,b\n<A>,second\n",
                {{"<A>", {{L::English, "second"}}}, {"<B>", {{L::English, "b"}}}}, {L::English}},
        // Unread columns: a comment heading and "UNK" are skipped with their cells.
        CsvCase{"CommentColumn", "KEY,EN,Comment,ES,UNK\n<A>,Hi,note,Hola,x\n",
                {{"<A>", {{L::English, "Hi"}, {L::Spanish, "Hola"}}}}, {L::English, L::Spanish}},
        // A language named twice reads its first column.
        CsvCase{"LanguageTwice", "KEY,EN,English,ES\n<A>,one,two,uno\n", {{"<A>", {{L::English, "one"}, {L::Spanish, "uno"}}}},
                {L::English, L::Spanish}},
        CsvCase{"ByteOrderMarkAndNames", "\xEF\xBB\xBFKEY,English,German\n<A>,Hi,Hallo",
                {{"<A>", {{L::English, "Hi"}, {L::German, "Hallo"}}}}, {L::English, L::German}}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

// The expected messages are complete texts compared word for word, so rewording a report in the
// loader means changing these cases too. An empty list stands for a table without problems.
struct CheckCase {
  const char* name;
  std::string text;
  std::vector<std::string> problems;
};

class TableCheck : public ::testing::TestWithParam<CheckCase> {};

// The check works on the raw text, apart from parsing. A line such as "<A>,Hi" under three columns
// is reported here, although ParseCSV accepts short rows and fills them.
TEST_P(TableCheck, ReportsLinesWhoseCellsDoNotMatchTheHeader) {
  EXPECT_EQ(LoadCSVLoader::CheckCSV(GetParam().text), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableCheck,
    ::testing::Values(
        CheckCase{"WellFormed", "KEY,EN,DE\r\n<A>,Hi,Hallo\r\n\n<B>,\"Tap, then\",\"Tippe, dann\"\r\n", {}},
        CheckCase{"StrayComma", "KEY,EN,DE\n<A>,Hi,Tippe, dann\n",
                  {"line 2 (<A>): 4 cells where the header has 3 (quote a text that holds a comma)"}},
        CheckCase{"ShortLine", "KEY,EN,DE\n<A>,Hi\n<B>,Bye,Tschüss\n",
                  {"line 2 (<A>): 2 cells where the header has 3 (quote a text that holds a comma)"}},
        CheckCase{"UnclosedQuote", "KEY,EN,DE\n<A>,Hi,\"Tippe\n", {"line 2 (<A>): a quoted cell is not closed"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(StringTableSources, AbsentSourcesYieldNoTable) {
  int calls = 0;
  // Shared by both calls below; the counter shows that the callback also runs when there is
  // nothing to hand over, so a caller waiting for it is not left hanging.
  auto expectNothing = [&calls](LocalizationDictPtr dict, LanguageListPtr languages) {
    ++calls;
    EXPECT_FALSE(dict);
    EXPECT_FALSE(languages);
  };
  LoadCSVLoader::CalculateDictAndLanguages(std::optional<std::string>(), expectNothing);
  // The cast gives the null a pointer type, which selects the overload for override data instead
  // of the one for optional text.
  LoadCSVLoader::CalculateDictAndLanguages(static_cast<const LocRCDataSerDic*>(nullptr), expectNothing);
  // Read straight after the two calls, so each must have run its callback before returning.
  EXPECT_EQ(calls, 2);
}

// Takes a list of pairs, not a map, because member order matters: the rows of the parsed table
// come out in the order in which the members were set.
LocRCDataSerDic Override(std::vector<std::pair<std::string, std::string>> members) {
  LocRCDataSerDic dic;
  for (auto& [k, v] : members) dic.Set(k, v);
  return dic;
}

// Three members yield no row: <SAME>, whose value equals the header's, <EMPTY>, which has no
// value, and the one with an empty key.
TEST(RemoteOverride, HeaderNamesAndRows) {
  // "Keys" wins over "KEY", which becomes an ordinary row; positions have no key column.
  auto [dict, languages] = LoadCSVLoader::ParseOverride(Override({{"KEY", "DE"},
                                                                  {"<A>", " Hi;there ,note, Hola "},
                                                                  {"Keys", " EN,Comment,ES "},
                                                                  {"<SAME>", " EN,Comment,ES "},
                                                                  {"<EMPTY>", ""},
                                                                  {"", "x,y"},
                                                                  {"<SHORT>", "Only"}}));
  ASSERT_TRUE(dict);
  EXPECT_EQ(*languages, (LanguageList{L::English, L::Spanish}));
  // The value of <A> is trimmed as a whole, not cell by cell: " Hi;there ,note, Hola " loses its
  // outer blanks and splits into "Hi;there ", "note" and " Hola". The middle cell falls under the
  // Comment heading and is dropped, then ";" turns into a comma. "DE" and "Only" have a single
  // cell, so Spanish takes the English text.
  EXPECT_EQ(Dump(dict), (Table{{"KEY", {{L::English, "DE"}, {L::Spanish, "DE"}}},
                               {"<A>", {{L::English, "Hi,there "}, {L::Spanish, " Hola"}}},
                               {"<SHORT>", {{L::English, "Only"}, {L::Spanish, "Only"}}}}));
}

TEST(RemoteOverride, HeaderPrecedence) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> members;
    LanguageList languages;
  };
  // In each pair the second member wins, so the choice rests on the spelling of the name and not
  // on which member comes first.
  for (const Case& c : std::vector<Case>{{{{"key", "ES"}, {"keys", "FR"}}, {L::French}},
                                         {{{"Key", "ES"}, {"key", "FR"}}, {L::French}},
                                         {{{"Key", "ES"}, {"KEY", "DE"}}, {L::German}},
                                         {{{"KEY", "DE"}, {"KEYS", "FR"}}, {L::French}}}) {
    auto [dict, languages] = LoadCSVLoader::ParseOverride(Override(c.members));
    ASSERT_TRUE(languages);
    EXPECT_EQ(*languages, c.languages);
  }
  // Without a header member, or with an empty one, nothing at all.
  for (auto members : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {{"<A>", "Hi"}, {"Languages", "EN"}}, {{"Keys", ""}, {"<A>", "Hi"}}}) {
    auto [dict, languages] = LoadCSVLoader::ParseOverride(Override(members));
    EXPECT_FALSE(dict);
    EXPECT_FALSE(languages);
  }
}

TEST(RemoteOverride, SetDictionaryKeepsOnlyTexts) {
  LocalizationRCData data;
  // The ordered JSON type keeps members as written, whereas the default one sorts them by key; the
  // comparison below depends on that order.
  data.SetDictionary(nlohmann::ordered_json::parse(
      R"({"Keys":"EN","<N>":5,"<B>":true,"<O>":{},"<A>":[],"<Z>":null,"<T>":"text","<E>":""})"));
  std::vector<std::pair<std::string, std::string>> members(data.ExtraKeysDic().begin(), data.ExtraKeysDic().end());
  EXPECT_EQ(members, (std::vector<std::pair<std::string, std::string>>{{"Keys", "EN"}, {"<T>", "text"}, {"<E>", ""}}));
  // JSON that is not an object leaves the dictionary empty: the three texts stored by the first
  // call are gone as well.
  data.SetDictionary(nlohmann::json::parse("[1,2]"));
  EXPECT_EQ(data.ExtraKeysDic().Count(), 0);
}

// The override comes as its own argument, and the other sources follow in a list with the
// strongest first. Keys come out in the order in which the sources first supply them, hence <O>,
// <C>, <T>. <O> keeps only its English text, although both child and template hold more languages
// for it.
TEST(StringTableMerge, OverrideThenChildThenTemplateByWholeEntry) {
  auto [templ, templLanguages] = LoadCSVLoader::ParseCSV("KEY,EN,ES,FR\n<T>,t,t-es,t-fr\n<C>,tc,tc-es,tc-fr\n<O>,to,to-es,to-fr\n");
  auto [child, childLanguages] = LoadCSVLoader::ParseCSV("KEY,DE,EN\n<C>,c-de,c\n<O>,co-de,co\n");
  auto [over, overLanguages] = LoadCSVLoader::ParseOverride(Override({{"Keys", "EN"}, {"<O>", "o"}}));
  auto merged = LoadCSVLoader::MergeLocalizationDict(over, {child, templ});
  // A key of the child replaces the template's entry whole: no Spanish or French taken from it.
  EXPECT_EQ(Dump(merged), (Table{{"<O>", {{L::English, "o"}}},
                                 {"<C>", {{L::German, "c-de"}, {L::English, "c"}}},
                                 {"<T>", {{L::English, "t"}, {L::Spanish, "t-es"}, {L::French, "t-fr"}}}}));
  // The languages are a union in the same order of precedence: English from the override, German
  // from the child, then Spanish and French from the template. A language listed here may
  // therefore be absent from single entries, as German is from <T>.
  auto languages = LoadCSVLoader::MergeAvalaibleLanguage(overLanguages, {childLanguages, templLanguages});
  EXPECT_EQ(*languages, (LanguageList{L::English, L::German, L::Spanish, L::French}));
  // Sources that yield no table contribute nothing.
  EXPECT_EQ(Dump(LoadCSVLoader::MergeLocalizationDict(nullptr, {nullptr, child})), Dump(child));
  // The result is dereferenced, so even without a usable source the merge must answer an empty
  // list and not a null pointer.
  EXPECT_EQ(*LoadCSVLoader::MergeAvalaibleLanguage(nullptr, {nullptr}), LanguageList{});
}

}  // namespace
