#include "tools/levelgen/Build.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"
#include "tools/levelgen/Languages.h"
#include "tools/levelgen/Quests.h"
#include "tools/levelgen/Levels.h"
#include "tools/levelgen/Lexicon.h"

namespace levelgen {
namespace {

bool WriteFile(const std::string& path, const std::string& text, std::string* error) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok && error) *error = "cannot write " + path;
  return ok;
}

std::string JoinLines(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace

std::pair<std::string, std::string> SplitOrder(const std::vector<int32_t>& order) {
  std::string first, second;
  std::size_t half = (order.size() + 1) / 2;
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::string& s = i < half ? first : second;
    if (!s.empty()) s += ",";
    s += std::to_string(order[i]);
  }
  return {first, second};
}

bool Build(const BuildOptions& options, std::string* error) {
  AccentsDictionary::InitAccents(AccentsMap());
  Inputs inputs{options.inputsDir};

  ScriptableBBDD bbdd;
  nlohmann::ordered_json orderDefaults = nlohmann::ordered_json::object();
  std::vector<std::pair<std::string, std::string>> dataFiles;
  for (const LanguageSpec& lang : Languages()) {
    Lexicon lexicon;
    if (!BuildLexicon(inputs, lang, lexicon, error)) return false;
    LevelSet levels = BuildLevels(lexicon, lang, options.seed, error);
    if (levels.levels.empty()) return false;
    std::cerr << lang.code << ": dictionary " << lexicon.dictionary.size() << " rows, " << lexicon.common.size()
              << " common words, " << lexicon.refused.size() << " refused, " << levels.levels.size() << " levels\n";

    auto dic = std::make_unique<DicTable_BBDD>();
    dic->Table_Name = "DICT_" + lang.code;
    dic->Language = lang.code;
    dic->Words = lexicon.dictionary;
    bbdd.Tables.push_back(std::move(dic));

    std::vector<Dic_LevelWords_Tuple> rows;
    for (const auto& lv : levels.levels) {
      std::string words;
      for (const auto& w : lv.words) words += (words.empty() ? "" : ",") + w;
      rows.push_back({lv.puzzleID, words});
    }
    auto table = std::make_unique<LevelWordsTable_BBDD>();
    table->init("LEVELWORDS_" + lang.code, lang.code, std::move(rows));
    bbdd.Tables.push_back(std::move(table));

    auto [first, second] = SplitOrder(levels.order);
    orderDefaults[ReorderDic::RCKey1(lang.code)] = first;
    orderDefaults[ReorderDic::RCKey2(lang.code)] = second;

    std::vector<std::string> blocked(lexicon.blocked.begin(), lexicon.blocked.end());
    std::vector<std::string> ranked;
    for (const auto& w : lexicon.common) ranked.push_back(w + "\t" + std::to_string(lexicon.rank.at(w)));
    dataFiles.emplace_back(options.dataDir + "/" + lang.code + ".common.txt", JoinLines(ranked));
    dataFiles.emplace_back(options.dataDir + "/" + lang.code + ".blocked.txt", JoinLines(blocked));
    std::vector<std::string> refused;
    for (const auto& [word, why] : lexicon.refused) refused.push_back(word + "\t" + why);
    dataFiles.emplace_back(options.dataDir + "/" + lang.code + ".refused.txt", JoinLines(refused));
  }
  auto params = std::make_unique<ParamTable_BBDD>();
  params->Table_Name = "LEVELPARAMETERS";
  bbdd.Tables.push_back(std::move(params));
  auto quests = std::make_unique<QuestTable_BBDD>();
  quests->Table_Name = "QUEST";
  quests->hasQuestsList = true;
  quests->Quests_list = QuestRows();
  bbdd.Tables.push_back(std::move(quests));

  std::string text = BBDDFormat::Write(bbdd, error);
  if (text.empty()) return false;
  if (!WriteFile(options.resourcesDir + "/BBDD/BBDD.txt", text, error)) return false;
  if (!WriteFile(options.resourcesDir + "/AccentsDictionary.json", AccentsMap()->ToJson() + "\n", error)) return false;
  if (!WriteFile(options.resourcesDir + "/LevelOrderDefaults.json", orderDefaults.dump(1) + "\n", error)) return false;
  for (const auto& [path, body] : dataFiles) {
    if (!WriteFile(path, body, error)) return false;
  }
  return true;
}

}  // namespace levelgen
