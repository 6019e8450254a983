#pragma once
// The words of one language, from the installed word lists: its dictionary (every accepted word), the
// common words that levels may use, ranked, and the offensive words kept out of both.
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"
#include "tools/levelgen/Languages.h"

namespace levelgen {

// The inputs folder: Debian packages unpacked under it (usr/share/dict, usr/share/onboard, usr/share/hunspell,
// usr/share/mythes), the Hunspell dictionaries expanded with their affixes (unmunched/<dic>.txt) and npm
// packages installed into it (node_modules/). The curated lists (<LANG>.not-board.txt, <LANG>.not-words.txt)
// are the project's own, in listsDir.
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
  // WORD forms the sources list but that are not words of the language (abbreviations, symbols, Roman
  // numerals, letter sequences, names), each with the rule that refused it; never hidden words.
  std::map<std::string, std::string> refused;
};

// Builds the lexicon of a language; false with *error when an input is missing.
bool BuildLexicon(const Inputs& inputs, const LanguageSpec& lang, Lexicon& out, std::string* error);

// Offensive words of a language (and English, whose words turn up everywhere), as WORD forms.
std::unordered_set<std::string> ReadBlocked(const Inputs& inputs, const LanguageSpec& lang, std::string* error);
// Offensive stems of a language, as WORD forms: words that begin with one of prefixes, or hold one of
// anywhere, are offensive, unless they are one of exceptions (innocent words that contain a stem, "mishit").
struct OffensiveStems {
  std::vector<std::string> prefixes;
  std::vector<std::string> anywhere;
  std::vector<std::string> exceptions;
};
const OffensiveStems& OffensiveStemsOf(const std::string& lang);
// Whether a WORD begins with (or holds) an offensive stem of the language and is no exception.
bool HasOffensiveStem(const std::string& word, const LanguageSpec& lang);
// Whether a WORD is blocked: one of the words, or one of them with an inflection ending of the language,
// or a word with an offensive stem of the language.
bool IsBlocked(const std::string& word, const std::unordered_set<std::string>& blocked, const LanguageSpec& lang);

// Words a native speaker would not accept on a board however frequent (letter names, interjections,
// abbreviations, archaic, regional and technical words, names), one per line, "#" starts a comment;
// lower-case written forms or WORD forms.
bool ReadNotBoard(const std::string& path, std::unordered_set<std::string>& out, std::string* error);

// Rules that tell a word of the language from what word lists carry besides (WORD forms, lower case).
// A letter sequence has no vowel at all ("tsp", "mph", "bzw", "pfft").
bool IsLetterSequence(const std::string& word);
// A well-formed Roman numeral ("xiv", "mcm", "lix"); some are words too ("mix", "dix"), which a word
// list of the language then vouches for.
bool IsRomanNumeral(const std::string& word);

// What the German sources say of a capitalised entry, which is a noun or a name ("Berlin", "Rhein").
struct GermanNameEvidence {
  std::string stem;           // the entry as the dictionary writes it ("Berlin")
  std::string flags;          // its affix flags in the Hunspell dictionary
  bool nounForm = false;      // a form of a noun in the morphological noun lexicon
  bool thesaurusCommon = false;  // the thesaurus lists it under something other than a place or a name
  bool thesaurusPlace = false;   // the thesaurus lists it as a city, river, country, region or first name
  std::size_t endsLonger = 0;    // listed words that end with it and are at least 3 letters longer
  bool foreignLower = false;     // a word of English (SCOWL), French or Spanish in lower case ("salami")
  bool foreignName = false;      // English or Spanish write it capitalised only ("Aachen", "Bamberg")
  bool countryEnding = false;    // ends in "-ien" and is no plural of a listed word ("Belgien", not "Aquarien", "Razzien")
};
// Whether a capitalised entry is a name. Names have no plural nor compound flags, and nothing vouches
// for them as nouns ("Frieden" ends "Weltfrieden", "Salami" is a French word too, the noun lexicon
// lists "Obacht"); besides, something must say it is a name: the thesaurus lists it as a place and as
// nothing else, another language writes it as a name, it ends like a country, or its only flag is the
// genitive "S", as the Hunspell dictionary flags names of people and brands ("Uwe/S"). An entry that no
// source tells about is taken for a rare noun ("Kerbel/Sm") and kept as a hidden word.
bool IsGermanName(const GermanNameEvidence& e);
// The same without the evidence for a name: an entry no source vouches for as a noun, which a board
// leaves off.
bool MayBeGermanName(const GermanNameEvidence& e);

// Minimum and maximum letters of a word on the wheel.
constexpr int kMinLetters = 3;
constexpr int kMaxLetters = 8;

}  // namespace levelgen
