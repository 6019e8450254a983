#pragma once
// The words of one language, from the installed word lists: its dictionary (every accepted word), the
// common words that levels may use, ranked, and the offensive words kept out of both.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"
#include "tools/levelgen/Languages.h"

namespace levelgen {

// The inputs folder: Debian packages unpacked under it (usr/share/dict, usr/share/onboard), the Hunspell
// dictionaries expanded with their affixes (unmunched/<dic>.txt) and npm packages installed into it
// (node_modules/). The curated lists (<LANG>.not-board.txt) are the project's own, in listsDir.
struct Inputs {
  std::string root;
  std::string listsDir = LEVELGEN_LISTS_DIR;
};

struct Lexicon {
  std::string language;
  // Rows for the dictionary table: ordered by WORD; of several written forms of one WORD the preferred
  // one (the common one, else the plain one) comes first.
  std::vector<Dic_OrigWord_Tuple> dictionary;
  // WORD forms that levels may use, most common first, and the frequency rank of each.
  std::vector<std::string> common;
  std::unordered_map<std::string, int> rank;
  // WORD forms kept out of levels and out of the dictionary.
  std::unordered_set<std::string> blocked;
};

// Builds the lexicon of a language; false with *error when an input is missing.
bool BuildLexicon(const Inputs& inputs, const LanguageSpec& lang, Lexicon& out, std::string* error);

// Offensive words of a language (and English, whose words turn up everywhere), as WORD forms.
std::unordered_set<std::string> ReadBlocked(const Inputs& inputs, const LanguageSpec& lang, std::string* error);
// Whether a WORD is blocked: one of the words, or one of them with an inflection ending of the language.
bool IsBlocked(const std::string& word, const std::unordered_set<std::string>& blocked, const LanguageSpec& lang);

// Words a native speaker would not accept on a board however frequent (letter names, interjections,
// abbreviations, archaic, regional and technical words, names), one per line, "#" starts a comment;
// lower-case written forms or WORD forms.
bool ReadNotBoard(const std::string& path, std::unordered_set<std::string>& out, std::string* error);

// Minimum and maximum letters of a word on the wheel.
constexpr int kMinLetters = 3;
constexpr int kMaxLetters = 8;

}  // namespace levelgen
