#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/log.h"

namespace BBDDFormat {
namespace {

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

bool ParseInt(std::string_view s, int32_t& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

template <class T>
T JsonGet(const nlohmann::json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  return it->get<T>();
}

LevelParameters ParamsFromJson(const nlohmann::json& j) {
  LevelParameters p(JsonGet<int>(j, "ID", 0), JsonGet<std::string>(j, "SceneName", "Game"),
                    JsonGet<int>(j, "ParentLevel", 0));
  p._wordsToFind = JsonGet<std::vector<std::string>>(j, "_wordsToFind", {});
  return p;
}

nlohmann::ordered_json ParamsToJson(const LevelParameters& p) {
  nlohmann::ordered_json j;
  j["ID"] = p.ID;
  j["SceneName"] = p.SceneName;
  j["ParentLevel"] = p.ParentLevel;
  j["_wordsToFind"] = p.WordsToFind();
  return j;
}

BBDDQuest QuestFromJson(const nlohmann::json& j) {
  BBDDQuest q;
  q.ID = JsonGet<int>(j, "ID", 0);
  q.Type = JsonGet<std::string>(j, "Type", "");
  q.Parent_Levels_Menu_ID = JsonGet<int>(j, "Parent_Levels_Menu_ID", 0);
  q.Quest_Title_Key = JsonGet<std::string>(j, "Quest_Title_Key", "");
  q.Quest_Desc_Key = JsonGet<std::string>(j, "Quest_Desc_Key", "");
  q.Reward = JsonGet<int>(j, "Reward", 0);
  q.QuestParent = JsonGet<int>(j, "QuestParent", 0);
  if (auto it = j.find("Conditions"); it != j.end() && it->is_array()) {
    for (const auto& c : *it) {
      BBDDQuestCondition k;
      k.ID = JsonGet<int>(c, "ID", 0);
      k.Type = JsonGet<std::string>(c, "Type", "");
      k.Condition_Title_Key = JsonGet<std::string>(c, "Condition_Title_Key", "");
      k.Condition_Desc_Key = JsonGet<std::string>(c, "Condition_Desc_Key", "");
      k.Parameter1 = JsonGet<int>(c, "Parameter1", 0);
      k.Parameter2 = JsonGet<int>(c, "Parameter2", 0);
      q.Conditions.push_back(std::move(k));
    }
  }
  return q;
}

nlohmann::ordered_json QuestToJson(const BBDDQuest& q) {
  nlohmann::ordered_json j;
  j["ID"] = q.ID;
  j["Type"] = q.Type;
  j["Parent_Levels_Menu_ID"] = q.Parent_Levels_Menu_ID;
  j["Quest_Title_Key"] = q.Quest_Title_Key;
  j["Quest_Desc_Key"] = q.Quest_Desc_Key;
  j["Reward"] = q.Reward;
  j["QuestParent"] = q.QuestParent;
  j["Conditions"] = nlohmann::ordered_json::array();
  for (const auto& c : q.Conditions) {
    j["Conditions"].push_back({{"ID", c.ID},
                               {"Type", c.Type},
                               {"Condition_Title_Key", c.Condition_Title_Key},
                               {"Condition_Desc_Key", c.Condition_Desc_Key},
                               {"Parameter1", c.Parameter1},
                               {"Parameter2", c.Parameter2}});
  }
  return j;
}

void RowError(int lineNo, const Table_BBDD* table, const std::string& why) {
  Trace::LogErrorAndConsole("BBDD: línea " + std::to_string(lineNo) + " mal formada" +
                  (table ? " en la Tabla: " + table->Table_Name : std::string()) + " (" + why +
                  "); se ignora");
}

bool Carriable(std::string_view s) {
  return s.find('\t') == std::string_view::npos && s.find('\n') == std::string_view::npos &&
         s.find('\r') == std::string_view::npos;
}

}  // namespace

std::unique_ptr<ScriptableBBDD> Parse(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<ScriptableBBDD> {
    if (error) *error = why;
    return nullptr;
  };
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  auto bbdd = std::make_unique<ScriptableBBDD>();
  Table_BBDD* current = nullptr;  // null: rows are skipped (before any table, or in an unknown one)
  bool skippingUnknown = false;
  bool sawMagic = false;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (!sawMagic) {
      if (line.empty()) continue;
      if (line != kMagic) return fail("line " + std::to_string(lineNo) + " is not the header \"@BBDD\\t1\"");
      sawMagic = true;
      continue;
    }
    if (line.empty()) continue;

    if (line.front() == '@') {
      auto f = SplitTabs(line);
      if (f[0] == "@END") break;
      if (f[0] != "@TABLE" || f.size() < 3) {
        RowError(lineNo, nullptr, "cabecera desconocida");
        current = nullptr;
        skippingUnknown = true;
        continue;
      }
      std::string_view kind = f[1];
      std::string name(f[2]);
      std::string language = f.size() > 3 ? std::string(f[3]) : std::string();
      std::size_t reserve = 0;
      if (f.size() > 4) {
        int32_t n = 0;
        if (ParseInt(f[4], n) && n > 0) reserve = static_cast<std::size_t>(n);
      }
      std::unique_ptr<Table_BBDD> table;
      if (kind == "DicTable_BBDD") {
        auto t = std::make_unique<DicTable_BBDD>();
        t->Language = language;
        t->Words.reserve(std::min<std::size_t>(reserve, text.size() / 2 + 1));
        table = std::move(t);
      } else if (kind == "LevelWordsTable_BBDD") {
        auto t = std::make_unique<LevelWordsTable_BBDD>();
        t->Language = language;
        t->listWords.reserve(std::min<std::size_t>(reserve, text.size() / 2 + 1));
        table = std::move(t);
      } else if (kind == "ParamTable_BBDD") {
        table = std::make_unique<ParamTable_BBDD>();
      } else if (kind == "QuestTable_BBDD") {
        auto t = std::make_unique<QuestTable_BBDD>();
        t->hasQuestsList = true;
        table = std::move(t);
      } else {
        RowError(lineNo, nullptr, "tipo de tabla desconocido: " + std::string(kind));
        current = nullptr;
        skippingUnknown = true;
        continue;
      }
      table->Table_Name = name;
      current = table.get();
      skippingUnknown = false;
      bbdd->Tables.push_back(std::move(table));
      continue;
    }

    if (!current) {
      if (!skippingUnknown) RowError(lineNo, nullptr, "fila fuera de una tabla");
      continue;
    }
    switch (current->Kind()) {
      case TableKind::Dictionary: {
        auto* t = static_cast<DicTable_BBDD*>(current);
        std::size_t tab = line.find('\t');
        std::string_view word = line.substr(0, tab);
        std::string_view orig = tab == std::string_view::npos ? word : line.substr(tab + 1);
        if (word.empty() || orig.empty() || orig.find('\t') != std::string_view::npos) {
          RowError(lineNo, current, "se espera WORD o WORD<tab>WORD_ORIG");
          continue;
        }
        t->Words.push_back({std::string(word), std::string(orig)});
        break;
      }
      case TableKind::LevelWords: {
        auto* t = static_cast<LevelWordsTable_BBDD*>(current);
        std::size_t tab = line.find('\t');
        int32_t id = 0;
        if (tab == std::string_view::npos || !ParseInt(line.substr(0, tab), id)) {
          RowError(lineNo, current, "se espera ID_LEVELPARAMETERS<tab>WORDS");
          continue;
        }
        t->listWords.push_back({id, std::string(line.substr(tab + 1))});
        break;
      }
      case TableKind::Params:
      case TableKind::Quest: {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
          RowError(lineNo, current, "se espera un objeto JSON");
          continue;
        }
        try {
          if (current->Kind() == TableKind::Params) {
            static_cast<ParamTable_BBDD*>(current)->LevelParameters_list.push_back(ParamsFromJson(j));
          } else {
            static_cast<QuestTable_BBDD*>(current)->Quests_list.push_back(QuestFromJson(j));
          }
        } catch (const std::exception& e) {
          RowError(lineNo, current, e.what());
        }
        break;
      }
    }
  }
  if (!sawMagic) return fail("empty text");
  return bbdd;
}

