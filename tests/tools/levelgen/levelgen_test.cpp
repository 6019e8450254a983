#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"
#include "TolvanPlugins/ScriptableBBDD/ContentAssets.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "tools/levelgen/Build.h"
#include "tools/levelgen/Frequency.h"
#include "tools/levelgen/Languages.h"
#include "tools/levelgen/Levels.h"
#include "tools/levelgen/Lexicon.h"
#include "tools/levelgen/Thesaurus.h"
#include "tools/levelgen/Verify.h"

namespace {

class Levelgen : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ResetAll();
    eng::Log::SetConsole(false);
    AccentsDictionary::InitAccents(levelgen::AccentsMap());
  }
  void TearDown() override { eng::ResetAll(); }

  // The first board word of the shipped level 1 in `lang`, accents folded, once the shipped content
  // verified (the game's readers then hold it).
  static std::string FirstBoardWordOfLevelOne(const char* lang) {
    std::vector<levelgen::LanguageReport> reports;
    std::string error;
    EXPECT_TRUE(levelgen::Verify({content_assets::ResourcesDir(), LEVELGEN_DATA_DIR}, reports, &error)) << error;
    NO_DBREADER::SetLanguageSource([lang] { return std::string(lang); });
    auto first = NO_DBREADER::GetLevelParameters(1);
    if (!first || first->WordsToFind().empty()) return {};
    return AccentsDictionary::GetWordWithoutAccents(first->WordsToFind()[0]);
  }
};

// The shipped content, read through the game's own readers, passes every rule in every language.
TEST_F(Levelgen, ShippedContentPassesVerification) {
  std::vector<levelgen::LanguageReport> reports;
  std::string error;
  ASSERT_TRUE(levelgen::Verify({content_assets::ResourcesDir(), LEVELGEN_DATA_DIR}, reports, &error)) << error;
  ASSERT_EQ(reports.size(), 4u);
  for (const auto& r : reports) {
    std::string problems;
    for (const auto& p : r.problems) problems += p + "\n";
    EXPECT_EQ(r.failures, 0) << r.Line() << "\n" << problems;
    EXPECT_GE(r.levels, levelgen::kMinLevelsPerLanguage) << r.language;
    EXPECT_GT(r.dictionary, 10000) << r.language;
  }
}

// Words of each kind a native speaker would not accept on a board, in every language, are neither common
// words of the shipped content nor on any board; inflected forms are hidden words the game accepts.
TEST_F(Levelgen, ShippedBoardsRefuseUnfitWordsAndAcceptInflectedBonusWords) {
  std::vector<levelgen::LanguageReport> reports;
  std::string error;
  ASSERT_TRUE(levelgen::Verify({content_assets::ResourcesDir(), LEVELGEN_DATA_DIR}, reports, &error)) << error;
  struct Refused {
    const char* lang;
    const char* kind;
    const char* word;  // WORD form
  };
  const Refused refused[] = {
      {"ES", "letter name", "eme"},        {"ES", "interjection", "ejem"},    {"ES", "abbreviation", "sra"},
      {"ES", "archaic", "fer"},            {"ES", "regional", "lue"},         {"ES", "technical", "erg"},
      {"ES", "proper noun", "james"},      {"FR", "letter name", "emme"},     {"FR", "interjection", "euh"},
      {"FR", "abbreviation", "etc"},       {"FR", "archaic", "saie"},         {"FR", "regional", "hui"},
      {"FR", "technical", "alun"},         {"FR", "proper noun", "james"},     {"DE", "letter name", "chi"},
      {"DE", "interjection", "tja"},       {"DE", "abbreviation", "esc"},     {"DE", "archaic", "gen"},
      {"DE", "regional", "aue"},           {"DE", "technical", "ren"},        {"DE", "proper noun", "berlin"},
      {"EN", "letter name", "zee"},        {"EN", "interjection", "hmm"},     {"EN", "proper noun", "james"},
      // Words players reported on the first boards.
      {"ES", "reported", "nema"}, {"ES", "reported", "ere"},  {"ES", "reported", "sil"},  {"ES", "reported", "mea"},
      {"ES", "reported", "rene"}, {"FR", "reported", "ure"},  {"FR", "reported", "peri"}, {"FR", "reported", "ire"},
      {"FR", "reported", "asse"}, {"FR", "reported", "gue"},  {"DE", "reported", "lech"}, {"DE", "reported", "bea"},
  };
  std::map<std::string, std::set<std::string>> boards;  // language -> every word on a board
  for (const char* lang : {"EN", "ES", "FR", "DE"}) {
    NO_DBREADER::SetLanguageSource([lang] { return std::string(lang); });
    for (int level = 1; level <= NO_DBREADER::GetMaxLevel(); ++level) {
      auto p = NO_DBREADER::GetLevelParameters(level);
      ASSERT_TRUE(p && p->GetPuzzleParameters()) << lang << " level " << level;
      for (const auto& w : p->WordsToFind()) boards[lang].insert(AccentsDictionary::GetWordWithoutAccents(w));
    }
  }
  for (const Refused& r : refused) {
    auto text = content_assets::ReadFile(std::string(LEVELGEN_DATA_DIR) + "/" + r.lang + ".common.txt");
    ASSERT_TRUE(text) << r.lang;
    EXPECT_EQ(text->find("\n" + std::string(r.word) + "\t"), std::string::npos)
        << r.lang << " " << r.kind << " " << r.word;
    EXPECT_FALSE(boards[r.lang].count(r.word)) << r.lang << " " << r.kind << " " << r.word << " is on a board";
  }

  struct Accepted {
    const char* lang;
    const char* kind;
    const char* word;
  };
  for (Accepted a : {Accepted{"ES", "plural", "gatos"}, Accepted{"ES", "imperfect", "cantaba"},
                     Accepted{"ES", "present", "hablamos"}, Accepted{"FR", "plural", "chevaux"},
                     Accepted{"FR", "present", "mangeons"}, Accepted{"DE", "plural", "häuser"},
                     Accepted{"DE", "past", "gingen"}, Accepted{"EN", "past", "walked"}}) {
    NO_DBREADER::SetLanguageSource([a] { return std::string(a.lang); });
    EXPECT_TRUE(NO_DBREADER::IsHidden(a.word)) << a.lang << " " << a.kind << " " << a.word;
  }
}

