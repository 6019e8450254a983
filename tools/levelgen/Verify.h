#pragma once
// Checks the shipped content through the game's own readers: every level of every language, by the
// rules the content is built to (see docs/level-content.md).
#include <string>
#include <vector>

namespace levelgen {

struct LanguageReport {
  std::string language;
  int levels = 0;
  int words = 0;       // words to find, over all levels
  int dictionary = 0;  // rows of the language's dictionary
  int failures = 0;    // levels that break a rule (and rules of the language as a whole)
  // Shares of board words (in percent) within the frequency ranks: levels 1-500 within the first-levels
  // rank, all levels within that rank and within the last rank.
  double firstWithinFirstRank = 0, allWithinFirstRank = 0, allWithinMaxRank = 0;
  std::vector<std::string> problems;  // the first few, for the log

  // "LANG levels=N words=N dictionary=N failures=N ranks: 1-500<=15000 P% all<=15000 P% all<=40000 P%"
  std::string Line() const;
};

struct VerifyOptions {
  std::string resourcesDir;  // holds BBDD/BBDD.txt, AccentsDictionary.json, LevelOrderDefaults.json
  std::string dataDir;       // holds <LANG>.common.txt (word, frequency rank), <LANG>.blocked.txt and
                             // <LANG>.refused.txt (word, the rule that refused it)
  std::string listsDir = LEVELGEN_LISTS_DIR;  // the curated <LANG>.not-board.txt and <LANG>.not-words.txt
};

// Loads the assets and checks every language; false when something could not be loaded at all.
bool Verify(const VerifyOptions& options, std::vector<LanguageReport>& reports, std::string* error);

constexpr int kMinLevelsPerLanguage = 2000;

}  // namespace levelgen
