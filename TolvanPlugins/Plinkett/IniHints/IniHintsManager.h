#pragma once
// Initial hints: levels listed per language (remote "INIHINTS_LEVELS_<CODE>", comma-separated ids)
// start with INIHINTS_PERC percent of their words helped (first letter shown, coins on the others).
// The level session asks how many words when it sets a level's words up.
#include <map>
#include <string>
#include <vector>

class IniHintsManager {
 public:
  // How many words of the level start helped: 0 for a level not listed in the selected language;
  // never more than the level's words, whatever the remote percentage says.
  static int GetAmountOfInitHints(int levelID, int numberOfWords);
  // The list of the language (read once per run, then kept).
  static const std::vector<int>& GetLangList(const std::string& languageCode);
  // A new list read from the remote value: every comma-separated piece that reads as a 32-bit
  // integer (blanks around allowed), in order; other pieces are skipped.
  static std::vector<int> GenerateList(const std::string& languageCode);
  static std::vector<int> ParseList(const std::string& text);

  // Makes the level session ask this manager (idempotent).
  static void Install();

  static std::map<std::string, std::vector<int>> _initial_Hints_Dic;
};
