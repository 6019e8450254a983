#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TolvanPlugins/GameFlow/Models/EndGameLevelList.h"
#include "TolvanPlugins/GameFlow/Models/LevelParameters.h"
#include "engine/core/random.h"
#include "engine/core/record.h"
#include "engine/core/reset.h"

namespace {

class ReplayPools : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ResetAll();
    SingleEndgameList::SetLevelCountSource([this] { return levelCount; });
    // Records every candidate count and picks the last one, so tests see the whole candidate set.
    SingleEndgameList::SetRandomIndex([this](int n) {
      lastCount = n;
      return n - 1;
    });
  }
  void TearDown() override { eng::ResetAll(); }
  int levelCount = 200;
  int lastCount = 0;
};

TEST_F(ReplayPools, EveryLevelOnceBeforeAnyTwice) {
  EndGameLevelList pools;
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(pools.GetRandomID(200, "EN"));
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 200);
  EXPECT_TRUE(pools.dicLevel[0].LevelsAvalaible.empty());
  pools.GetRandomID(200, "EN");  // refilled
  EXPECT_EQ(pools.dicLevel[0].LevelsAvalaible.size(), 199u);
  // A new level count discards the language's pool; other languages keep theirs.
  pools.GetRandomID(50, "ES");
  pools.GetRandomID(120, "EN");
  EXPECT_EQ(pools.LangIndex("EN"), 0);
  EXPECT_EQ(pools.dicLevel[0].MaxLevels, 120);
  EXPECT_EQ(pools.dicLevel[0].LevelsAvalaible.size(), 119u);
  EXPECT_EQ(pools.dicLevel[1].LevelsAvalaible.size(), 49u);
  EXPECT_EQ(pools.LangIndex("FR"), -1);
}

TEST_F(ReplayPools, NearbyDrawWindows) {
  struct Case {
    int level, range, minDistance, count;
    std::vector<int> window;  // every id the draw may give
  };
  std::vector<int> around100, around0;
  for (int i = 85; i <= 94; ++i) around100.push_back(i);
  for (int i = 105; i <= 114; ++i) around100.push_back(i);
  for (int i = 5; i <= 14; ++i) around0.push_back(i);
  for (const Case& c : {Case{100, 15, 5, 20, around100}, Case{0, 15, 5, 10, around0}}) {
    SingleEndgameList pool(levelCount, "EN");
    std::set<int> drawn;
    for (int i = 0; i < c.count; ++i) {
      int id = pool.GetRandomID_Nearby(c.level, c.range, c.minDistance);
      if (i == 0) {
        EXPECT_EQ(lastCount, c.count);
      }
      drawn.insert(id);
    }
    EXPECT_EQ(std::vector<int>(drawn.begin(), drawn.end()), c.window);
  }
}

TEST_F(ReplayPools, NearbyDrawAlwaysEnds) {
  // No levels at all: nothing to give, and the search stops.
  SingleEndgameList none(0, "EN");
  EXPECT_EQ(none.GetRandomID_Nearby(10, 15, 5), 0);
  // Only the last level left: the windows never reach N itself, so the draw falls back to the pool.
  levelCount = 30;
  SingleEndgameList last(30, "EN");
  last.LevelsAvalaible = {30};
  EXPECT_EQ(last.GetRandomID_Nearby(3, 15, 5), 30);
  // Widening finds ids beyond the first window.
  SingleEndgameList far(30, "EN");
  far.LevelsAvalaible = {1};
  EXPECT_EQ(far.GetRandomID_Nearby(29, 15, 5), 1);
}

// Without a test's own picker the draws come from the game's random source: one seed, one order.
TEST(ReplayPoolsSeeded, TheSameSeedReplaysTheSameDraws) {
  auto draws = [](uint64_t seed) {
    eng::ResetAll();
    eng::Random::Global().Seed(seed);
    SingleEndgameList::SetLevelCountSource([] { return 200; });
    EndGameLevelList pools;
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(pools.GetRandomID(200, "EN"));
    out.push_back(pools.GetRandomID_Nearby(200, "EN", 100, 15, 5));
    return out;
  };
  EXPECT_EQ(draws(7), draws(7));
  EXPECT_NE(draws(7), draws(8));
  eng::ResetAll();
}

TEST(LevelParametersCopy, CopyOfKeepsTheWordsButNotThePuzzle) {
  LevelParameters fromDb(LevelParameters_Template(12, "Game", 0), PuzzleParameters(40, {"árbol", "sol"}));
  LevelParameters copy = LevelParameters::CopyOf(fromDb);
  EXPECT_EQ(copy.ID, 12);
  EXPECT_EQ(copy.GetPuzzleParameters(), nullptr);
  EXPECT_EQ(copy.WordsToFind(), fromDb.WordsToFind());
  EXPECT_TRUE(fromDb._wordsToFind.empty());
  // A C++ copy owns its own puzzle.
  LevelParameters same = fromDb;
  same._puzzleParams->WordsToFind.push_back("x");
  EXPECT_EQ(fromDb.WordsToFind().size(), 2u);
  // A stored copy read back has an empty puzzle: its own words count.
  copy._puzzleParams = std::make_shared<PuzzleParameters>();
  EXPECT_EQ(copy.WordsToFind(), (std::vector<std::string>{"árbol", "sol"}));

  LevelProfile entry(1.0f, fromDb, 3, 1);
  EXPECT_EQ(entry.Parameters.GetPuzzleParameters(), nullptr);
  EXPECT_EQ(entry.Parameters.WordsToFind().size(), 2u);
  entry.OnBeforeSerialize();
  LevelProfile back = entry;
  back.OnAfterDeserialize();
  EXPECT_EQ(back.LevelStarted.Ticks(), entry.LevelStarted.Ticks());
}

}  // namespace

namespace {

// The pools and the parameters are saved inside the profile: what is written reads back the same.
TEST(ReplayPoolsSaved, PoolsAndParametersRoundTripThroughJson) {
  EndGameLevelList pools;
  pools.AddLanguage(5, "EN");
  pools.dicLevel[0].RecreateList();
  pools.dicLevel[0].LevelsAvalaible.erase(pools.dicLevel[0].LevelsAvalaible.begin() + 1);
  std::string text = eng::ToJson(pools);
  EXPECT_EQ(text, R"({"dicLevel":[{"Language":"EN","MaxLevels":5,"LevelsAvalaible":[1,3,4,5]}]})");
  EndGameLevelList back;
  ASSERT_TRUE(eng::FromJson(text, back));
  EXPECT_EQ(back.dicLevel[0].LevelsAvalaible, (std::vector<int>{1, 3, 4, 5}));

  LevelParameters copy = LevelParameters::CopyOf(
      LevelParameters(LevelParameters_Template(3, "Game", 0), PuzzleParameters(9, {"sol", "los"})));
  LevelParameters read;
  ASSERT_TRUE(eng::FromJson(eng::ToJson(copy), read));
  EXPECT_EQ(read.ID, 3);
  EXPECT_EQ(read.WordsToFind(), (std::vector<std::string>{"sol", "los"}));
}

}  // namespace
