#pragma once
// Which level is played and with which words: the level id, the scene that plays it, its tile, and the
// words to find (its own list, or the puzzle of the level database). LevelProfile is one entry of the
// profile's level history.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/datetime.h"

class LevelParameters_Template {
 public:
  int ID = 0;
  std::string SceneName = "Game";
  int ParentLevel = 0;

  LevelParameters_Template() = default;
  LevelParameters_Template(const LevelParameters_Template& p) = default;
  LevelParameters_Template& operator=(const LevelParameters_Template& p) = default;
  LevelParameters_Template(int id, std::string sceneName, int tile)
      : ID(id), SceneName(std::move(sceneName)), ParentLevel(tile) {}
  virtual ~LevelParameters_Template() = default;

  template <class V>
  void Fields(V& v) {
    v("ID", ID);
    v("SceneName", SceneName);
    v("ParentLevel", ParentLevel);
  }
};

class PuzzleParameters {
 public:
  int PuzzleID = 0;
  std::vector<std::string> WordsToFind;

  PuzzleParameters() = default;
  PuzzleParameters(int puzzleID, std::vector<std::string> words) : PuzzleID(puzzleID), WordsToFind(std::move(words)) {}

  template <class V>
  void Fields(V& v) {
    v("PuzzleID", PuzzleID);
    v("WordsToFind", WordsToFind);
  }
};

class LevelParameters : public LevelParameters_Template {
 public:
  std::vector<std::string> _wordsToFind;
  // The puzzle of the level database; null in a default or copied object. Copies of the object copy
  // the puzzle too, never share it.
  std::shared_ptr<PuzzleParameters> _puzzleParams;

  LevelParameters() = default;
  LevelParameters(const LevelParameters_Template& p, PuzzleParameters puzzle)
      : LevelParameters_Template(p.ID, p.SceneName, p.ParentLevel),
        _puzzleParams(std::make_shared<PuzzleParameters>(std::move(puzzle))) {}
  // A C++ copy is a full copy (puzzle included). The copying constructor of the game's data model,
  // used when a session or a history entry keeps the parameters, is CopyOf: it keeps the effective
  // words in the own list and no puzzle.
  LevelParameters(const LevelParameters& p)
      : LevelParameters_Template(p), _wordsToFind(p._wordsToFind),
        _puzzleParams(p._puzzleParams ? std::make_shared<PuzzleParameters>(*p._puzzleParams) : nullptr) {}
  LevelParameters(LevelParameters&& p) noexcept = default;
  LevelParameters& operator=(LevelParameters&& p) noexcept = default;
  LevelParameters& operator=(const LevelParameters& p) {
    if (this != &p) *this = LevelParameters(p);
    return *this;
  }
  static LevelParameters CopyOf(const LevelParameters& p) {
    LevelParameters c(p.ID, p.SceneName, p.ParentLevel);
    c._wordsToFind = p.WordsToFind();
    return c;
  }
  LevelParameters(int id, std::string sceneName, int tile)
      : LevelParameters_Template(id, std::move(sceneName), tile) {}

  // The puzzle's words when there is a puzzle with words, else the own list; the first is the main
  // word. (A stored copy read back carries an empty puzzle: its own list is what counts then.)
  const std::vector<std::string>& WordsToFind() const {
    return _puzzleParams && !_puzzleParams->WordsToFind.empty() ? _puzzleParams->WordsToFind : _wordsToFind;
  }
  const PuzzleParameters* GetPuzzleParameters() const { return _puzzleParams.get(); }

  template <class V>
  void Fields(V& v) {
    LevelParameters_Template::Fields(v);
    v("_wordsToFind", _wordsToFind);
    v("_puzzleParams", _puzzleParams);
  }
};

// One entry of the level history.
class LevelProfile_Template {
 public:
  float Beated = 0;
  bool LevelAborted = false;
  LevelParameters Parameters;
  int Level = 0;
  int Tile = 0;
  int64_t _sessionStarted_binary = 0;
  int64_t _sessionFinished_binary = 0;

  // Not stored: rebuilt from the two binary fields after loading, encoded into them before saving.
  eng::DateTime LevelStarted;
  eng::DateTime LevelFinished;

  LevelProfile_Template() : LevelStarted(eng::DateTime::Now()), LevelFinished(LevelStarted) {}
  LevelProfile_Template(float beated, const LevelParameters& parameters, int level, int tile)
      : Beated(beated), Parameters(LevelParameters::CopyOf(parameters)), Level(level), Tile(tile),
        LevelStarted(eng::DateTime::Now()), LevelFinished(LevelStarted) {}
  // Every field copied; the parameters as CopyOf copies them.
  LevelProfile_Template(const LevelProfile_Template& o)
      : Beated(o.Beated), LevelAborted(o.LevelAborted), Parameters(LevelParameters::CopyOf(o.Parameters)),
        Level(o.Level), Tile(o.Tile), _sessionStarted_binary(o._sessionStarted_binary),
        _sessionFinished_binary(o._sessionFinished_binary), LevelStarted(o.LevelStarted), LevelFinished(o.LevelFinished) {}
  LevelProfile_Template& operator=(const LevelProfile_Template& o) = default;
  virtual ~LevelProfile_Template() = default;

  void OnBeforeSerialize() {
    _sessionStarted_binary = LevelStarted.ToBinary();
    _sessionFinished_binary = LevelFinished.ToBinary();
  }
  void OnAfterDeserialize() {
    LevelStarted = eng::DateTime::FromBinary(_sessionStarted_binary);
    LevelFinished = eng::DateTime::FromBinary(_sessionFinished_binary);
  }

  template <class V>
  void Fields(V& v) {
    v("Beated", Beated);
    v("LevelAborted", LevelAborted);
    v("Parameters", Parameters);
    v("Level", Level);
    v("Tile", Tile);
    v("_sessionStarted_binary", _sessionStarted_binary);
    v("_sessionFinished_binary", _sessionFinished_binary);
  }
};

class LevelProfile : public LevelProfile_Template {
 public:
  using LevelProfile_Template::LevelProfile_Template;
  LevelProfile() = default;
  LevelProfile(const LevelProfile& o) = default;
  LevelProfile& operator=(const LevelProfile& o) = default;
};
