#pragma once
// The string tables: the comma-separated text format of the two shipped tables, the remote override,
// the merge of the three, and the loader component that reads the shipped tables asynchronously.
//
// Comma-separated table: lines end at line feeds. A cell that begins with a double quote is quoted:
// it runs to the next lone double quote, commas inside are text and "" is one double quote (a quote
// anywhere else is an ordinary character). The first line is the header:
// cell 0 heads the key column, every later cell that names a language (a code or a name of the
// language table, exactly) makes its column that language's column; other columns are not read.
// Each later line that is not exactly empty is trimmed and split at every comma: cell 0 is the key,
// and each language column gives that language's text with every ";" turned into ",". An empty or
// missing cell takes the English text when English's column lies to its left, else the first
// language's text. A key given twice keeps the later line's texts at the first line's place.
//
// Remote override: the members of the object "localizationData". The member "Keys" (else "keys",
// "KEYS", "KEY", "key", "Key") lists the languages, comma-separated, without a key column; every
// other member with a name and a value other than the header's is a row: name = key, value = the
// cells. Same ";" rule, fallbacks and duplicate rule.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanPlugins/ValkoLocalization/LocalizationPrefs.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationRCData.h"
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"
#include "engine/core/game_object.h"
#include "engine/core/record.h"
#include "engine/core/routine.h"

// One key's texts by language, in the order of its source's header.
using LocalizationEntry = eng::OrderedMap<SystemLanguage, std::string>;
// Key to entry, in the order keys were added.
using LocalizationDictionary = eng::OrderedMap<std::string, LocalizationEntry>;
using LanguageList = std::vector<SystemLanguage>;
using LocalizationDictPtr = std::shared_ptr<LocalizationDictionary>;
using LanguageListPtr = std::shared_ptr<LanguageList>;

// A source's table and language list; both null when the source yields no table.
using LocalizationTableCallback = std::function<void(LocalizationDictPtr, LanguageListPtr)>;

// A header's languages and the column (or position) each one reads.
using LanguageColumns = std::vector<std::pair<SystemLanguage, int>>;

class LoadCSVLoader : public eng::Behaviour {
 public:
  // ---- table building ----
  // A comma-separated table from a text asset (nullopt: the asset is absent, no table).
  static void CalculateDictAndLanguages(const std::optional<std::string>& text, const LocalizationTableCallback& callback);
  // The remote override's members (null: no table).
  static void CalculateDictAndLanguages(const LocRCDataSerDic* dictionary, const LocalizationTableCallback& callback);
  // The languages of a header split into cells, from cell 1 when skipFirst is set, else from cell 0.
  // A language named twice keeps its first column.
  static LanguageColumns GetLanguages(const std::vector<std::string>& cells, bool skipFirst);

  // The same as return values.
  static std::pair<LocalizationDictPtr, LanguageListPtr> ParseCSV(std::string_view text);
  static std::pair<LocalizationDictPtr, LanguageListPtr> ParseOverride(const LocRCDataSerDic& dictionary);

  // `first`'s entries, then each key of the others not yet present, in their order (null sources
  // contribute nothing). Always a table.
  static LocalizationDictPtr MergeLocalizationDict(const LocalizationDictPtr& first,
                                                   const std::vector<LocalizationDictPtr>& others);
  // `first`'s languages, then each language of the others not yet listed.
  static LanguageListPtr MergeAvalaibleLanguage(const LanguageListPtr& first, const std::vector<LanguageListPtr>& others);

  // Splits at every comma outside a quoted cell; empty cells are kept. `unclosedQuote`, when given,
  // tells whether the line ends inside a quoted cell (that cell then runs to the end of the line).
  static std::vector<std::string> SplitCells(std::string_view line, bool* unclosedQuote = nullptr);
  // The faults of a table's lines, one readable text each: a line whose cell count differs from the
  // header's, or whose quoted cell is not closed. The loader reads such lines all the same; the
  // shipped tables are checked with this so that a stray comma cannot silently cut a text.
  static std::vector<std::string> CheckCSV(std::string_view text);
  // Why a shipped table's text cannot serve the game, or "" when it can: it is not UTF-8 text, its
  // header does not name English (the language every text falls back to), it holds no entry, a line
  // is faulty as CheckCSV finds, or its last line has no line feed (a table cut short).
  static std::string Unusable(std::string_view text);
  // Removes leading and trailing white space.
  static std::string_view TrimSpace(std::string_view text);

  // ---- loading (routines of this component) ----
  // Loads both text assets by name, one after the other, then reports (child over template).
  eng::RoutineHandle LoadCSV(std::string templateName, std::string childName, LocalizationTableCallback callback);
  // Loads the settings asset by name; reports null when it does not exist.
  eng::RoutineHandle LoadPrefs(std::string name, std::function<void(std::shared_ptr<LocalizationPrefs>)> callback);

 private:
  eng::Routine LoadCSVRoutine(std::string templateName, std::string childName, LocalizationTableCallback callback);
  eng::Routine LoadPrefsRoutine(std::string name, std::function<void(std::shared_ptr<LocalizationPrefs>)> callback);
};
