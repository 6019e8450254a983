#pragma once
// What the content builder knows of each language: its wheel letters, its inputs, and the accents map.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"

namespace levelgen {

struct LanguageSpec {
  std::string code;                  // "EN", "ES", "FR", "DE"
  std::vector<std::string> alphabet; // the letters a wheel of this language shows, lower case
  std::string naughtyFile;           // naughty-words file of the language ("en.json", ...)
};

const std::vector<LanguageSpec>& Languages();
const LanguageSpec* FindLanguage(const std::string& code);

// The authored accents map (the "AccentsDictionary" asset): Spanish and French accented vowels and
// ç, ÿ, œ and æ fold to plain letters; ñ (Spanish) and ä, ö, ü, ß (German) are letters of their own
// and are not in the map. See docs/level-content.md.
std::shared_ptr<AccentsSettings> AccentsMap();

// Lower case, folded by the map in use; empty when a letter of the result is not on the wheel.
std::string WheelForm(const std::string& lowerWord, const LanguageSpec& lang);
// Lower-cases a word (full Unicode mapping, NFC).
std::string Lower(const std::string& word);

}  // namespace levelgen
