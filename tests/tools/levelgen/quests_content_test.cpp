// The quests the content builder writes: the shipped quest table is exactly the builder's, every row
// becomes a playable quest, every chain starts from a starting quest, and every text exists in the
// four languages.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "TolvanPlugins/Quests/Quest.h"
#include "TolvanPlugins/Quests/QuestTable.h"
#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"
#include "TolvanPlugins/ScriptableBBDD/ContentAssets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tools/levelgen/Quests.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const QuestTable_BBDD* QuestTableOf(const ScriptableBBDD& db) {
  for (auto& t : db.Tables)
    if (t->Kind() == TableKind::Quest) return static_cast<const QuestTable_BBDD*>(t.get());
  return nullptr;
}

TEST(LevelgenQuests, ShippedQuestTableIsTheBuildersAndEveryRowPlays) {
  eng::Engine engine;
  eng::Log::SetConsole(false);
  auto db = BBDDFormat::Parse(Read(content_assets::ResourcesDir() + "/BBDD/BBDD.txt"));
  ASSERT_NE(db, nullptr);
  const QuestTable_BBDD* table = QuestTableOf(*db);
  ASSERT_NE(table, nullptr);

  ScriptableBBDD expected;
  auto built = std::make_unique<QuestTable_BBDD>();
  built->Table_Name = "QUEST";
  built->hasQuestsList = true;
  built->Quests_list = levelgen::QuestRows();
  expected.Tables.push_back(std::move(built));
  ScriptableBBDD shipped;
  auto copy = std::make_unique<QuestTable_BBDD>();
  copy->Table_Name = table->Table_Name;
  copy->hasQuestsList = table->hasQuestsList;
  copy->Quests_list = table->Quests_list;
  shipped.Tables.push_back(std::move(copy));
  EXPECT_EQ(BBDDFormat::Write(shipped), BBDDFormat::Write(expected)) << "run `levelgen quests` after changing the quests";

  std::set<int> ids;
  std::set<std::string> kinds;
  for (const auto& row : table->Quests_list) {
    ids.insert(row.ID);
    EXPECT_TRUE(row.QuestParent == 0 || ids.count(row.QuestParent)) << "quest " << row.ID << " follows an unknown quest";
    EXPECT_GT(row.Reward, 0) << row.ID;
    auto quest = QuestTable::FromRow(row);
    ASSERT_NE(quest, nullptr) << row.ID;
    EXPECT_EQ(quest->Conditions().size(), row.Conditions.size()) << row.ID;
    for (const auto& c : row.Conditions) kinds.insert(c.Type);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"HIDDEN", "HINT", "LEVELS", "PLAY", "RUSH", "SHARE", "TILE"}));
}

TEST(LevelgenQuests, EveryQuestTextExistsInTheFourLanguages) {
  std::map<std::string, std::vector<std::string>> rows;
  std::istringstream csv(Read(content_assets::ResourcesDir() + "/Localization_Child.csv"));
  for (std::string line; std::getline(csv, line);) {
    std::vector<std::string> cells;
    std::stringstream ls(line);
    for (std::string cell; std::getline(ls, cell, ',');) cells.push_back(cell);
    if (!cells.empty()) rows[cells[0]] = cells;
  }
  std::set<std::string> keys = {"<QUESTS>", "<QUEST_READY>", "<QUEST_ACTIVE>", "<QUEST_DONE>", "<QUEST_NONE>"};
  for (const auto& q : levelgen::QuestRows())
    for (const auto& c : q.Conditions) keys.insert(c.Condition_Desc_Key);
  for (const auto& key : keys) {
    ASSERT_TRUE(rows.count(key)) << key;
    ASSERT_EQ(rows[key].size(), 5u) << key;
    for (size_t n = 1; n < 5; ++n) EXPECT_FALSE(rows[key][n].empty()) << key << " column " << n;
  }
}

}  // namespace
