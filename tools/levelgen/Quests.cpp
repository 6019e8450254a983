#include "tools/levelgen/Quests.h"

#include <fstream>
#include <sstream>

#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"

namespace levelgen {

namespace {

struct Step {
  int id;
  int parent;
  int goal;
  int reward;
};

// One chain of quests of one condition kind; each step follows the one before it.
void Chain(std::vector<BBDDQuest>& out, const std::string& kind, const std::string& descKey,
           const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    BBDDQuest q;
    q.ID = s.id;
    q.Type = "OPTIONAL";
    q.Quest_Title_Key = descKey;
    q.Quest_Desc_Key = descKey;
    q.Reward = s.reward;
    q.QuestParent = s.parent;
    BBDDQuestCondition c;
    c.ID = s.id;
    c.Type = kind;
    c.Condition_Title_Key = descKey;
    c.Condition_Desc_Key = descKey;
    c.Parameter1 = s.goal;
    q.Conditions.push_back(c);
    out.push_back(q);
  }
}

}  // namespace

std::vector<BBDDQuest> QuestRows() {
  std::vector<BBDDQuest> rows;
  Chain(rows, "LEVELS", "<QUEST_LEVELS>", {{1, 0, 3, 30}, {2, 1, 10, 60}, {3, 2, 25, 120}, {4, 3, 50, 200}});
  Chain(rows, "HINT", "<QUEST_HINT>", {{11, 0, 2, 25}, {12, 11, 10, 60}, {13, 12, 25, 120}});
  Chain(rows, "HIDDEN", "<QUEST_HIDDEN>", {{21, 0, 3, 30}, {22, 21, 15, 80}, {23, 22, 40, 150}});
  Chain(rows, "PLAY", "<QUEST_PLAY>", {{31, 0, 2, 40}, {32, 31, 5, 100}, {33, 32, 10, 200}});
  Chain(rows, "RUSH", "<QUEST_RUSH>", {{41, 0, 3, 60}, {42, 41, 8, 150}});
  Chain(rows, "TILE", "<QUEST_TILE>", {{51, 0, 20, 100}, {52, 51, 50, 150}, {53, 52, 100, 250}});
  Chain(rows, "SHARE", "<QUEST_SHARE>", {{61, 0, 1, 50}});
  return rows;
}

bool WriteQuestTable(const std::string& bbddPath, std::string* error) {
  std::ifstream in(bbddPath, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + bbddPath;
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto bbdd = BBDDFormat::Parse(buffer.str(), error);
  if (!bbdd) return false;
  bool found = false;
  for (auto& table : bbdd->Tables) {
    if (table->Kind() != TableKind::Quest) continue;
    auto* quests = static_cast<QuestTable_BBDD*>(table.get());
    quests->hasQuestsList = true;
    quests->Quests_list = QuestRows();
    found = true;
  }
  if (!found) {
    auto quests = std::make_unique<QuestTable_BBDD>();
    quests->Table_Name = "QUEST";
    quests->hasQuestsList = true;
    quests->Quests_list = QuestRows();
    bbdd->Tables.push_back(std::move(quests));
  }
  const std::string text = BBDDFormat::Write(*bbdd, error);
  if (text.empty()) return false;
  std::ofstream out(bbddPath, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    if (error) *error = "cannot write " + bbddPath;
    return false;
  }
  return true;
}

}  // namespace levelgen
