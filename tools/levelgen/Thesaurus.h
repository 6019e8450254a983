#pragma once
// A MyThes thesaurus (the .dat file of Debian's mythes-* packages): which words it lists, and how it uses
// each one-word term: plainly, or only under a register label ("veraltet", "derb", "vulg."), and under
// which broader terms ("Stadt (Oberbegriff)", "city (generic term)").
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace levelgen {

struct ThesaurusUse {
  int plain = 0;    // meanings that list the term with no register label
  int marked = 0;   // meanings that list it only under one of the marked labels
  bool place = false;   // listed in a meaning whose broader terms name a kind of place or name
  bool common = false;  // listed in a meaning whose broader terms name something else (or none)
};

struct Thesaurus {
  // One-word terms and headwords, by their lower-case form.
  std::unordered_map<std::string, ThesaurusUse> uses;
  // One-word terms as written (German nouns capitalised): "Alte (derb)" is not the adjective "alte".
  std::unordered_map<std::string, ThesaurusUse> written;
  bool Lists(const std::string& lower) const { return uses.count(lower) > 0; }
  // Listed as written, and only ever under a marked register label.
  bool OnlyMarked(const std::string& term) const;
};

struct ThesaurusLabels {
  std::set<std::string> marked;  // register labels that keep a word off a board ("derb", "veraltet")
  std::set<std::string> places;  // broader terms that make a meaning a place or a name ("Stadt", "Fluss")
};

// Reads a .dat file (its first line names its encoding: UTF-8 or ISO8859-1); false with *error when missing.
bool ReadThesaurus(const std::string& path, const ThesaurusLabels& labels, Thesaurus& out, std::string* error);
// The same from text, for tests.
void ParseThesaurus(const std::string& text, const ThesaurusLabels& labels, Thesaurus& out);

}  // namespace levelgen
