#pragma once
// The level in play: which level and puzzle, the words to find with the state of every letter, and
// the flags the level scene keeps for the level. It holds the puzzle rules: how the word list is
// built, how a submitted word is judged (board word, repeat, hidden bonus word or wrong), how hints
// and bees change letters, and whether the level counts as beaten. Every judgement is announced on
// the event bus. Saved on its own in "SessionFile.dat" so an unfinished level can be resumed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/Data.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/GameFlow/Models/LevelParameters.h"
#include "TolvanPlugins/Plinkett/Models/LetterData.h"
#include "engine/core/datetime.h"
#include "engine/core/signal.h"

class Profile;
class LevelSession;

using IntChangedEventHandler = eng::Signal<int>;

class LevelSession_Template : public Data<LevelSession> {
 public:
  // ---- stored, in order (after the container's fields) ----
  bool NewSession = true;
  bool FinishedSession = false;
  LevelParameters _Parameters;
  bool LastLevelOnTile = false;
  bool _playerCannotWin = false;
  int32_t _coinsGained = 0;
  int32_t _powerGained = 0;
  int32_t _level = 0;
  int32_t _tile = 0;
  int64_t _sessionStarted_binary = 0;
  int64_t _sessionFinished_binary = 0;

  // ---- not stored ----
  eng::DateTime LevelStarted;   // device local time
  eng::DateTime LevelFinished;
  IntChangedEventHandler OnCoinsGainedChanged;
  IntChangedEventHandler OnPowerGainedChanged;
  IntChangedEventHandler OnLevelChanged;
  IntChangedEventHandler OnTileChanged;

  LevelSession_Template() : LevelStarted(eng::DateTime::Now()), LevelFinished(LevelStarted) {}
  explicit LevelSession_Template(bool saveable)
      : Data(saveable), LevelStarted(eng::DateTime::Now()), LevelFinished(LevelStarted) {}

  std::string SAVE_FILE() const override { return "SessionFile.dat"; }

  // Dates into their packed fields before a save, and back after a load.
  virtual void OnBeforeSerialize();
  virtual void OnAfterDeserialize();
  // Saves with the dates packed; loads with the dates rebuilt.
  bool Save();
  LevelSession Load();

  const LevelParameters& Parameters() const { return _Parameters; }
  LevelParameters& Parameters() { return _Parameters; }
  virtual void SetParameters(const LevelParameters& parameters);
  // The level database's parameters for the id; the session keeps none when there are none.
  virtual bool SetParameters(int levelID);

  virtual void StartSession(int levelID, int level, int tile, bool lastLevel) = 0;
  virtual void StartSession(const LevelParameters& parameters, int level, int tile, bool lastLevel) = 0;
  virtual void FireOnStartSession();
  virtual float ResolveBeated() const = 0;
  virtual bool PlayerWon() const;

  bool PlayerCannotWin() const { return _playerCannotWin; }
  void SetPlayerCannotWin(bool v) { _playerCannotWin = v; }
  int CoinsGained() const { return _coinsGained; }
  void SetCoinsGained(int v) { Change(_coinsGained, v, OnCoinsGainedChanged); }
  int PowerGained() const { return _powerGained; }
  void SetPowerGained(int v) { Change(_powerGained, v, OnPowerGainedChanged); }
  int Level() const { return _level; }
  void SetLevel(int v) { Change(_level, v, OnLevelChanged); }
  int Tile() const { return _tile; }
  void SetTile(int v) { Change(_tile, v, OnTileChanged); }
  // 0 when the player cannot win, else the resolved value.
  float Beated() const { return _playerCannotWin ? 0.0f : ResolveBeated(); }

  template <class V>
  void Fields(V& v) {
    Data::Fields(v);
    v("NewSession", NewSession);
    v("FinishedSession", FinishedSession);
    v("_Parameters", _Parameters);
    v("LastLevelOnTile", LastLevelOnTile);
    v("_playerCannotWin", _playerCannotWin);
    v("_coinsGained", _coinsGained);
    v("_powerGained", _powerGained);
    v("_level", _level);
    v("_tile", _tile);
    v("_sessionStarted_binary", _sessionStarted_binary);
    v("_sessionFinished_binary", _sessionFinished_binary);
  }

 private:
  static void Change(int32_t& field, int v, IntChangedEventHandler& handler) {
    if (field == v) return;
    field = v;
    handler.Invoke(v);
  }
};

class LevelSession : public LevelSession_Template {
 public:
  static constexpr int MAX_WORDS = 13;

