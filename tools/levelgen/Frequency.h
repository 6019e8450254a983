#pragma once
// Word-frequency lists and the frequency rank of a word: how commonly a language uses it, from counts over
// large corpora (see docs/level-content.md for the lists used).
#include <string>
#include <unordered_map>
#include <vector>

namespace levelgen {

// Written forms as a frequency list gives them, most frequent first (the position is the list's rank).
using RankedForms = std::vector<std::string>;

// The unigrams of an ARPA language model ("\1-grams:" section, "count form" lines), by falling count; forms
// of equal count in byte order. Markers such as "<s>" are left out. With counts, also each form's count.
bool ReadModelUnigrams(const std::string& path, RankedForms& out, std::string* error,
                       std::unordered_map<std::string, double>* counts = nullptr);
// One form per line, in the list's order; repeated forms keep their first place.
bool ReadRankedLines(const std::string& path, RankedForms& out, std::string* error);
// A JSON array of {"word", "count"} objects, by falling count (forms of equal count in byte order).
bool ReadCountedJson(const std::string& path, RankedForms& out, std::string* error);

// Frequency rank (1 = most frequent) of each lower-case written form over several lists: a form's place in a
// list is that of its best-placed variant, and the merged order sorts forms by their best place over the
// lists, then by their next best, then by the form. With lowerOnly only the lists' lower-case entries count,
// so a name ("René") never lends its frequency to a lower-case word ("rene").
std::unordered_map<std::string, int> MergeRanks(const std::vector<RankedForms>& lists, bool lowerOnly);

// Board words of the first levels are among this many most frequent words, later ones among kMaxBoardRank.
constexpr int kFirstLevelsMaxRank = 15000;
constexpr int kFirstLevelsCount = 500;
constexpr int kMaxBoardRank = 40000;
// Short words past the first few thousand are mostly fragments, abbreviations and names, so the rank a
// board word may have grows with its letters.
constexpr int MaxBoardRank(int letters) { return letters <= 3 ? 12000 : letters == 4 ? 25000 : kMaxBoardRank; }

}  // namespace levelgen
