#include <gtest/gtest.h>

#include <map>

#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace {

class LevelOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ResetAll();
    eng::Log::SetConsole(false);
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
  values = {{"LEVEL_ORDER_EN_1", "1,2"}, {"LEVEL_ORDER_FR_1_r2", "7"}, {"LEVEL_ORDER_DE_1", "8"}, {"LEVEL_ORDER_DE_2", "6"}};
  EXPECT_EQ(ReorderDic::GetPuzzle_ID(1, "FR"), 7);
  EXPECT_EQ(ReorderDic::GetPuzzle_ID(2, "DE"), 6);
  EXPECT_EQ(ReorderDic::GetMaxLevel("PT"), 2);  // follows the English order
  EXPECT_EQ(ReorderDic::dic_PuzzleID()->count("PT"), 1u);
}

TEST_F(LevelOrder, UnreadablePiecesAreSkippedAndAnEmptyFirstPartGivesTheDefault) {
  eng::LogCapture log;
  EXPECT_EQ(ReorderDic::GenerateList("4,x,,2147483648,-3,+6,"), (std::vector<int32_t>{4, -3, 6}));
  for (int at : {1, 2, 3, 6}) {
    EXPECT_TRUE(log.Contains("Generating PuzzleID Dic Error: TryParse failed at: " + std::to_string(at), eng::LogLevel::Error));
  }
  values = {{"LEVEL_ORDER_EN_1", ""}, {"LEVEL_ORDER_EN_2", "9"}};
  EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), 200);
  EXPECT_EQ(ReorderDic::GetPuzzle_ID(200, "EN"), 200);
  EXPECT_TRUE(log.Contains("Reorder: para Lenguaje EN No encuentro La string de reordenamiento 1", eng::LogLevel::Error));
}

TEST_F(LevelOrder, ARemoteUpdateRebuildsOnTheNextLookup) {
  values = {{"LEVEL_ORDER_EN_1", "1,2"}};
  ReorderDic::Initialize();
  ASSERT_TRUE(onUpdated);
  EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), 2);
  int before = reads;
  EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), 2);
  EXPECT_EQ(reads, before);  // built once
  values["LEVEL_ORDER_EN_1"] = "1,2,3";
  onUpdated();
  EXPECT_EQ(ReorderDic::dic_PuzzleID(), nullptr);
  EXPECT_EQ(ReorderDic::GetMaxLevel("EN"), 3);
}

}  // namespace
