#include <gtest/gtest.h>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/ScriptableBBDD/ContentAssets.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "tools/levelgen/Build.h"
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
