#include "tools/levelgen/Verify.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/AccentsDictionary/WordLetters.h"
#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"
#include "TolvanPlugins/ScriptableBBDD/ContentAssets.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "tools/levelgen/Frequency.h"
#include "tools/levelgen/Languages.h"
#include "tools/levelgen/Levels.h"
#include "tools/levelgen/Lexicon.h"

namespace levelgen {
namespace {

std::unordered_set<std::string> ReadSet(const std::string& path, bool& ok) {
  std::unordered_set<std::string> out;
  auto text = content_assets::ReadFile(path);
  ok = text.has_value();
  if (!text) return out;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) out.insert(line);
  }
  return out;
}

// "word<TAB>rank" lines: the common words and their frequency ranks.
std::unordered_map<std::string, int> ReadRanks(const std::string& path, bool& ok) {
  std::unordered_map<std::string, int> out;
  auto text = content_assets::ReadFile(path);
  ok = text.has_value();
  if (!text) return out;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    out[line.substr(0, tab)] = std::atoi(line.c_str() + tab + 1);
  }
  return out;
}

std::string Percent(double p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", p);
  return buf;
}

}  // namespace

std::string LanguageReport::Line() const {
  const std::string first = std::to_string(kFirstLevelsMaxRank);
  return language + " levels=" + std::to_string(levels) + " words=" + std::to_string(words) +
         " dictionary=" + std::to_string(dictionary) + " failures=" + std::to_string(failures) + " ranks: 1-" +
         std::to_string(kFirstLevelsCount) + "<=" + first + " " + Percent(firstWithinFirstRank) + " all<=" + first +
         " " + Percent(allWithinFirstRank) + " all<=" + std::to_string(kMaxBoardRank) + " " +
         Percent(allWithinMaxRank);
}

