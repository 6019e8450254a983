#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/log.h"

const Dic_OrigWord_Tuple* DicTable_BBDD::FindFirst(std::string_view word) const {
  if (!indexed_) {
    // No index yet: the plain row-by-row search, in list order.
    for (const auto& row : Words) {
      if (row.WORD == word) return &row;
    }
    return nullptr;
  }
  if (rowsSorted_) {
    auto it = std::lower_bound(Words.begin(), Words.end(), word,
                               [](const Dic_OrigWord_Tuple& row, std::string_view w) { return row.WORD < w; });
    return it != Words.end() && it->WORD == word ? &*it : nullptr;
  }
  auto it = std::lower_bound(order_.begin(), order_.end(), word,
                             [this](uint32_t i, std::string_view w) { return Words[i].WORD < w; });
  return it != order_.end() && Words[*it].WORD == word ? &Words[*it] : nullptr;
}

void DicTable_BBDD::BuildIndex() {
  order_.clear();
  rowsSorted_ = std::is_sorted(Words.begin(), Words.end(),
                               [](const Dic_OrigWord_Tuple& a, const Dic_OrigWord_Tuple& b) { return a.WORD < b.WORD; });
  if (!rowsSorted_) {
    order_.resize(Words.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(),
                     [this](uint32_t a, uint32_t b) { return Words[a].WORD < Words[b].WORD; });
  }
  indexed_ = true;
}

void LevelWordsTable_BBDD::GenerateDictionary() {
  Words.clear();
  Words.reserve(listWords.size());
  for (std::size_t i = 0; i < listWords.size(); ++i) {
    int32_t id = listWords[i].ID_LEVELPARAMETERS;
    if (!Words.emplace(id, i).second) {
      Trace::LogErrorAndConsole("La Tabla: " + Table_Name + " en Lenguaje " + Language +
                      " contiene un ID de puzzle repetido: " + std::to_string(id));
    }
  }
}

const Dic_LevelWords_Tuple* LevelWordsTable_BBDD::FindRow(int32_t puzzleID) const {
  auto it = Words.find(puzzleID);
  return it == Words.end() ? nullptr : &listWords[it->second];
}

void ParamTable_BBDD::GenerateDictionary() {
  LevelParameters_map.clear();
  for (const auto& p : LevelParameters_list) LevelParameters_map.emplace(p.ID, p);
}

void QuestTable_BBDD::GenerateDictionary() {
  if (!hasQuestsList) return;
  Quests = std::make_unique<std::map<int, std::size_t>>();
  for (std::size_t i = 0; i < Quests_list.size(); ++i) Quests->emplace(Quests_list[i].ID, i);
}

void ScriptableBBDD::Initialize() {
  Dictionaries_Table = std::make_unique<std::map<std::string, DicTable_BBDD*>>();
  LevelWords_Table = std::make_unique<std::map<std::string, LevelWordsTable_BBDD*>>();
  for (auto& table : Tables) {
    if (!table) continue;
    switch (table->Kind()) {
      case TableKind::Dictionary: {
        auto* dic = static_cast<DicTable_BBDD*>(table.get());
        dic->BuildIndex();
        // One dictionary per language is authored; a second one replaces the first.
        (*Dictionaries_Table)[dic->Language] = dic;
        break;
      }
      case TableKind::LevelWords: {
        auto* words = static_cast<LevelWordsTable_BBDD*>(table.get());
        words->GenerateDictionary();
        (*LevelWords_Table)[words->Language] = words;
        break;
      }
      case TableKind::Quest: {
        auto* quests = static_cast<QuestTable_BBDD*>(table.get());
        Quests_Table = quests;
        quests->GenerateDictionary();
        break;
      }
      case TableKind::Params:
        break;
    }
  }
}