// The shipped dictionaries hold words only: abbreviations, symbols, Roman numerals and names the word
// lists carry are refused as hidden words, while real words that look like them stay; and the boards
// leave off oaths, archaic forms, slang and clippings.
TEST_F(Levelgen, ShippedDictionariesHoldWordsAndBoardsHoldEverydayWords) {
  std::vector<levelgen::LanguageReport> reports;
  std::string error;
  ASSERT_TRUE(levelgen::Verify({content_assets::ResourcesDir(), LEVELGEN_DATA_DIR}, reports, &error)) << error;
  struct Case {
    const char* lang;
    const char* kind;
    const char* word;  // WORD form
    bool hidden;       // the game accepts it as a hidden word
  };
  const Case cases[] = {
      {"EN", "abbreviation", "tsp", false},      {"EN", "abbreviation", "pts", false},
      {"EN", "abbreviation", "pos", false},      {"EN", "abbreviation", "abbr", false},
      {"EN", "abbreviation", "tbsp", false},     {"EN", "abbreviation", "approx", false},
      {"EN", "abbreviation", "govt", false},     {"EN", "unit symbol", "mph", false},
      {"EN", "abbreviation", "theol", false},    {"EN", "abbreviation", "etc", false},
      {"EN", "roman numeral", "xiv", false},     {"FR", "abbreviation", "qqn", false},
      {"ES", "abbreviation", "pchs", false},     {"ES", "abbreviation", "srta", false},
      {"DE", "abbreviation", "bzw", false},
      {"DE", "place name", "aachen", false},     {"DE", "place name", "berlin", false},
      {"DE", "river name", "rhein", false},      {"DE", "river name", "neiße", false},
      {"DE", "country name", "italien", false},  {"DE", "genitive of a name", "berlins", false},
      {"DE", "first name", "uwe", false},        {"DE", "brand", "vodafone", false},
      {"EN", "word like a clipping", "fig", true}, {"EN", "word like an abbreviation", "apt", true},
      {"EN", "word like a clipping", "lit", true}, {"EN", "word like a clipping", "rev", true},
      {"EN", "word like a clipping", "ref", true}, {"EN", "word like a numeral", "mix", true},
      {"FR", "word like a numeral", "dix", true},  {"FR", "word like a city (bets)", "paris", true},
      {"FR", "word like a river (a net)", "seine", true}, {"ES", "word like a river (a cut)", "tajo", true},
      {"DE", "word like a river (his)", "seine", true},   {"DE", "noun without plural", "frieden", true},
      {"DE", "noun without plural", "obacht", true},      {"DE", "loanword", "salami", true},
      {"EN", "oath, hidden only", "damn", true},          {"EN", "archaic, hidden only", "thou", true},
  };
  const Case offBoard[] = {
      {"EN", "slang", "kinda", true},   {"EN", "oath", "damn", true},       {"EN", "oath", "damned", true},
      {"EN", "archaic", "thou", true},  {"EN", "archaic", "thee", true},    {"EN", "archaic", "thy", true},
      {"EN", "archaic", "nay", true},   {"EN", "clipping", "sec", true},    {"EN", "clipping", "con", true},
      {"EN", "clipping", "col", true},  {"EN", "clipping", "non", true},    {"EN", "dialect", "ken", true},
      {"EN", "dialect", "gob", true},   {"EN", "slang", "betcha", true},    {"DE", "oath", "mist", true},
      {"DE", "crude", "kotzen", true},  {"ES", "regional", "vos", true},    {"FR", "crude", "viol", true},
      {"FR", "clipping", "pub", true},
  };
  std::map<std::string, std::set<std::string>> boards;
  for (const char* lang : {"EN", "ES", "FR", "DE"}) {
    NO_DBREADER::SetLanguageSource([lang] { return std::string(lang); });
    for (int level = 1; level <= NO_DBREADER::GetMaxLevel(); ++level) {
      auto p = NO_DBREADER::GetLevelParameters(level);
      ASSERT_TRUE(p && p->GetPuzzleParameters()) << lang << " level " << level;
      for (const auto& w : p->WordsToFind()) boards[lang].insert(AccentsDictionary::GetWordWithoutAccents(w));
    }
  }
  for (const Case& c : cases) {
    NO_DBREADER::SetLanguageSource([c] { return std::string(c.lang); });
    EXPECT_EQ(NO_DBREADER::IsHidden(c.word), c.hidden) << c.lang << " " << c.kind << " " << c.word;
  }
  for (const Case& c : offBoard) {
    EXPECT_FALSE(boards[c.lang].count(c.word)) << c.lang << " " << c.kind << " " << c.word << " is on a board";
  }
}

