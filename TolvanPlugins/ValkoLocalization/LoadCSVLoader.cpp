/*
 * Turns table text or override members into a dictionary of texts by language plus a language
 * list, and merges such pairs. Both parsers take the same path: GetLanguages maps header cells to
 * columns, SplitCells cuts each row, BuildEntry fills in the texts, and Store files them under the
 * key. The static functions work on their arguments alone; the two routines add the asset loading
 * and hand their result to a callback. Order carries meaning throughout: header order decides the
 * fallback texts, and merge order decides which source wins.
 */
#include "TolvanPlugins/ValkoLocalization/LoadCSVLoader.h"

#include <algorithm>

#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/resources.h"
#include "engine/core/utf8.h"

namespace {

// The white space that trimming removes: ASCII blanks and control blanks, and the Unicode space
// separators (as UTF-8).
size_t WhiteSpaceAt(std::string_view text, size_t at) {
  // Gives the blank's length in bytes, or 0 for none. The position must lie inside the text, which
  // both callers make sure of.
  unsigned char c = static_cast<unsigned char>(text[at]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  auto rest = text.substr(at);
  static constexpr std::string_view kWide[] = {
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
      "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
      "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  for (auto w : kWide)
    if (rest.substr(0, w.size()) == w) return w.size();
  return 0;
}

// Looks back two bytes, then three, because the wide blanks have those lengths. The length found
// must equal the step back: at the end of "a b", two bytes back starts with a space of length 1,
// so the "b" is not taken for part of a blank.
size_t WhiteSpaceEndingAt(std::string_view text, size_t end) {
  if (end == 0) return 0;
  unsigned char c = static_cast<unsigned char>(text[end - 1]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  for (size_t n : {size_t{2}, size_t{3}}) {
    if (end >= n && WhiteSpaceAt(text, end - n) == n) return n;
  }
  return 0;
}

// An unquoted comma ends a cell, so texts may write ";" for it: "Hi; you" becomes "Hi, you".
// Quoted texts are changed as well, while keys are stored without passing through here.
std::string Semicolons(std::string text) {
  std::replace(text.begin(), text.end(), ';', ',');
  return text;
}

// Builds one entry from its cells: `cellOf(position)` gives the cell read by a language column, or
// nothing when the line is too short. Returns false when the entry holds no language.
bool BuildEntry(const LanguageColumns& columns, const std::vector<std::string>& cells, LocalizationEntry& entry) {
  for (auto& [language, column] : columns) {
    std::string text = column >= 0 && static_cast<size_t>(column) < cells.size() ? Semicolons(cells[column]) : std::string();
    // The fallback sees only languages already stored, that is, columns further left. With the
    // columns French, English, German, the texts "Salut", "", "" give "Salut" three times, while
    // "", "Hello", "" leave French empty and give German "Hello".
    if (text.empty()) {
      if (auto english = entry.find(SystemLanguage::English); english != entry.end()) text = english->second;
    }
    if (text.empty() && !entry.empty()) text = entry.begin()->second;
    entry[language] = std::move(text);
  }
  // Every column stores something, even an empty text, so this is false only when the header named
  // no language.
  return !entry.empty();
}

void Store(LocalizationDictionary& dict, const std::string& key, LocalizationEntry entry) {
  // A key given again: the later texts win, at the earlier entry's place.
  dict[key] = std::move(entry);
}

// Keeps the header's order. Without languages the list is empty but not null, so Unusable can
// search it without a check.
LanguageListPtr ListOf(const LanguageColumns& columns) {
  auto list = std::make_shared<LanguageList>();
  for (auto& [language, column] : columns) list->push_back(language);
  return list;
}

}  // namespace

std::string_view LoadCSVLoader::TrimSpace(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t n = WhiteSpaceAt(text, start);
    if (n == 0) break;
    start += n;
  }
  size_t end = text.size();
  while (end > start) {
    size_t n = WhiteSpaceEndingAt(text, end);
    // The second test stops the end from passing the start; otherwise the unsigned length below
    // would wrap round.
    if (n == 0 || end - n < start) break;
    end -= n;
  }
  // This is a view into the argument, so the caller's text must outlive it.
  return text.substr(start, end - start);
}

std::vector<std::string> LoadCSVLoader::SplitCells(std::string_view line, bool* unclosedQuote) {
  std::vector<std::string> cells;
  if (unclosedQuote) *unclosedQuote = false;
  // At least one cell comes back, even for an empty line, which is why callers read cells[0]
  // unchecked. As an example, k,"a, ""b""",c gives three cells: k, then a, "b" and then c.
  size_t at = 0;
  while (true) {
    std::string cell;
    if (at < line.size() && line[at] == '"') {
      // A quoted cell: commas inside are text, and "" stands for one double quote.
      size_t i = at + 1;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        cell += line[i++];
      }
      if (!closed && unclosedQuote) *unclosedQuote = true;
      // After a closing quote, scanning goes on behind it, so "a"b becomes the cell ab. An
      // unclosed cell leaves this at the line's end, and the loop then finishes.
      at = i;
    }
    // The unquoted rest of the cell (all of it for an unquoted cell) runs to the next comma.
    size_t comma = line.find(',', at);
    cell += line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    cells.push_back(std::move(cell));
    if (comma == std::string_view::npos) break;
    // After a trailing comma this equals the line's size, where substr is still valid and yields
    // the last, empty cell.
    at = comma + 1;
  }
  return cells;
}

std::vector<std::string> LoadCSVLoader::CheckCSV(std::string_view text) {
  std::vector<std::string> problems;
  // Left in place, the mark would hide a quote that opens the header's first cell and could change
  // the cell count.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t headerCells = 0;
  size_t start = 0;
  for (int number = 1; start <= text.size(); ++number) {
    size_t feed = text.find('\n', start);
    std::string_view line = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
    // One past the size marks the end. After a final line feed the start equals the size, so one
    // more empty line is read and skipped.
    start = feed == std::string_view::npos ? text.size() + 1 : feed + 1;
    if (number == 1) {
      headerCells = SplitCells(TrimSpace(line)).size();
      continue;
    }
    // Skipped lines still count in the reported number. A line of blanks is not skipped: it trims
    // to one empty cell and is reported if the header has more.
    if (line.empty()) continue;
    bool unclosed = false;
    auto cells = SplitCells(TrimSpace(line), &unclosed);
    const std::string where = "line " + std::to_string(number) + " (" + cells[0] + "): ";
    if (unclosed) problems.push_back(where + "a quoted cell is not closed");
    if (cells.size() != headerCells)
      problems.push_back(where + std::to_string(cells.size()) + " cells where the header has " +
                         std::to_string(headerCells) + " (quote a text that holds a comma)");
  }
  return problems;
}

// Only the first reason found is returned, so the order of the tests decides what the caller
// reads.
std::string LoadCSVLoader::Unusable(std::string_view text) {
  if (!eng::utf8::IsValid(text)) return "it is not UTF-8 text";
  auto [dict, languages] = ParseCSV(text);
  if (std::find(languages->begin(), languages->end(), SystemLanguage::English) == languages->end())
    return "its header names no English column";
  // Past this test the text holds at least one row, so back() below never meets an empty view.
  if (dict->empty()) return "it holds no text";
  if (auto problems = CheckCSV(text); !problems.empty()) return problems.front();
  // Every line of a table ends with a line feed, the last one too: a text that stops elsewhere was
  // cut short, maybe inside its last text.
  if (text.back() != '\n') return "its last line has no line break: the file was cut short";
  return {};
}

LanguageColumns LoadCSVLoader::GetLanguages(const std::vector<std::string>& cells, bool skipFirst) {
  LanguageColumns columns;
  for (size_t i = skipFirst ? 1 : 0; i < cells.size(); ++i) {
    SystemLanguage language = Localization::StringToLanguage(cells[i]);
    if (language == SystemLanguage::Unknown) continue;
    bool named = std::any_of(columns.begin(), columns.end(), [language](auto& c) { return c.first == language; });
    if (named) continue;  // a language named twice reads its first column
    // The index counts skipped cells too, because rows are read by the same positions. If "Note"
    // names no language, the header Keys,Note,English gives English column 2.
    columns.emplace_back(language, static_cast<int>(i));
  }
  return columns;
}

std::pair<LocalizationDictPtr, LanguageListPtr> LoadCSVLoader::ParseCSV(std::string_view text) {
  // A byte-order mark is not part of the text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  auto dict = std::make_shared<LocalizationDictionary>();
  LanguageColumns columns;
  bool header = true;
  size_t start = 0;
  while (start <= text.size()) {
    // Lines are cut before quotes are looked at, so a quoted cell cannot contain a line feed.
    size_t feed = text.find('\n', start);
    std::string_view line = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
    start = feed == std::string_view::npos ? text.size() + 1 : feed + 1;
    if (header) {
      header = false;
      // Trimming also takes off the "\r" of a CRLF ending, which would otherwise stick to the last
      // language name and keep it from matching.
      columns = GetLanguages(SplitCells(TrimSpace(line)), true);
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> cells = SplitCells(TrimSpace(line));
    LocalizationEntry entry;
    if (BuildEntry(columns, cells, entry)) Store(*dict, cells[0], std::move(entry));
  }
  // An empty text still gives a table and a list, both empty; null is left to mean that there was
  // no source.
  return {dict, ListOf(columns)};
}

std::pair<LocalizationDictPtr, LanguageListPtr> LoadCSVLoader::ParseOverride(const LocRCDataSerDic& dictionary) {
  const std::string* headerName = nullptr;
  const std::string* headerValue = nullptr;
  // The names form the outer loop, so their order decides and not the order of the members: "Keys"
  // wins over a "key" that comes earlier.
  for (const char* name : {"Keys", "keys", "KEYS", "KEY", "key", "Key"}) {
    for (auto& [key, value] : dictionary) {
      if (key == name) {
        headerName = &key;
        headerValue = &value;
        break;
      }
    }
    if (headerName) break;
  }
  // Nulls tell the caller that there is no override, unlike an override whose rows are all
  // skipped, which gives an empty table.
  if (!headerName || headerValue->empty()) return {nullptr, nullptr};
  LanguageColumns columns = GetLanguages(SplitCells(TrimSpace(*headerValue)), false);
  auto dict = std::make_shared<LocalizationDictionary>();
  for (auto& [key, value] : dictionary) {
    // The address test leaves out the chosen header, and the value test a second header spelling
    // with the same list. A second one with a different list is read as a row.
    if (&key == headerName || key.empty() || value.empty() || value == *headerValue) continue;
    LocalizationEntry entry;
    // The member's name is the key, so the cells hold texts alone and the first language reads
    // position 0.
    if (BuildEntry(columns, SplitCells(TrimSpace(value)), entry)) Store(*dict, key, std::move(entry));
  }
  return {dict, ListOf(columns)};
}

void LoadCSVLoader::CalculateDictAndLanguages(const std::optional<std::string>& text,
                                              const LocalizationTableCallback& callback) {
  if (!callback) return;
  if (!text) {
    callback(nullptr, nullptr);
    return;
  }
  auto [dict, languages] = ParseCSV(*text);
  callback(dict, languages);
}

void LoadCSVLoader::CalculateDictAndLanguages(const LocRCDataSerDic* dictionary,
                                              const LocalizationTableCallback& callback) {
  if (!callback) return;
  if (!dictionary) {
    callback(nullptr, nullptr);
    return;
  }
  auto [dict, languages] = ParseOverride(*dictionary);
  callback(dict, languages);
}

// Works on a copy, so the sources stay unchanged. Entries are taken whole: a key present in the
// first table gains no languages from later ones.
LocalizationDictPtr LoadCSVLoader::MergeLocalizationDict(const LocalizationDictPtr& first,
                                                         const std::vector<LocalizationDictPtr>& others) {
  auto merged = first ? std::make_shared<LocalizationDictionary>(*first) : std::make_shared<LocalizationDictionary>();
  for (auto& other : others) {
    if (!other) continue;
    for (auto& [key, entry] : *other) merged->try_emplace(key, entry);
  }
  return merged;
}

// The list is a union, while entries are not combined, so a listed language may be missing from a
// single key's entry.
LanguageListPtr LoadCSVLoader::MergeAvalaibleLanguage(const LanguageListPtr& first,
                                                      const std::vector<LanguageListPtr>& others) {
  auto merged = first ? std::make_shared<LanguageList>(*first) : std::make_shared<LanguageList>();
  for (auto& other : others) {
    if (!other) continue;
    for (SystemLanguage language : *other)
      if (std::find(merged->begin(), merged->end(), language) == merged->end()) merged->push_back(language);
  }
  return merged;
}

eng::RoutineHandle LoadCSVLoader::LoadCSV(std::string templateName, std::string childName,
                                          LocalizationTableCallback callback) {
  return StartCoroutine(LoadCSVRoutine(std::move(templateName), std::move(childName), std::move(callback)));
}

eng::RoutineHandle LoadCSVLoader::LoadPrefs(std::string name,
                                            std::function<void(std::shared_ptr<LocalizationPrefs>)> callback) {
  return StartCoroutine(LoadPrefsRoutine(std::move(name), std::move(callback)));
}

// The parameters are taken by value because the routine outlives the call that starts it;
// references could dangle after the first co_await.
eng::Routine LoadCSVLoader::LoadCSVRoutine(std::string templateName, std::string childName,
                                           LocalizationTableCallback callback) {
  auto templateRequest = eng::Resources::LoadTextAsync(templateName);
  co_await templateRequest;
  auto childRequest = eng::Resources::LoadTextAsync(childName);
  co_await childRequest;
  std::optional<std::string> templateText, childText;
  if (templateRequest->asset) templateText = *templateRequest->asset;
  if (childRequest->asset) childText = *childRequest->asset;
  auto [templateDict, templateLanguages] = templateText ? ParseCSV(*templateText) : std::pair<LocalizationDictPtr, LanguageListPtr>();
  auto [childDict, childLanguages] = childText ? ParseCSV(*childText) : std::pair<LocalizationDictPtr, LanguageListPtr>();
  if (!callback) co_return;
  // One table is enough to go on, since both merges accept a null source.
  if (!templateDict && !childDict) {
    callback(nullptr, nullptr);
    co_return;
  }
  // The child goes first, so its texts win over the template's for a shared key, and its keys and
  // languages lead the order.
  callback(MergeLocalizationDict(childDict, {templateDict}), MergeAvalaibleLanguage(childLanguages, {templateLanguages}));
}

eng::Routine LoadCSVLoader::LoadPrefsRoutine(std::string name,
                                             std::function<void(std::shared_ptr<LocalizationPrefs>)> callback) {
  auto request = eng::Resources::LoadAsync<LocalizationPrefs>(name);
  co_await request;
  if (callback) callback(request->asset);
}
