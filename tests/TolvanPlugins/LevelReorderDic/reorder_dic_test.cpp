/*
 * Checks how ReorderDic turns comma-separated remote strings into a level-to-puzzle order for each
 * language. Both fixtures replace the remote source with lookups in plain maps, so a test fills
 * the maps, asks for a level or the level count, and the order is built on that first request. The
 * first fixture also counts reads and keeps the update listener; the second adds a shipped order
 * and a check of known puzzle ids to exercise the fallbacks.
 */
#include <gtest/gtest.h>

#include <map>

#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

class LevelOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ResetAll();
    eng::Log::SetConsole(false);
    // The lambdas hold this, so the source is usable only while the fixture lives. A missing key
    // gives nullopt, which differs from a key whose value is an empty string.
    ReorderDic::SetRemoteSource({[this](const std::string& key) -> std::optional<std::string> {
                                   ++reads;
                                   auto it = values.find(key);
                                   if (it == values.end()) return std::nullopt;
                                   return it->second;
                                 },
                                 [this](std::function<void()> l) { onUpdated = std::move(l); }});
  }
  void TearDown() override { eng::ResetAll(); }

  std::map<std::string, std::string> values;
  std::function<void()> onUpdated;
  int reads = 0;
};

TEST_F(LevelOrder, LevelsMapToPuzzlesAcrossBothParts) {
  // Levels count from 1 and run on through the second part: "5, 3" fills levels 1 and 2, "9,1"
  // fills levels 3 and 4. The blank after a comma does no harm. A level outside 1 to 4 gives
  // puzzle 0.
  values = {{"LEVEL_ORDER_ES_1_r2", "5, 3"}, {"LEVEL_ORDER_ES_2_r2", "9,1"}};
  struct Case {
    int level;
    int32_t puzzle;
  };
  for (Case c : {Case{1, 5}, Case{2, 3}, Case{3, 9}, Case{4, 1}, Case{5, 0}, Case{0, 0}, Case{-2, 0}}) {
    EXPECT_EQ(ReorderDic::GetPuzzle_ID(c.level, "ES"), c.puzzle) << c.level;
  }
  EXPECT_EQ(ReorderDic::GetMaxLevel("ES"), 4);
}

TEST_F(LevelOrder, KeysByLanguageAndEnglishForOthers) {
  // Keys are accepted with the _r2 ending (FR) and without it (DE). PT has no key, so it takes the
  // two English levels but is stored under its own name.
  values = {{"LEVEL_ORDER_EN_1", "1,2"}, {"LEVEL_ORDER_FR_1_r2", "7"}, {"LEVEL_ORDER_DE_1", "8"}, {"LEVEL_ORDER_DE_2", "6"}};
  EXPECT_EQ(ReorderDic::GetPuzzle_ID(1, "FR"), 7);
  EXPECT_EQ(ReorderDic::GetPuzzle_ID(2, "DE"), 6);
  EXPECT_EQ(ReorderDic::GetMaxLevel("PT"), 2);  // follows the English order
  EXPECT_EQ(ReorderDic::dic_PuzzleID()->count("PT"), 1u);
}

TEST_F(LevelOrder, UnreadablePiecesAreSkippedAndAnEmptyFirstPartGivesTheDefault) {
  eng::LogCapture log;
  // Positions in the error count from 0 and include the empty pieces: x is 1, the blank is 2,
  // 2147483648 is 3 (one above the int32_t maximum), and the blank after the last comma is 6.
  // Signs are readable, so -3 and +6 stay.
  EXPECT_EQ(ReorderDic::GenerateList("4,x,,2147483648,-3,+6,"), (std::vector<int32_t>{4, -3, 6}));
  for (int at : {1, 2, 3, 6}) {
    EXPECT_TRUE(log.Contains("Generating PuzzleID Dic Error: TryParse failed at: " + std::to_string(at), eng::LogLevel::Error));
  }
  // An empty first part discards the "9" of the second part too. The default order has 200 levels,
  // with level 200 on puzzle 200.
  values = {{"LEVEL_ORDER_EN_1", ""}, {"LEVEL_ORDER_EN_2", "9"}};
  EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), 200);
  EXPECT_EQ(ReorderDic::GetPuzzle_ID(200, "EN"), 200);
  EXPECT_TRUE(log.Contains("Reorder: para Lenguaje EN No encuentro La string de reordenamiento 1", eng::LogLevel::Error));
}

