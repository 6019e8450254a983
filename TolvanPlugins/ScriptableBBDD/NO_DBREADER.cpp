#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "TolvanPlugins/AccentsDictionary/WordLetters.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/Quests/Quest.h"
#include "TolvanPlugins/Quests/QuestTable.h"
#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"

namespace {

struct State {
  std::shared_ptr<ScriptableBBDD> managerBBDD;  // BBDDManager.BBDD
  std::shared_ptr<ScriptableBBDD> readerBBDD;   // NO_DBREADER's own reference
  NO_DBREADER::LanguageSource language;
  NO_DBREADER::MinLengthSource minLength;
  std::shared_ptr<const TileSource> tiles;  // none: the map has no tiles
  NO_DBREADER::QuestSource quests;           // none: there are no quests
};

State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kReset = eng::OnReset([] { S() = State{}; });

// The WORDS text: split at "," when it has one, else at "|"; empty pieces are kept.
std::vector<std::string> SplitWords(const std::string& text) {
  char sep = text.find(',') != std::string::npos ? ',' : (text.find('|') != std::string::npos ? '|' : '\0');
  std::vector<std::string> out;
  if (sep == '\0') return out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

}  // namespace

std::shared_ptr<ScriptableBBDD> BBDDManager::BBDD() { return S().managerBBDD; }

void BBDDManager::Initialize(std::shared_ptr<ScriptableBBDD> bbdd) {
  if (bbdd) bbdd->Initialize();
  S().managerBBDD = bbdd;
  S().readerBBDD.reset();
  eng::Log::Info("BBDD INIT: Amount of Tables: " + std::to_string(bbdd ? bbdd->Tables.size() : 0));
}

std::shared_ptr<ScriptableBBDD> BBDDManager::LoadFromText(std::string_view text) {
  std::string error;
  std::shared_ptr<ScriptableBBDD> bbdd = BBDDFormat::Parse(text, &error);
  if (!bbdd) Trace::LogErrorAndConsole(std::string("BBDD: el asset ") + prefsPathFromResources + " no es una BBDD: " + error);
  return bbdd;
}

std::shared_ptr<ScriptableBBDD> BBDDManager::LoadFromResources() {
  std::optional<std::string> text = eng::Resources::LoadText(prefsPathFromResources);
  if (!text) {
    Trace::LogErrorAndConsole(std::string("BBDD: no se encuentra el asset ") + prefsPathFromResources);
    return nullptr;
  }
  return LoadFromText(*text);
}

namespace {

// How the text ends: whether it has its "@END" line and, when not, how its last table compares with the
// row count its header announced. A file cut while it was copied or downloaded ends inside a table.
std::string CutShort(std::string_view text) {
  int64_t announced = 0, rows = 0;
  bool inTable = false;
  std::string lastTable;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line == "@END") return {};
    if (line.substr(0, 7) == "@TABLE\t") {
      inTable = true;
      rows = 0;
      announced = 0;
      std::vector<std::string_view> fields;
      for (std::size_t at = 0;;) {
        std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos) break;
        at = tab + 1;
      }
      lastTable = fields.size() > 2 ? std::string(fields[2]) : std::string();
      if (fields.size() > 4) announced = std::atoll(std::string(fields[4]).c_str());
      continue;
    }
    if (inTable && line.front() != '@') ++rows;
  }
  if (inTable && rows < announced)
    return "it ends in the table " + lastTable + " after " + std::to_string(rows) + " of its " +
           std::to_string(announced) + " rows: the file was cut short";
  return {};
}

bool PlayableRow(const Dic_LevelWords_Tuple& row) {
  const std::vector<std::string> words = SplitWords(row.WORDS);
  return !words.empty() && !words.front().empty();
}

}  // namespace

std::string BBDDManager::Unplayable(std::string_view text) {
  std::string error;
  std::unique_ptr<ScriptableBBDD> bbdd = BBDDFormat::Parse(text, &error);
  if (!bbdd) return "it is not a level database (" + error + ")";
  if (std::string cut = CutShort(text); !cut.empty()) return cut;
  std::map<std::string, bool> dictionaries, levels;  // language -> the table is there / a level is playable
  for (const auto& table : bbdd->Tables) {
    if (table->Kind() == TableKind::Dictionary) {
      dictionaries[static_cast<const DicTable_BBDD&>(*table).Language] = true;
    } else if (table->Kind() == TableKind::LevelWords) {
      const auto& words = static_cast<const LevelWordsTable_BBDD&>(*table);
      bool& playable = levels[words.Language];
      playable = playable || std::any_of(words.listWords.begin(), words.listWords.end(), PlayableRow);
    }
  }
  for (const auto& [language, present] : dictionaries)
    if (!levels.count(language)) return "the language " + language + " has a dictionary but no level words";
  for (const auto& [language, playable] : levels) {
    if (!dictionaries.count(language)) return "the language " + language + " has level words but no dictionary";
    if (!playable) return "the language " + language + " has no level with a main word";
  }
  if (levels.empty()) return "it holds no level";
  return {};
}