// The rules that tell words from what word lists carry besides, case by case.
TEST_F(Levelgen, WordRulesTellWordsFromAbbreviationsNumeralsAndNames) {
  struct Sequence {
    const char* word;
    bool letterSequence, romanNumeral;
  };
  for (Sequence c : {Sequence{"tsp", true, false}, Sequence{"mph", true, false}, Sequence{"bzw", true, false},
                     Sequence{"fig", false, false}, Sequence{"apt", false, false}, Sequence{"rev", false, false},
                     Sequence{"xiv", false, true}, Sequence{"mcmxc", true, true}, Sequence{"lix", false, true},
                     Sequence{"mix", false, true}, Sequence{"dix", false, true}, Sequence{"mid", false, false},
                     Sequence{"civil", false, false}, Sequence{"iiii", false, false}, Sequence{"lux", false, false}}) {
    EXPECT_EQ(levelgen::IsLetterSequence(c.word), c.letterSequence) << c.word;
    EXPECT_EQ(levelgen::IsRomanNumeral(c.word), c.romanNumeral) << c.word;
  }

  struct Name {
    const char* kind;
    levelgen::GermanNameEvidence e;
    bool name, mayBeName;
  };
  auto ev = [](const char* stem, const char* flags) {
    levelgen::GermanNameEvidence e;
    e.stem = stem;
    e.flags = flags;
    return e;
  };
  auto with = [](levelgen::GermanNameEvidence e, auto change) {
    change(e);
    return e;
  };
  const Name names[] = {
      {"city English writes as a name", with(ev("Aachen", "Sm"), [](auto& e) { e.foreignName = true; }), true, true},
      {"river in the thesaurus", with(ev("Neiße", "m"), [](auto& e) { e.thesaurusPlace = true; }), true, true},
      {"country by its ending", with(ev("Belgien", "Sm"), [](auto& e) { e.countryEnding = true; }), true, true},
      {"noun that ends longer words", with(ev("Frieden", "Sm"), [](auto& e) { e.endsLonger = 5; }), false, false},
      {"noun in the noun lexicon", with(ev("Obacht", ""), [](auto& e) { e.nounForm = true; }), false, false},
      {"loanword other languages write in lower case",
       with(ev("Salami", "S"), [](auto& e) { e.foreignLower = true; e.foreignName = true; }), false, false},
      {"place and common noun in the thesaurus",
       with(ev("Kino", "Smij"), [](auto& e) { e.thesaurusPlace = e.thesaurusCommon = true; }), false, false},
      {"noun with a plural", with(ev("Idyll", "EPSm"), [](auto& e) { e.foreignName = true; }), false, false},
      {"diminutive", with(ev("Gläschen", "Sm"), [](auto& e) { e.foreignName = true; }), false, false},
      {"first name by its flags", ev("Uwe", "S"), true, true},
      {"rare noun nothing tells about", ev("Kerbel", "Sm"), false, true},
  };
  for (const Name& n : names) {
    EXPECT_EQ(levelgen::IsGermanName(n.e), n.name) << n.kind;
    EXPECT_EQ(levelgen::MayBeGermanName(n.e), n.mayBeName) << n.kind;
  }
}