TEST_F(LevelOrder, ARemoteUpdateRebuildsOnTheNextLookup) {
  values = {{"LEVEL_ORDER_EN_1", "1,2"}};
  ReorderDic::Initialize();
  // Calling an empty std::function throws, so the test stops here if Initialize registered no
  // listener.
  ASSERT_TRUE(onUpdated);
  EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), 2);
  int before = reads;
  EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), 2);
  EXPECT_EQ(reads, before);  // built once
  values["LEVEL_ORDER_EN_1"] = "1,2,3";
  // The update only drops the built order, leaving the dictionary null; the lookup after it reads
  // the new string and finds three levels.
  onUpdated();
  EXPECT_EQ(ReorderDic::dic_PuzzleID(), nullptr);
  EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), 3);
}

}  // namespace

// ---- a remote order that cannot be played, and the reports that reach crash reporting ----

namespace {

class LevelOrderFallback : public testing_suite::SuiteFixture {
 protected:
  void Wire() {
    ReorderDic::SetRemoteSource(
        {[this](const std::string& key) -> std::optional<std::string> {
           auto it = remote.find(key);
           // The explicit optional gives both arms of the conditional a common type; nullopt and a
           // plain string have none.
           return it == remote.end() ? std::nullopt : std::optional<std::string>(it->second);
         },
         [](std::function<void()>) {},
         [this](const std::string& key) -> std::optional<std::string> {
           auto it = shipped.find(key);
           return it == shipped.end() ? std::nullopt : std::optional<std::string>(it->second);
         },
         [](int32_t id, const std::string&) { return id >= 1 && id <= 3; }});
  }
  bool Reported(const std::vector<std::string>& lines, const std::string& text) {
    for (auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::map<std::string, std::string> remote, shipped;
};

TEST_F(LevelOrderFallback, AnOrderWithNoKnownPuzzleGivesWayToTheShippedOrder) {
  struct Case {
    const char* name;
    std::string remoteOrder, shippedOrder;
    int32_t level1;
    int levels;
  };
  const Case cases[] = {
      {"unknown ids: the shipped order", "900,901", "3,1,2", 3, 3},
      {"one known id: the remote order stays", "900,2", "3,1,2", 900, 2},
      {"shipped order unknown too: 1 to 200", "900", "800", 1, 200},
  };
  for (const Case& c : cases) {
    // Without this, the order built for the previous case would answer for the next one.
    ReorderDic::Clear();
    remote = {{"LEVEL_ORDER_EN_1", c.remoteOrder}};
    shipped = {{"LEVEL_ORDER_EN_1", c.shippedOrder}};
    Wire();
    ClearReports();
    EXPECT_EQ(ReorderDic::GetPuzzle_ID(1, "EN"), c.level1) << c.name;
    EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), c.levels) << c.name;
    // The warning is due when the remote order was given up, that is when level 1 is not 900. In
    // the second case one known id, 2, is enough to keep the whole order, unknown 900 included.
    EXPECT_EQ(Reported(Warnings(), "names no puzzle of the level content"), c.level1 != 900) << c.name;
  }
}

TEST_F(LevelOrderFallback, UnreadableEntriesReachCrashReporting) {
  remote = {{"LEVEL_ORDER_EN_1", "1,x,2"}};
  Wire();
  EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), 2);
  EXPECT_TRUE(Reported(Errors(), "Generating PuzzleID Dic Error: TryParse failed at: 1"));
}

}  // namespace
