#pragma once
// Levels from a lexicon: a main word (the wheel's letters) and the common words spelt from its letters,
// harder as the game goes on.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelgen/Lexicon.h"

namespace levelgen {

struct Level {
  int32_t puzzleID = 0;
  std::vector<std::string> words;  // WORD forms, main word first
};

struct LevelSet {
  std::vector<Level> levels;         // by puzzle id
  std::vector<int32_t> order;        // puzzle id of level 1, 2, ...
};

// What level n (1-based) of the game asks for.
struct Difficulty {
  int minLetters, maxLetters;  // of the main word
  int minWords, maxWords;      // words to find, main word included
  int maxRank;                 // board words are among this many most frequent words of the language
};
Difficulty DifficultyOf(int level);

// The number of levels per language.
constexpr int kLevelCount = 2200;

LevelSet BuildLevels(const Lexicon& lexicon, const LanguageSpec& lang, uint64_t seed, std::string* error);

// Letter counts of a word over the language's alphabet; false when a letter is not in it.
bool LetterCounts(const std::string& word, const LanguageSpec& lang, std::vector<uint8_t>& counts);
// Whether every letter of the word is available in the main word's counts.
bool Spellable(const std::vector<uint8_t>& word, const std::vector<uint8_t>& main);

}  // namespace levelgen