// A thesaurus tells places from other meanings by their broader terms, and words used only under a
// crude label; a term keeps its case, so a capitalised noun's label does not mark a lower-case word.
TEST_F(Levelgen, ThesaurusPlacesAndRegisterLabels) {
  levelgen::ThesaurusLabels labels;
  labels.marked = {"derb", "vulg."};
  labels.places = {"Stadt"};
  levelgen::Thesaurus t;
  levelgen::ParseThesaurus("UTF-8\n"
                           "berlin|1\n-|Berlin|Spreeathen (ugs.)|Stadt (Oberbegriff)\n"
                           "kino|2\n-|Kino|Lichtspielhaus|Ort (Oberbegriff)\n-|Kino|Stadt (Oberbegriff)\n"
                           "ehefrau|1\n-|Ehefrau (Hauptform)|Gattin|Alte (derb)|(sich) trauen\n"
                           "achtung|1\n-|Achtung!|Obacht! (süddt., österr.)\n",
                           labels, t);
  EXPECT_TRUE(t.uses.at("berlin").place);
  EXPECT_FALSE(t.uses.at("berlin").common);
  EXPECT_TRUE(t.uses.at("kino").place && t.uses.at("kino").common);
  EXPECT_TRUE(t.OnlyMarked("Alte"));
  EXPECT_FALSE(t.OnlyMarked("alte"));
  EXPECT_FALSE(t.OnlyMarked("Ehefrau"));
  EXPECT_FALSE(t.OnlyMarked("Spreeathen"));  // "ugs." is no marked label here
  EXPECT_TRUE(t.Lists("obacht"));            // "Obacht!" is the word
  EXPECT_FALSE(t.Lists("(sich) trauen"));    // terms of several words are not one word's uses
}

// Verification fails a dictionary that holds a word the builder refused, or a board word of the curated
// list, naming the word.
TEST_F(Levelgen, VerifyFailsRefusedHiddenWordsAndCuratedBoardWords) {
  const std::string boardWord = FirstBoardWordOfLevelOne("EN");
  ASSERT_FALSE(boardWord.empty());
  std::vector<levelgen::LanguageReport> reports;
  std::string error;

  const auto dir = std::filesystem::temp_directory_path() / "levelgen_verify_refused_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy(LEVELGEN_DATA_DIR, dir / "data");
  std::filesystem::copy(LEVELGEN_LISTS_DIR, dir / "lists");
  std::ofstream(dir / "data" / "EN.refused.txt", std::ios::app) << "walked\tin no word list for games\n";
  std::ofstream(dir / "lists" / "EN.not-board.txt", std::ios::app) << boardWord << "\n";

  levelgen::VerifyOptions options{content_assets::ResourcesDir(), (dir / "data").string()};
  options.listsDir = (dir / "lists").string();
  ASSERT_TRUE(levelgen::Verify(options, reports, &error)) << error;
  std::filesystem::remove_all(dir);
  for (const auto& r : reports) {
    if (r.language != "EN") {
      EXPECT_EQ(r.failures, 0) << r.Line();
      continue;
    }
    bool refused = false, listed = false;
    for (const auto& p : r.problems) {
      refused = refused || p.find("holds walked, refused as no word") != std::string::npos;
      listed = listed || p.find(boardWord + " is listed as no board word") != std::string::npos;
    }
    EXPECT_TRUE(refused) << r.Line();
    EXPECT_TRUE(listed) << r.Line();
  }
}

