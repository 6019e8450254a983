#include "TolvanPlugins/Quests/QuestTable.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/Quests/Quest.h"
#include "TolvanPlugins/Quests/QuestManager.h"
#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"

namespace QuestTable {

std::shared_ptr<Quest> FromRow(const BBDDQuest& row) {
  auto quest = std::make_shared<Quest>(row.ID, row.Type.empty() ? Quest::OptionalType : row.Type,
                                       row.Parent_Levels_Menu_ID, row.Quest_Title_Key, row.Quest_Desc_Key,
                                       row.Reward, row.QuestParent);
  quest->SetUniqueID(QuestManager_Template::GenerateUniqueID(*quest));
  std::vector<std::shared_ptr<QuestCondition>> conditions;
  for (const auto& c : row.Conditions) {
    auto condition = CreateQuestCondition(c.Type);
    if (!condition) {
      Trace::LogError("QM: Quest " + std::to_string(row.ID) + ": condition " + std::to_string(c.ID) +
                      " has an unknown type \"" + c.Type + "\"; skipped");
      continue;
    }
    if (c.Parameter1 <= 0) {
      Trace::LogError("QM: Quest " + std::to_string(row.ID) + ": condition " + std::to_string(c.ID) +
                      " has no valid goal (" + std::to_string(c.Parameter1) + "); skipped");
      continue;
    }
    condition->SET_QuestCondition(c.ID, quest->UniqueID(), c.Type, quest, c.Condition_Title_Key, c.Condition_Desc_Key,
                                  c.Parameter1, c.Parameter2);
    conditions.push_back(condition);
  }
  if (conditions.empty()) {
    Trace::LogError("QM: Quest " + std::to_string(row.ID) + " has no valid condition; skipped");
    return nullptr;
  }
  if (row.Reward < 0) {
    Trace::LogError("QM: Quest " + std::to_string(row.ID) + " has a negative reward; skipped");
    return nullptr;
  }
  quest->_DefineQuestConditions(std::move(conditions));
  return quest;
}

namespace {
bool HasList(const QuestTable_BBDD* table) { return table && table->hasQuestsList; }

template <class Pred>
std::optional<List> Collect(const QuestTable_BBDD* table, Pred pred) {
  if (!HasList(table)) return std::nullopt;
  List out;
  for (const auto& row : table->Quests_list)
    if (pred(row))
      if (auto q = FromRow(row)) out.push_back(q);
  return out;
}
}  // namespace

std::shared_ptr<Quest> GetQuestByID(const QuestTable_BBDD* table, int id) {
  if (!HasList(table) || !table->Quests) return nullptr;
  auto it = table->Quests->find(id);
  if (it == table->Quests->end()) return nullptr;
  return FromRow(table->Quests_list[it->second]);
}

std::shared_ptr<Quest> GetNextLevelsQuest(const QuestTable_BBDD* table, int previousTile, const std::string& levelsType) {
  if (!HasList(table)) return nullptr;
  const BBDDQuest* best = nullptr;
  for (const auto& row : table->Quests_list)
    if (row.Type == levelsType && row.Parent_Levels_Menu_ID > previousTile &&
        (!best || row.Parent_Levels_Menu_ID < best->Parent_Levels_Menu_ID))
      best = &row;
  return best ? FromRow(*best) : nullptr;
}

std::optional<List> GetAllLevelsQuest(const QuestTable_BBDD* table, const std::string& levelsType) {
  return Collect(table, [&](const BBDDQuest& r) { return r.Type == levelsType; });
}

std::optional<List> GetAllStartingNonLevelsMenuQuestList(const QuestTable_BBDD* table, const std::string& levelsType) {
  return Collect(table, [&](const BBDDQuest& r) { return r.Type != levelsType && r.QuestParent == 0; });
}

std::optional<List> GetNextNonLevelsMenuQuestList(const QuestTable_BBDD* table, const Quest& quest,
                                                  const std::string& levelsType) {
  return Collect(table, [&](const BBDDQuest& r) {
    return r.Type != levelsType && r.QuestParent == quest.ID() && r.ID != quest.ID();
  });
}

}  // namespace QuestTable
