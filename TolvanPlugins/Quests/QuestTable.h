#pragma once
// Quests from the level database's quest table. A row becomes a quest with a fresh unique id and
// one condition per valid condition row; a condition row of an unknown type or with a goal of 0 or
// less is logged and left out, and a quest left with no condition is left out as a whole (a quest
// without conditions would count as done at once).
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct BBDDQuest;
class QuestTable_BBDD;
class Quest;

namespace QuestTable {
using List = std::vector<std::shared_ptr<Quest>>;

std::shared_ptr<Quest> FromRow(const BBDDQuest& row);

std::shared_ptr<Quest> GetQuestByID(const QuestTable_BBDD* table, int id);
// The levels-path quest on the first tile after `previousTile`.
std::shared_ptr<Quest> GetNextLevelsQuest(const QuestTable_BBDD* table, int previousTile, const std::string& levelsType);
std::optional<List> GetAllLevelsQuest(const QuestTable_BBDD* table, const std::string& levelsType);
// Quests of other types without a parent quest, in table order.
std::optional<List> GetAllStartingNonLevelsMenuQuestList(const QuestTable_BBDD* table, const std::string& levelsType);
// Quests of other types whose parent is `quest`, in table order.
std::optional<List> GetNextNonLevelsMenuQuestList(const QuestTable_BBDD* table, const Quest& quest,
                                                  const std::string& levelsType);
}  // namespace QuestTable