  // ---- stored, in order ----
  int32_t HintsTaken = 0;
  std::string MainWord;
  std::string MainWord_Shuffled;
  bool IsGameSceneStarted = false;
  std::shared_ptr<std::vector<WordData>> _Words;  // null until started
  bool isChestRegister = false;
  bool hasChest = false;
  bool chestNotificationActive = false;
  std::shared_ptr<std::vector<std::string>> hiddenWordsReclaimed;
  bool StartBeesLaunched = false;
  bool RatePopUpOnThisLevel = false;
  std::vector<RewardData> ThisLevelStreak;
  bool StreakChecked = false;
  // What the level's end paid the profile besides the merge's coins: its experience, and one more
  // level in the profile's levelCounter. Kept with the finished session, so that a level whose end
  // was not saved in the profile (a stop, a save that failed) pays them when it is merged at the
  // next start.
  int32_t ExpGained = 0;
  bool LevelCounted = false;

  // Not stored: the level's end paid the profile in memory in this run (Profile::PayLevelEnd), so
  // the merge does not pay it again. A session read from its file never has it.
  bool EndPaidThisRun = false;

  // ---- what other subsystems answer (the level scene, the tutorials) ----
  // The alias of the tutorial that is running, if any.
  static std::function<std::optional<std::string>()> ActiveTutorial;
  // The word the swipe tutorial asks for.
  static std::function<std::string()> SwipeTutorialWord;
  // The level scene's initial hints for (level id, number of words); 0 without a level scene.
  static std::function<int(int levelID, int words)> InitialHints;
  static inline const std::string SwipeTutorialAlias = "SwipeTutorial";

  LevelSession() = default;
  explicit LevelSession(bool saveable) : LevelSession_Template(saveable) {}
  LevelSession(bool saveable, int levelID);
  LevelSession(bool saveable, bool newSession, bool finished, int levelID, int level, int tile, int coins, int power);
  LevelSession(bool saveable, bool newSession, bool finished, int levelID, eng::DateTime started, int level, int tile,
               int coins, int power);
  // The session's copying constructor: flags, parameters, gains (with what the end paid), times, level
  // and tile; no words.
  static LevelSession CopyOf(const LevelSession& s);

  std::string SAVE_FILE() const override { return "SessionFile.dat"; }

  void StartSession(int levelID, int level, int tile, bool lastLevel) override;
  void StartSession(const LevelParameters& parameters, int level, int tile, bool lastLevel) override;
  float ResolveBeated() const override { return NewSession ? 0.0f : 1.0f; }

  // The words (an absent list reads as empty).
  const std::vector<WordData>& Words() const;
  std::vector<WordData>& WordsMutable();

  // Judges a submitted word; the level scene passes -1, -1 for the delay indexes.
  void CheckWord(const std::string& word, Profile* profile, int delayIndex = -1, int maxRocketDelay = -1);
  // "Hint" one letter, "Rocket" up to three, "Bullseye" the given letter.
  void GiveHint(const std::string& hintType, std::optional<LetterData> letter = std::nullopt);
  std::vector<LetterData> GiveHiddenLetter(int amount);
  int StartingBees(int amount);
  int AmountOfWordsAceptingBees() const;
  bool IsGameEnded() const;
  int WordsRemaining() const;
  std::optional<WordData> FindDataWord(const std::string& word) const;
  std::vector<LetterData> SelectAllHiddenLetters() const;

  template <class V>
  void Fields(V& v) {
    LevelSession_Template::Fields(v);
    v("HintsTaken", HintsTaken);
    v("MainWord", MainWord);
    v("MainWord_Shuffled", MainWord_Shuffled);
    v("IsGameSceneStarted", IsGameSceneStarted);
    v("_Words", _Words);
    v("isChestRegister", isChestRegister);
    v("hasChest", hasChest);
    v("chestNotificationActive", chestNotificationActive);
    v("hiddenWordsReclaimed", hiddenWordsReclaimed);
    v("StartBeesLaunched", StartBeesLaunched);
    v("RatePopUpOnThisLevel", RatePopUpOnThisLevel);
    v("ThisLevelStreak", ThisLevelStreak);
    v("StreakChecked", StreakChecked);
    v("ExpGained", ExpGained);
    v("LevelCounted", LevelCounted);
  }

 private:
  void BeginWithParameters(int level, int tile, bool lastLevel);
  void BuildWords(const std::vector<std::string>& entries);
  // The level's entries that are words: an empty or blank entry (two separators in a row in the level
  // data) can never be found, so it would keep the level from ending.
  std::vector<std::string> PlayableEntries() const;
  friend class LevelSession_Template;
  // Leaves out words without letters (from a file saved before they were left out) and numbers the
  // rest again.
  void DropEmptyWords();
  void HintLetter(const LetterData& letter, const std::string& hintType, int index, int maxIndex, bool analytics);
  std::vector<int> WordsAcceptingBees() const;
  std::vector<WordData> ApplyBees(int amount);
};

// The history entry made from a session when the game flow stores it.
LevelProfile LevelProfileFromSession(const LevelSession& session);
