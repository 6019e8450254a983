#pragma once
// Readers of the level database. BBDDManager holds the loaded asset; NO_DBREADER answers every query
// for the selected language; DBReader_Template / DBReader are the game's static facade over it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanPlugins/GameFlow/Models/LevelParameters.h"
#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"
#include "TolvanPlugins/ScriptableBBDD/TileSource.h"

class Quest;  // the quest service's record
class QuestTable_BBDD;

class BBDDManager {
 public:
  static constexpr const char* prefsPathFromResources = "BBDD/BBDD";

  static std::shared_ptr<ScriptableBBDD> BBDD();
  // Indexes the database, keeps it and logs its table count. A null database is kept as none.
  static void Initialize(std::shared_ptr<ScriptableBBDD> bbdd);

  // Reads and parses the asset "BBDD/BBDD" (resources/BBDD/BBDD.txt), or the text given; null, with an error logged, when the
  // asset is missing or is not a level database.
  static std::shared_ptr<ScriptableBBDD> LoadFromResources();
  static std::shared_ptr<ScriptableBBDD> LoadFromText(std::string_view text);

  // Why the asset's text cannot be played, or "" when it can: it is not a level database; it was cut
  // short (no "@END" line, and its last table holds fewer rows than its header announced); a language
  // of it lacks its dictionary or its level words, or has no level with a main word; or no language
  // has a level at all. Checked before the game starts, which cannot be played without levels.
  static std::string Unplayable(std::string_view text);
};

class NO_DBREADER {
 public:
  // The first short code of the selected language ("EN", "ES", "FR", "DE"; "UNK" for none). By default
  // it is asked of the localization module at every query; tests and tools may set their own.
  using LanguageSource = std::function<std::string()>;
  // The remote value HIDDEN_WORD_MIN_LENGTH.
  using MinLengthSource = std::function<int()>;
  static void SetLanguageSource(LanguageSource source);
  static void SetHiddenWordMinLengthSource(MinLengthSource source);
  static std::string Language();
  static int HiddenWordMinLength();

  static std::optional<LevelParameters> GetLevelParameters(int levelID);
  static std::optional<LevelParameters> GetPuzzleParameters(int PuzzleID);
  static std::vector<std::string> GetOriginalWords(std::vector<std::string> words, const std::string& language);
  static std::string GetOriginalWord(const std::string& word, const std::string& language);
  static bool IsHidden(const std::string& word);
  static int GetMaxLevel();
  // Whether the level words of the language have that puzzle; true when there is no database or no
  // table of the language to ask (nothing is known yet).
  static bool KnowsPuzzle(int32_t puzzleID, const std::string& language);

  // The tiles of the levels map, from the tile source (TileSource.h); without one there are no
  // tiles: GetMaxTile is 0 and GetLevelsAtTile answers nothing. Used alike by the map, the game flow
  // and the profile's tile queries.
  static void SetTileSource(std::shared_ptr<const TileSource> source);
  static std::optional<std::vector<int>> GetLevelsAtTile(int tileID);
  static int GetMaxTile();
  // Dormant queries: they answer nothing.
  static std::optional<std::vector<int>> GetRelativeLevelAndTile(int levelID);
  static std::optional<std::vector<int>> GetQuestBetween(int min, int max);
  // The quests, from the quest source; without one (the shipped game) every quest query answers
  // nothing, even when the asset holds a quest table, so the quest service runs with empty lists and
  // the quest buttons stay hidden. Tests and the gallery serve the database's own quest table
  // (ServeDatabaseQuests) or a table of their own. The reset registry clears the source.
  using QuestSource = std::function<const QuestTable_BBDD*()>;
  static void SetQuestSource(QuestSource source);
  static void ServeDatabaseQuests();
  static std::shared_ptr<Quest> GetQuestByID(int questID);
  static std::shared_ptr<Quest> GetNextLevelsQuest(int previousTile);
  static std::optional<std::vector<std::shared_ptr<Quest>>> GetAllLevelsQuest();
  static std::optional<std::vector<std::shared_ptr<Quest>>> GetAllStartingNonLevelsMenuQuestList(
      const std::string& levelsQuestType);
  static std::optional<std::vector<std::shared_ptr<Quest>>> GetNextNonLevelsMenuQuestList(
      const std::shared_ptr<Quest>& quest, const std::string& levelsQuestType);

  // The database the reader holds (taken from BBDDManager whenever its own is empty).
  static ScriptableBBDD* Database();

 private:
  static std::optional<LevelParameters> ParametersFor(const LevelWordsTable_BBDD& table, int32_t puzzleID, int id,
                                                      const std::string& language);
};

class DBReader_Template {
 public:
  virtual ~DBReader_Template() = default;
  virtual std::string Market_Quest() const = 0;

  static std::optional<LevelParameters> GetLevelParameters(int levelID) { return NO_DBREADER::GetLevelParameters(levelID); }
  static bool IsHidden(const std::string& word) { return NO_DBREADER::IsHidden(word); }
  static int GetMaxLevel() { return NO_DBREADER::GetMaxLevel(); }
  static std::optional<std::vector<int>> GetLevelsAtTile(int tileID) { return NO_DBREADER::GetLevelsAtTile(tileID); }
  static int GetMaxTile() { return NO_DBREADER::GetMaxTile(); }
  static std::optional<std::vector<int>> GetRelativeLevelAndTile(int levelID) {
    return NO_DBREADER::GetRelativeLevelAndTile(levelID);
  }
  static std::optional<std::vector<int>> GetQuestBetween(int min, int max) { return NO_DBREADER::GetQuestBetween(min, max); }
  static std::shared_ptr<Quest> GetQuestByID(int questID) { return NO_DBREADER::GetQuestByID(questID); }
  static std::shared_ptr<Quest> GetNextLevelsQuest(int previousTile) { return NO_DBREADER::GetNextLevelsQuest(previousTile); }
  static std::optional<std::vector<std::shared_ptr<Quest>>> GetAllLevelsQuest() { return NO_DBREADER::GetAllLevelsQuest(); }
  static std::optional<std::vector<std::shared_ptr<Quest>>> GetAllStartingNonLevelsMenuQuestList(
      const std::string& levelsQuestType) {
    return NO_DBREADER::GetAllStartingNonLevelsMenuQuestList(levelsQuestType);
  }
  static std::optional<std::vector<std::shared_ptr<Quest>>> GetNextNonLevelsMenuQuestList(
      const std::shared_ptr<Quest>& quest, const std::string& levelsQuestType) {
    return NO_DBREADER::GetNextNonLevelsMenuQuestList(quest, levelsQuestType);
  }

 protected:
  std::string languagePSufix;
};

class DBReader : public DBReader_Template {
 public:
  std::string Market_Quest() const override { return "SHOP"; }
};