// A board word of the first levels past the first-levels rank fails verification, naming the word; the
// shares of the report count it out.
TEST_F(Levelgen, VerifyFailsAFirstLevelsWordPastTheFrequencyRank) {
  const std::string word = FirstBoardWordOfLevelOne("ES");
  ASSERT_FALSE(word.empty());
  std::vector<levelgen::LanguageReport> reports;
  std::string error;

  const auto dir = std::filesystem::temp_directory_path() / "levelgen_verify_rank_test";
  std::filesystem::remove_all(dir);
  std::filesystem::copy(LEVELGEN_DATA_DIR, dir);
  auto common = content_assets::ReadFile((dir / "ES.common.txt").string());
  ASSERT_TRUE(common);
  std::size_t at = common->find("\n" + word + "\t");
  ASSERT_NE(at, std::string::npos) << word;
  std::size_t end = common->find('\n', at + 1);
  common->replace(at, end - at, "\n" + word + "\t20000");
  std::ofstream((dir / "ES.common.txt").string(), std::ios::binary) << *common;

  ASSERT_TRUE(levelgen::Verify({content_assets::ResourcesDir(), dir.string()}, reports, &error)) << error;
  std::filesystem::remove_all(dir);
  for (const auto& r : reports) {
    if (r.language != "ES") {
      EXPECT_EQ(r.failures, 0) << r.Line();
      continue;
    }
    EXPECT_GE(r.failures, 1) << r.Line();
    EXPECT_LT(r.firstWithinFirstRank, 100.0) << r.Line();
    bool named = false;
    for (const auto& p : r.problems) named = named || p.find(word + " has frequency rank 20000") != std::string::npos;
    EXPECT_TRUE(named) << r.Line();
  }
}

