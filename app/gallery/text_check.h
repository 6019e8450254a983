#pragma once
// The text check of a built screen: every shown label reads whole, in the selected language, from the
// string tables, with nothing over or under its glyphs (see eng::FindTextCovers).
//
// A label's text is "from the tables" when it is a key's text in the selected language with its
// "#n#" parameters standing for any text (rich-text tags aside), or holds no word of two letters or
// more that is not a word of the level: numbers, signs and single letters (tiles, "x 3") pass, and so
// does a word whose letters, accents and case aside, a wheel on screen or the level in play holds
// (the board, the preview, the hidden words). Anything else is a text written into the code.
#include <set>
#include <string>
#include <vector>

namespace app {

struct TextFault {
  std::string key;    // the key the label shows, or `text "..."` when it shows none
  std::string label;  // the label's object name
  std::string fault;
};

struct ShownTexts {
  std::vector<TextFault> faults;
  std::set<std::string> keys;  // every key a shown label reads from
};

// Checks every shown label of the current frame. `ownTexts`: the screen is a sheet the gallery
// composes itself, whose captions are not the game's texts (they are still checked for fit);
// `inMotion`: elements pass over each other on purpose, overlaps are not looked at.
ShownTexts CheckShownTexts(bool ownTexts = false, bool inMotion = false);

// Keys no gallery screen can show, with where the player meets them instead.
struct UnshownKey {
  const char* key;
  const char* where;
  bool byChance = false;  // a screen may show it all the same (a praise word drawn for the combo)
};
const std::vector<UnshownKey>& KeysShownOffScreen();

}  // namespace app
