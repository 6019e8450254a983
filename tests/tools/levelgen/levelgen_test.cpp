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

// A board word of the first levels past the first-levels rank fails verification, naming the word; the
// shares of the report count it out.
TEST_F(Levelgen, VerifyFailsAFirstLevelsWordPastTheFrequencyRank) {
  std::vector<levelgen::LanguageReport> reports;
  std::string error;
  ASSERT_TRUE(levelgen::Verify({content_assets::ResourcesDir(), LEVELGEN_DATA_DIR}, reports, &error)) << error;
  NO_DBREADER::SetLanguageSource([] { return std::string("ES"); });
  auto first = NO_DBREADER::GetLevelParameters(1);
  ASSERT_TRUE(first && !first->WordsToFind().empty());
  const std::string word = AccentsDictionary::GetWordWithoutAccents(first->WordsToFind()[0]);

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

TEST_F(Levelgen, OffensiveWordsAndTheirInflections) {
  const auto& en = *levelgen::FindLanguage("EN");
  std::unordered_set<std::string> blocked = {"shit", "ass"};
  EXPECT_TRUE(levelgen::IsBlocked("shit", blocked, en));
  EXPECT_TRUE(levelgen::IsBlocked("shits", blocked, en));
  EXPECT_FALSE(levelgen::IsBlocked("shitty", blocked, en));  // not one of the endings
  EXPECT_TRUE(levelgen::IsBlocked("ass", blocked, en));
  EXPECT_FALSE(levelgen::IsBlocked("asses", blocked, en));  // a root of three letters blocks only itself
  EXPECT_FALSE(levelgen::IsBlocked("assist", blocked, en));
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
