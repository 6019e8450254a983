#pragma once
// The quests of the menu's quest list, written into the level database's quest table.
#include <string>
#include <vector>

#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"

namespace levelgen {

// Every quest row, in id order: chains of optional quests (a quest's follow-ups name it as their
// parent) over every condition kind the game counts on the desktop.
std::vector<BBDDQuest> QuestRows();

// Rewrites only the quest table of the level database at `bbddPath` with QuestRows(); every other
// table is written back unchanged. False with *error when the file cannot be read or written.
bool WriteQuestTable(const std::string& bbddPath, std::string* error);

}  // namespace levelgen
