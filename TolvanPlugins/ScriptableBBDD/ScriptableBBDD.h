#pragma once
// The level database "BBDD/BBDD": per language a dictionary (every accepted word, as spelt on the wheel
// and as written) and a level-words table (the words of each puzzle by puzzle id), plus the dormant
// level-parameters and quest tables.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TolvanPlugins/GameFlow/Models/LevelParameters.h"

enum class TableKind { Dictionary, LevelWords, Params, Quest };

class Table_BBDD {
 public:
  std::string Table_Name;

  virtual ~Table_BBDD() = default;
  virtual TableKind Kind() const = 0;
  Table_BBDD* init(std::string name) {
    Table_Name = std::move(name);
    return this;
  }
};

// Two rows are equal when their WORD is equal.
struct Dic_OrigWord_Tuple {
  std::string WORD;
  std::string WORD_ORIG;
  bool operator==(const Dic_OrigWord_Tuple& o) const { return WORD == o.WORD; }
};

class DicTable_BBDD : public Table_BBDD {
 public:
  std::string Language;
  std::vector<Dic_OrigWord_Tuple> Words;

  TableKind Kind() const override { return TableKind::Dictionary; }

  // The first row, in list order, whose WORD equals the word exactly; null when none does.
  const Dic_OrigWord_Tuple* FindFirst(std::string_view word) const;
  bool Contains(std::string_view word) const { return FindFirst(word) != nullptr; }
  // Builds the lookup index over WORD. Rows already ordered by WORD (as the content builder writes
  // them) need no index of their own; any other order gets a stable sorted index, so the first row
  // of equal WORD still decides WORD_ORIG. Rows changed afterwards need a new call.
  void BuildIndex();

 private:
  bool indexed_ = false;
  bool rowsSorted_ = false;
  std::vector<uint32_t> order_;  // row numbers sorted by WORD, ties in list order
};

struct Dic_LevelWords_Tuple {
  int32_t ID_LEVELPARAMETERS = 0;
  std::string WORDS;
};

class LevelWordsTable_BBDD : public Table_BBDD {
 public:
  std::string Language;
  std::vector<Dic_LevelWords_Tuple> listWords;
  // Not stored: puzzle id -> position of its row in listWords, built at start-up.
  std::unordered_map<int32_t, std::size_t> Words;

  TableKind Kind() const override { return TableKind::LevelWords; }

  LevelWordsTable_BBDD* init(std::string name, std::string language, std::vector<Dic_LevelWords_Tuple> words) {
    Table_Name = std::move(name);
    Language = std::move(language);
    listWords = std::move(words);
    return this;
  }
  int AmountOfWords() const { return static_cast<int>(listWords.size()); }
  // Builds Words; a repeated id is reported and the first row of the id wins.
  void GenerateDictionary();
  const Dic_LevelWords_Tuple* FindRow(int32_t puzzleID) const;
};

class ParamTable_BBDD : public Table_BBDD {
 public:
  std::vector<LevelParameters> LevelParameters_list;
  std::map<int, LevelParameters> LevelParameters_map;  // `LevelParameters` (not stored, never built at start-up)

  TableKind Kind() const override { return TableKind::Params; }
  void GenerateDictionary();
};

struct BBDDQuestCondition {
  int ID = 0;
  std::string Type;
  std::string Condition_Title_Key;
  std::string Condition_Desc_Key;
  int Parameter1 = 0;
  int Parameter2 = 0;
};

struct BBDDQuest {
  int ID = 0;
  std::string Type;
  int Parent_Levels_Menu_ID = 0;
  std::string Quest_Title_Key;
  std::string Quest_Desc_Key;
  int Reward = 0;
  int QuestParent = 0;
  std::vector<BBDDQuestCondition> Conditions;
};

class QuestTable_BBDD : public Table_BBDD {
 public:
  bool hasQuestsList = false;  // a stored list is present (it may be empty)
  std::vector<BBDDQuest> Quests_list;
  // Not stored: quest id -> position in Quests_list; absent while there is no stored list.
  std::unique_ptr<std::map<int, std::size_t>> Quests;

  TableKind Kind() const override { return TableKind::Quest; }
  void GenerateDictionary();
};

class ScriptableBBDD {
 public:
  std::vector<std::unique_ptr<Table_BBDD>> Tables;
  // Built at start-up; they point into Tables.
  std::unique_ptr<std::map<std::string, DicTable_BBDD*>> Dictionaries_Table;
  std::unique_ptr<std::map<std::string, LevelWordsTable_BBDD*>> LevelWords_Table;
  QuestTable_BBDD* Quests_Table = nullptr;

  ScriptableBBDD() = default;
  ScriptableBBDD(const ScriptableBBDD&) = delete;
  ScriptableBBDD& operator=(const ScriptableBBDD&) = delete;

  // Indexes the tables by language.
  void Initialize();

  int64_t ModifiedBBDD_Time() const { return 0; }
  void SetModifiedBBDD_Time(int64_t) {}
};