std::string Write(const ScriptableBBDD& bbdd, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::string();
  };
  std::string out = std::string(kMagic) + "\n";
  for (const auto& table : bbdd.Tables) {
    if (!table) continue;
    if (!Carriable(table->Table_Name) || table->Table_Name.empty()) return fail("bad table name");
    switch (table->Kind()) {
      case TableKind::Dictionary: {
        const auto& t = static_cast<const DicTable_BBDD&>(*table);
        if (!Carriable(t.Language)) return fail("bad language in " + t.Table_Name);
        out += "@TABLE\tDicTable_BBDD\t" + t.Table_Name + "\t" + t.Language + "\t" + std::to_string(t.Words.size()) + "\n";
        for (const auto& row : t.Words) {
          if (row.WORD.empty() || row.WORD_ORIG.empty() || row.WORD.front() == '@' || !Carriable(row.WORD) ||
              !Carriable(row.WORD_ORIG)) {
            return fail("dictionary row \"" + row.WORD + "\" of " + t.Table_Name + " cannot be written");
          }
          out += row.WORD;
          if (row.WORD_ORIG != row.WORD) {
            out += '\t';
            out += row.WORD_ORIG;
          }
          out += '\n';
        }
        break;
      }
      case TableKind::LevelWords: {
        const auto& t = static_cast<const LevelWordsTable_BBDD&>(*table);
        if (!Carriable(t.Language)) return fail("bad language in " + t.Table_Name);
        out += "@TABLE\tLevelWordsTable_BBDD\t" + t.Table_Name + "\t" + t.Language + "\t" +
               std::to_string(t.listWords.size()) + "\n";
        for (const auto& row : t.listWords) {
          if (!Carriable(row.WORDS)) return fail("level row " + std::to_string(row.ID_LEVELPARAMETERS) + " cannot be written");
          out += std::to_string(row.ID_LEVELPARAMETERS) + "\t" + row.WORDS + "\n";
        }
        break;
      }
      case TableKind::Params: {
        const auto& t = static_cast<const ParamTable_BBDD&>(*table);
        out += "@TABLE\tParamTable_BBDD\t" + t.Table_Name + "\t\t" + std::to_string(t.LevelParameters_list.size()) + "\n";
        for (const auto& p : t.LevelParameters_list) out += ParamsToJson(p).dump() + "\n";
        break;
      }
      case TableKind::Quest: {
        const auto& t = static_cast<const QuestTable_BBDD&>(*table);
        out += "@TABLE\tQuestTable_BBDD\t" + t.Table_Name + "\t\t" + std::to_string(t.Quests_list.size()) + "\n";
        for (const auto& q : t.Quests_list) out += QuestToJson(q).dump() + "\n";
        break;
      }
    }
  }
  out += "@END\n";
  return out;
}

}  // namespace BBDDFormat