void NO_DBREADER::SetLanguageSource(LanguageSource source) { S().language = std::move(source); }
void NO_DBREADER::SetHiddenWordMinLengthSource(MinLengthSource source) { S().minLength = std::move(source); }

std::string NO_DBREADER::Language() {
  if (S().language) return S().language();
  // The first short code of the selected language; "UNK" for a language without codes.
  std::vector<std::string> codes = Localization::LanguageShortCodes(Localization::SelectedLanguage());
  return codes.empty() ? std::string("UNK") : codes[0];
}

int NO_DBREADER::HiddenWordMinLength() { return S().minLength ? S().minLength() : 3; }

ScriptableBBDD* NO_DBREADER::Database() {
  if (!S().readerBBDD) S().readerBBDD = S().managerBBDD;
  return S().readerBBDD.get();
}

std::optional<LevelParameters> NO_DBREADER::ParametersFor(const LevelWordsTable_BBDD& table, int32_t puzzleID, int id,
                                                          const std::string& language) {
  const Dic_LevelWords_Tuple* row = table.FindRow(puzzleID);
  std::vector<std::string> words = SplitWords(row->WORDS);
  if (words.empty()) {
    Trace::LogErrorAndConsole("LevelParameters: Split went wrong");
    return std::nullopt;
  }
  words = GetOriginalWords(std::move(words), language);
  return LevelParameters(LevelParameters_Template(id, "Game", 0), PuzzleParameters(row->ID_LEVELPARAMETERS, std::move(words)));
}

std::optional<LevelParameters> NO_DBREADER::GetLevelParameters(int levelID) {
  std::string language = Language();
  ScriptableBBDD* db = Database();
  if (!db) {
    Trace::LogErrorAndConsole("No hay BBDD al intentar sacar Parametros de Nivel " + std::to_string(levelID));
    return std::nullopt;
  }
  if (!db->LevelWords_Table) {
    Trace::LogErrorAndConsole("No hay Tabla de BBDD al intentar sacar Parametros de Nivel " + std::to_string(levelID));
    return std::nullopt;
  }
  auto it = db->LevelWords_Table->find(language);
  if (it == db->LevelWords_Table->end() || !it->second) {
    Trace::LogErrorAndConsole("No existe la tabla de Idioma: " + language + " Al intentar de sacar Parametros");
    return std::nullopt;
  }
  int32_t puzzleID = ReorderDic::GetPuzzle_ID(levelID, language);
  if (!it->second->FindRow(puzzleID)) {
    Trace::LogWarningAndConsole("La Tabla: " + language + " de parametros no tiene el id " + std::to_string(puzzleID));
    return std::nullopt;
  }
  return ParametersFor(*it->second, puzzleID, levelID, language);
}

bool NO_DBREADER::KnowsPuzzle(int32_t puzzleID, const std::string& language) {
  ScriptableBBDD* db = Database();
  if (!db || !db->LevelWords_Table) return true;
  auto it = db->LevelWords_Table->find(language);
  if (it == db->LevelWords_Table->end() || !it->second) return true;
  return it->second->FindRow(puzzleID) != nullptr;
}

std::optional<LevelParameters> NO_DBREADER::GetPuzzleParameters(int PuzzleID) {
  std::string language = Language();
  ScriptableBBDD* db = Database();
  if (!db) {
    Trace::LogErrorAndConsole("No hay BBDD al intentar sacar Parametros de Puzzle " + std::to_string(PuzzleID));
    return std::nullopt;
  }
  if (!db->LevelWords_Table) {
    Trace::LogErrorAndConsole("No hay Tabla de BBDD al intentar sacar Parametros de Puzzle " + std::to_string(PuzzleID));
    return std::nullopt;
  }
  auto it = db->LevelWords_Table->find(language);
  if (it == db->LevelWords_Table->end() || !it->second) {
    Trace::LogErrorAndConsole("No existe la tabla de Idioma: " + language + " Al intentar de sacar Parametros de Puzzle");
    return std::nullopt;
  }
  if (!it->second->FindRow(PuzzleID)) {
    Trace::LogErrorAndConsole("La Tabla: " + language + " de parametros no tiene el id " + std::to_string(PuzzleID));
    return std::nullopt;
  }
  return ParametersFor(*it->second, PuzzleID, PuzzleID, language);
}