// Frequency ranks: a name never lends its rank to a lower-case word where case counts, each form keeps its
// best place over the lists, and ties go to the next best place.
TEST_F(Levelgen, FrequencyRanksMergeListsByBestPlace) {
  const levelgen::RankedForms model = {"de", "Rene", "casa", "rene", "perro"};
  const levelgen::RankedForms subtitles = {"que", "perro", "de", "casa"};
  auto lower = levelgen::MergeRanks({model, subtitles}, true);
  EXPECT_EQ(lower.at("de"), 1);     // places 1 and 3
  EXPECT_EQ(lower.at("que"), 2);    // place 1 only
  EXPECT_EQ(lower.at("perro"), 3);  // places 2 and 5
  EXPECT_EQ(lower.at("casa"), 4);   // places 3 and 4
  EXPECT_EQ(lower.at("rene"), 5);   // its own place 4, not the name's 2
  auto anyCase = levelgen::MergeRanks({model}, false);
  EXPECT_EQ(anyCase.at("rene"), 2);  // where nouns are capitalised, the capital form counts

  const auto dir = std::filesystem::temp_directory_path() / "levelgen_frequency_test";
  std::filesystem::create_directories(dir);
  const auto path = (dir / "model.lm").string();
  {
    std::ofstream f(path);
    f << "\\data\\\nngram 1=5\n\n\\1-grams:\n1 <s>\n40 Haus\n90 und\n40 Baum\n7 <num>\n\n\\2-grams:\n30 und Haus\n";
  }
  levelgen::RankedForms read;
  std::unordered_map<std::string, double> counts;
  std::string error;
  ASSERT_TRUE(levelgen::ReadModelUnigrams(path, read, &error, &counts)) << error;
  EXPECT_EQ(read, (levelgen::RankedForms{"und", "Baum", "Haus"}));  // by count, ties in byte order; no bigrams
  EXPECT_EQ(counts.at("Haus"), 40);
  EXPECT_FALSE(levelgen::ReadModelUnigrams((dir / "missing.lm").string(), read, &error));
  EXPECT_NE(error.find("missing input"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST_F(Levelgen, WheelFormsFollowTheFoldingChoice) {
  struct Case {
    const char* lang;
    const char* written;
    const char* wheel;  // "" when the word cannot be on that language's wheel
  };
  for (Case c : {Case{"ES", "árbol", "arbol"}, Case{"ES", "año", "año"}, Case{"ES", "pingüino", ""},
                 Case{"FR", "cœur", "coeur"}, Case{"FR", "garçon", "garcon"}, Case{"FR", "capharnaüm", ""},
                 Case{"DE", "tür", "tür"}, Case{"DE", "straße", "straße"}, Case{"EN", "café", "cafe"},
                 Case{"EN", "año", ""}}) {
    EXPECT_EQ(levelgen::WheelForm(c.written, *levelgen::FindLanguage(c.lang)), c.wheel) << c.lang << " " << c.written;
  }
}

// Offensive words are blocked with their inflections, and so are the conjugations and compounds of the
// offensive stems of each language; innocent words that look like them stay words.
TEST_F(Levelgen, OffensiveWordsAndTheirInflections) {
  const std::unordered_set<std::string> blocked = {"shit", "ass"};
  struct Case {
    const char* name;
    const char* lang;
    const char* word;  // WORD form
    bool blocked;
  };
  for (Case c : {
           Case{"a listed word", "EN", "shit", true},
           Case{"a listed word with an ending", "EN", "shits", true},
           Case{"a three-letter root blocks only itself", "EN", "asses", false},
           Case{"a three-letter root inside a word", "EN", "assist", false},
           Case{"an English compound at the start", "EN", "fuckhead", true},
           Case{"an English compound at the end", "EN", "motherfucker", true},
           Case{"an English conjugated form", "EN", "shitting", true},
           Case{"an English adverb", "EN", "bitchily", true},
           Case{"an English suffixed noun", "EN", "whoredom", true},
           Case{"an English prefix stem", "EN", "sluttish", true},
           Case{"an English slur spelling", "EN", "niggaz", true},
           Case{"an English exception", "EN", "mishit", false},
           Case{"an English exception plural", "EN", "mishits", false},
           Case{"an English look-alike", "EN", "twattle", false},
           Case{"an English look-alike bird", "EN", "peacock", false},
           Case{"an English look-alike verb", "EN", "niggle", false},
           Case{"an English look-alike noun", "EN", "niggard", false},
           Case{"a Spanish derivative", "ES", "putañero", true},
           Case{"a Spanish verb", "ES", "putear", true},
           Case{"a Spanish look-alike drink", "ES", "coñac", false},
           Case{"a Spanish exception", "ES", "putativo", false},
           Case{"a Spanish stem inside a word", "ES", "disputa", false},
           Case{"a French imperfect", "FR", "enculais", true},
           Case{"a French participle", "FR", "enculant", true},
           Case{"a French vulgar verb", "FR", "niquer", true},
           Case{"a French exception idiom", "FR", "nique", false},
           Case{"a French familiar exception", "FR", "couillon", false},
           Case{"a French vulgar noun", "FR", "couilles", true},
           Case{"a French familiar word", "FR", "bordel", false},
           Case{"a French familiar verb", "FR", "emmerder", false},
           Case{"a French kiss", "FR", "baiser", false},
           Case{"a French look-alike tree", "FR", "fouteau", false},
           Case{"a German present", "DE", "fickt", true},
           Case{"a German preterite", "DE", "ficktest", true},
           Case{"a German participle", "DE", "fickende", true},
           Case{"a German noun", "DE", "hurerei", true},
           Case{"a German slur with a suffix", "DE", "negerin", true},
           Case{"a German sharp s", "DE", "scheißt", true},
           Case{"a German look-alike fish", "DE", "barsch", false},
           Case{"a German look-alike march", "DE", "marsch", false},
           Case{"a stem of another language", "EN", "fickt", false},
       }) {
    EXPECT_EQ(levelgen::IsBlocked(c.word, blocked, *levelgen::FindLanguage(c.lang)), c.blocked)
        << c.name << ": " << c.lang << " " << c.word;
  }
}

TEST_F(Levelgen, LevelsFromASmallLexicon) {
  const auto& en = *levelgen::FindLanguage("EN");
  std::vector<uint8_t> main, word;
  ASSERT_TRUE(levelgen::LetterCounts("letter", en, main));
  ASSERT_TRUE(levelgen::LetterCounts("error", en, word));
  EXPECT_FALSE(levelgen::Spellable(word, main));  // one r only
  ASSERT_TRUE(levelgen::LetterCounts("teeter", en, word));
  EXPECT_FALSE(levelgen::Spellable(word, main));
  ASSERT_TRUE(levelgen::LetterCounts("let", en, word));
  EXPECT_TRUE(levelgen::Spellable(word, main));

  levelgen::Difficulty first = levelgen::DifficultyOf(1), late = levelgen::DifficultyOf(2000);
  EXPECT_LE(first.maxLetters, 4);
  EXPECT_LE(first.maxWords, 3);
  EXPECT_LE(late.maxLetters, levelgen::kMaxLetters);
  EXPECT_LE(late.maxWords, 13);

  auto [a, b] = levelgen::SplitOrder({4, 2, 9, 1, 3});
  EXPECT_EQ(a, "4,2,9");
  EXPECT_EQ(b, "1,3");
}

}  // namespace