bool Verify(const VerifyOptions& options, std::vector<LanguageReport>& reports, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The accents map and the database, read the way the game reads them.
  auto accentsText = content_assets::ReadFile(options.resourcesDir + "/" + AccentsDictionary::pathFromResources + ".json");
  if (!accentsText) return fail("missing AccentsDictionary.json in " + options.resourcesDir);
  auto accents = AccentsSettings::FromJson(*accentsText);
  if (!accents) return fail("AccentsDictionary.json is malformed");
  AccentsDictionary::InitAccents(accents);

  auto bbddText = content_assets::ReadFile(options.resourcesDir + "/" + BBDDManager::prefsPathFromResources +
                                           BBDDFormat::kExtension);
  if (!bbddText) return fail("missing BBDD/BBDD.txt in " + options.resourcesDir);
  auto bbdd = BBDDManager::LoadFromText(*bbddText);
  if (!bbdd) return fail("BBDD/BBDD.txt is not a level database");
  BBDDManager::Initialize(bbdd);

  auto orderText = content_assets::ReadFile(options.resourcesDir + "/LevelOrderDefaults.json");
  if (!orderText) return fail("missing LevelOrderDefaults.json in " + options.resourcesDir);
  auto orderDoc = nlohmann::json::parse(*orderText, nullptr, false);
  if (!orderDoc.is_object()) return fail("LevelOrderDefaults.json is not an object");
  std::map<std::string, std::string> order;
  for (auto it = orderDoc.begin(); it != orderDoc.end(); ++it) {
    if (it->is_string()) order[it.key()] = it->get<std::string>();
  }
  ReorderDic::SetRemoteSource({[order](const std::string& key) -> std::optional<std::string> {
                                 auto it = order.find(key);
                                 if (it == order.end()) return std::nullopt;
                                 return it->second;
                               },
                               nullptr});
  ReorderDic::Clear();

  reports.clear();
  for (const LanguageSpec& lang : Languages()) {
    LanguageReport r;
    r.language = lang.code;
    auto problem = [&](const std::string& p) {
      ++r.failures;
      if (r.problems.size() < 20) r.problems.push_back(p);
    };
    bool okCommon = false, okBlocked = false;
    auto common = ReadRanks(options.dataDir + "/" + lang.code + ".common.txt", okCommon);
    auto blocked = ReadSet(options.dataDir + "/" + lang.code + ".blocked.txt", okBlocked);
    if (!okCommon || !okBlocked) problem("missing common or blocked word list in " + options.dataDir);
    // Words that are no words of the language (refused by the builder's rules or listed by hand) and
    // words never put on a board, as WORD forms.
    bool okRefused = false;
    auto refused = ReadRanks(options.dataDir + "/" + lang.code + ".refused.txt", okRefused);
    if (!okRefused) problem("missing refused word list in " + options.dataDir);
    std::unordered_set<std::string> notBoard, notWords, listed;
    std::string listError;
    if (!ReadNotBoard(options.listsDir + "/" + lang.code + ".not-board.txt", listed, &listError)) problem(listError);
    for (const auto& w : listed) notBoard.insert(AccentsDictionary::GetWordWithoutAccents(w));
    listed.clear();
    if (!ReadNotBoard(options.listsDir + "/" + lang.code + ".not-words.txt", listed, &listError)) problem(listError);
    for (const auto& w : listed) notWords.insert(AccentsDictionary::GetWordWithoutAccents(w));

    NO_DBREADER::SetLanguageSource([code = lang.code] { return code; });
    auto dic = bbdd->Dictionaries_Table->find(lang.code);
    if (dic == bbdd->Dictionaries_Table->end()) {
      problem("no dictionary table");
    } else {
      r.dictionary = static_cast<int>(dic->second->Words.size());
      bool folds = true;
      for (const auto& row : dic->second->Words) {
        if (folds && AccentsDictionary::GetWordWithoutAccents(row.WORD_ORIG) != row.WORD) {
          problem("dictionary row " + row.WORD_ORIG + " does not fold to " + row.WORD);
          folds = false;
        }
        auto why = refused.find(row.WORD);
        if (why != refused.end()) problem("the dictionary holds " + row.WORD + ", refused as no word");
        if (notWords.count(row.WORD)) problem("the dictionary holds " + row.WORD + ", listed as no word");
        if (IsLetterSequence(row.WORD)) problem("the dictionary holds " + row.WORD + ", a letter sequence");
        if (okBlocked && IsBlocked(row.WORD, blocked, lang)) problem("the dictionary holds " + row.WORD + ", an offensive word");
      }
    }

    r.levels = NO_DBREADER::GetMaxLevel();
    if (r.levels < kMinLevelsPerLanguage) problem("only " + std::to_string(r.levels) + " levels");
    const int minLength = std::max(3, NO_DBREADER::HiddenWordMinLength());
    std::unordered_set<int> puzzles;
    std::unordered_set<std::string> mains;
    std::vector<int> mainLetters;
    int firstWords = 0, firstWithin = 0, allWithin = 0, allWithinMax = 0;
    for (int level = 1; level <= r.levels; ++level) {
      std::string at = "level " + std::to_string(level) + ": ";
      auto params = NO_DBREADER::GetLevelParameters(level);
      if (!params || !params->GetPuzzleParameters()) {
        problem(at + "no parameters");
        mainLetters.push_back(0);
        continue;
      }
      int puzzle = params->GetPuzzleParameters()->PuzzleID;
      if (!puzzles.insert(puzzle).second) problem(at + "puzzle " + std::to_string(puzzle) + " used twice");
      const auto& words = params->WordsToFind();
      r.words += static_cast<int>(words.size());
      std::string main = AccentsDictionary::GetWordWithoutAccents(words.empty() ? std::string() : words[0]);
      std::vector<uint8_t> mainCounts;
      int letters = static_cast<int>(wordletters::LetterCount(main));
      mainLetters.push_back(letters + static_cast<int>(words.size()));
      bool bad = false;
      auto flag = [&](const std::string& why) {
        if (!bad) problem(at + why);
        bad = true;
      };
      if (!LetterCounts(main, lang, mainCounts)) flag("main word " + main + " has letters the wheel cannot show");
      if (letters < kMinLetters || letters > kMaxLetters) flag("main word " + main + " has " + std::to_string(letters) + " letters");
      if (words.size() < 2 || words.size() > 13) flag(std::to_string(words.size()) + " words");
      if (!mains.insert(main).second) flag("main word " + main + " used before");
      if (level <= 10 && (letters < 3 || letters > 4 || words.size() > 3)) flag("too hard for an opening level");
      if (level > 500 && letters < 5) flag("main word too short for a late level");
      std::unordered_set<std::string> seen;
      for (const auto& w : words) {
        std::string folded = AccentsDictionary::GetWordWithoutAccents(w);
        std::vector<uint8_t> counts;
        if (!seen.insert(folded).second) flag(folded + " twice");
        if (static_cast<int>(wordletters::LetterCount(folded)) < minLength) flag(folded + " is too short");
        if (!LetterCounts(folded, lang, counts) || (!mainCounts.empty() && !Spellable(counts, mainCounts)))
          flag(folded + " cannot be spelt from " + main);
        if (!NO_DBREADER::IsHidden(folded)) flag(folded + " is not in the dictionary");
        if (NO_DBREADER::GetOriginalWord(folded, lang.code) != w) flag(w + " is not the written form of " + folded);
        auto rank = common.find(folded);
        const int wordRank = rank == common.end() ? INT_MAX : rank->second;
        if (okCommon && rank == common.end()) flag(folded + " is not a common word");
        if (level <= kFirstLevelsCount) {
          ++firstWords;
          if (wordRank <= kFirstLevelsMaxRank) {
            ++firstWithin;
          } else if (rank != common.end()) {
            flag(folded + " has frequency rank " + std::to_string(wordRank) + ", past " +
                 std::to_string(kFirstLevelsMaxRank));
          }
        }
        if (wordRank <= kFirstLevelsMaxRank) ++allWithin;
        if (wordRank <= kMaxBoardRank) ++allWithinMax;
        if (okBlocked && IsBlocked(folded, blocked, lang)) flag(folded + " is an offensive word");
        if (notBoard.count(folded)) flag(folded + " is listed as no board word");
        if (refused.count(folded) || notWords.count(folded)) flag(folded + " is no word of the language");
      }
    }
    auto share = [](int n, int of) { return of == 0 ? 0.0 : 100.0 * n / of; };
    r.firstWithinFirstRank = share(firstWithin, firstWords);
    r.allWithinFirstRank = share(allWithin, r.words);
    r.allWithinMaxRank = share(allWithinMax, r.words);
    // Growing difficulty: a level's weight is its wheel letters plus its words to find; the average over a
    // block of 200 levels never falls clearly below that of an earlier block.
    double previous = 0;
    for (std::size_t start = 0; start < mainLetters.size(); start += 200) {
      std::size_t end = std::min(mainLetters.size(), start + 200);
      double sum = 0;
      for (std::size_t i = start; i < end; ++i) sum += mainLetters[i];
      double avg = sum / static_cast<double>(end - start);
      if (avg + 0.5 < previous) problem("levels " + std::to_string(start + 1) + "+ are easier than the ones before");
      previous = std::max(previous, avg);
    }
    reports.push_back(std::move(r));
  }
  return true;
}

}  // namespace levelgen