std::vector<std::string> NO_DBREADER::GetOriginalWords(std::vector<std::string> words, const std::string& language) {
  for (auto& w : words) w = GetOriginalWord(w, language);
  return words;
}

std::string NO_DBREADER::GetOriginalWord(const std::string& word, const std::string& language) {
  ScriptableBBDD* db = Database();
  if (!db) {
    Trace::LogErrorAndConsole("No hay BBDD al intentar sacar Buscar Palabra Original " + word);
    return word;
  }
  if (!db->Dictionaries_Table) {
    Trace::LogErrorAndConsole("No hay Tabla al intentar sacar Buscar Palabra Original " + word);
    return word;
  }
  auto it = db->Dictionaries_Table->find(language);
  if (it == db->Dictionaries_Table->end() || !it->second) {
    Trace::LogErrorAndConsole("Diccionario DICT_" + language + " No exite cuando buscamos Palabra Original " + word);
    return word;
  }
  const Dic_OrigWord_Tuple* row = it->second->FindFirst(word);
  return row ? row->WORD_ORIG : word;
}

bool NO_DBREADER::IsHidden(const std::string& word) {
  if (static_cast<long long>(wordletters::Utf16Length(word)) < HiddenWordMinLength()) return false;
  std::string language = Language();
  ScriptableBBDD* db = Database();
  if (!db) {
    Trace::LogErrorAndConsole("No hay BBDD al intentar buscar Hidden " + word);
    return false;
  }
  if (!db->Dictionaries_Table) {
    Trace::LogErrorAndConsole("No hay Tabla de DIC al intentar sacar Buscar Hidden: " + word);
    return false;
  }
  auto it = db->Dictionaries_Table->find(language);
  if (it == db->Dictionaries_Table->end() || !it->second) {
    Trace::LogErrorAndConsole("No existe la tabla de Idioma: DIC_" + language + " Al intentar de Buscar Hidden: " + word);
    return false;
  }
  return it->second->Contains(word);
}

int NO_DBREADER::GetMaxLevel() { return ReorderDic::GetMaxLevel(Language()); }

void NO_DBREADER::SetTileSource(std::shared_ptr<const TileSource> source) { S().tiles = std::move(source); }
std::optional<std::vector<int>> NO_DBREADER::GetLevelsAtTile(int tileID) {
  return S().tiles ? S().tiles->LevelsAtTile(tileID) : std::nullopt;
}
int NO_DBREADER::GetMaxTile() { return S().tiles ? std::max(0, S().tiles->MaxTile()) : 0; }
std::optional<std::vector<int>> NO_DBREADER::GetRelativeLevelAndTile(int) { return std::nullopt; }
std::optional<std::vector<int>> NO_DBREADER::GetQuestBetween(int, int) { return std::nullopt; }
// The quest queries read the source's quest table (TolvanPlugins/Quests/QuestTable.h); quests are one
// table for all languages.
void NO_DBREADER::SetQuestSource(QuestSource source) { S().quests = std::move(source); }
void NO_DBREADER::ServeDatabaseQuests() {
  SetQuestSource([]() -> const QuestTable_BBDD* {
    ScriptableBBDD* db = Database();
    return db ? db->Quests_Table : nullptr;
  });
}
namespace {
const QuestTable_BBDD* QuestRows() { return S().quests ? S().quests() : nullptr; }
const std::string kLevelsQuest = "LEVELSQUEST";
}  // namespace

std::shared_ptr<Quest> NO_DBREADER::GetQuestByID(int questID) { return QuestTable::GetQuestByID(QuestRows(), questID); }
std::shared_ptr<Quest> NO_DBREADER::GetNextLevelsQuest(int previousTile) {
  return QuestTable::GetNextLevelsQuest(QuestRows(), previousTile, kLevelsQuest);
}
std::optional<std::vector<std::shared_ptr<Quest>>> NO_DBREADER::GetAllLevelsQuest() {
  return QuestTable::GetAllLevelsQuest(QuestRows(), kLevelsQuest);
}
std::optional<std::vector<std::shared_ptr<Quest>>> NO_DBREADER::GetAllStartingNonLevelsMenuQuestList(
    const std::string& levelsQuestType) {
  return QuestTable::GetAllStartingNonLevelsMenuQuestList(QuestRows(), levelsQuestType);
}
std::optional<std::vector<std::shared_ptr<Quest>>> NO_DBREADER::GetNextNonLevelsMenuQuestList(
    const std::shared_ptr<Quest>& quest, const std::string& levelsQuestType) {
  if (!quest) return std::nullopt;
  return QuestTable::GetNextNonLevelsMenuQuestList(QuestRows(), *quest, levelsQuestType);
}
