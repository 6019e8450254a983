#include "TolvanPlugins/GameFlow/Models/LevelSession.h"

#include <algorithm>
#include <exception>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/Extensions.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/utf8.h"

std::function<std::optional<std::string>()> LevelSession::ActiveTutorial;
std::function<std::string()> LevelSession::SwipeTutorialWord;
std::function<int(int, int)> LevelSession::InitialHints;

namespace {
const bool kReset = eng::OnReset([] {
  LevelSession::ActiveTutorial = nullptr;
  LevelSession::SwipeTutorialWord = nullptr;
  LevelSession::InitialHints = nullptr;
});

const std::vector<WordData>& EmptyWords() {
  static const std::vector<WordData> empty;
  return empty;
}

std::optional<std::string> TutorialRunning() {
  return LevelSession::ActiveTutorial ? LevelSession::ActiveTutorial() : std::nullopt;
}
}  // namespace

// ---- LevelSession_Template ----

void LevelSession_Template::OnBeforeSerialize() {
  _sessionStarted_binary = LevelStarted.ToBinary();
  _sessionFinished_binary = LevelFinished.ToBinary();
}

void LevelSession_Template::OnAfterDeserialize() {
  LevelStarted = eng::DateTime::FromBinary(_sessionStarted_binary);
  LevelFinished = eng::DateTime::FromBinary(_sessionFinished_binary);
}

bool LevelSession_Template::Save() {
  OnBeforeSerialize();
  return Data::Save();
}

LevelSession LevelSession_Template::Load() {
  LevelSession loaded = Data::Load();
  loaded.OnAfterDeserialize();
  loaded.DropEmptyWords();
  return loaded;
}

void LevelSession_Template::SetParameters(const LevelParameters& parameters) {
  _Parameters = LevelParameters::CopyOf(parameters);
}

bool LevelSession_Template::SetParameters(int levelID) {
  auto p = NO_DBREADER::GetLevelParameters(levelID);
  if (!p) {
    _Parameters = LevelParameters();
    return false;
  }
  _Parameters = std::move(*p);
  return true;
}

void LevelSession_Template::FireOnStartSession() {
  if (GameFlow_Template::isInstanceNull()) return;
  if (auto* gf = GameFlow_Template::i()) gf->FireOnStartSession();
}

bool LevelSession_Template::PlayerWon() const {
  return ResolveBeated() >= GameFlow_Template::GB().LevelWonThreshold;
}

// ---- LevelSession ----

LevelSession::LevelSession(bool saveable, int levelID) : LevelSession_Template(saveable) {
  SetParameters(levelID);
}

LevelSession::LevelSession(bool saveable, bool newSession, bool finished, int levelID, int level, int tile, int coins,
                           int power)
    : LevelSession(saveable, newSession, finished, levelID, eng::DateTime::Now(), level, tile, coins, power) {}

LevelSession::LevelSession(bool saveable, bool newSession, bool finished, int levelID, eng::DateTime started, int level,
                           int tile, int coins, int power)
    : LevelSession_Template(saveable) {
  NewSession = newSession;
  FinishedSession = finished;
  SetParameters(levelID);
  _level = level;
  _tile = tile;
  _coinsGained = coins;
  _powerGained = power;
  LevelStarted = started;
}

LevelSession LevelSession::CopyOf(const LevelSession& s) {
  LevelSession c(s.Saveable);
  c.FirstSave = s.FirstSave;
  c.NewSession = s.NewSession;
  c.FinishedSession = s.FinishedSession;
  c._Parameters = LevelParameters::CopyOf(s._Parameters);
  c._coinsGained = s._coinsGained;
  c._powerGained = s._powerGained;
  c.LevelStarted = s.LevelStarted;
  c.LevelFinished = s.LevelFinished;
  c._level = s._level;
  c._tile = s._tile;
  c._playerCannotWin = s._playerCannotWin;
  c.ExpGained = s.ExpGained;
  c.LevelCounted = s.LevelCounted;
  c.EndPaidThisRun = s.EndPaidThisRun;
  return c;
}

const std::vector<WordData>& LevelSession::Words() const { return _Words ? *_Words : EmptyWords(); }

std::vector<WordData>& LevelSession::WordsMutable() {
  if (!_Words) _Words = std::make_shared<std::vector<WordData>>();
  return *_Words;
}

void LevelSession::StartSession(int levelID, int level, int tile, bool lastLevel) {
  Trace::Log(std::string("GF: StartSession! LastLevel==") + (lastLevel ? "True" : "False"));
  LevelStarted = eng::DateTime::Now();
  NewSession = false;
  int id = levelID;
  bool substituted = false;
  Profile* profile = Profile::instance();
  if (levelID == 0 && profile) id = profile->Endgame_GetListedRandomLevelID();
  bool found = SetParameters(id);
  for (int tries = 0; !found && tries < 299; ++tries) {
    if (!profile) break;
    int substitute = profile->Endgame_GetListedRandomLevelID_Nearby(levelID, 15, 5);
    substituted = true;
    found = SetParameters(substitute);
    if (found) id = substitute;
  }
  // A replay is recorded as level 0; its level number is the level drawn, which the header shows.
  if (levelID == 0 && level == 0 && found) level = id;
  if (!found) {
    Trace::LogError("LevelSession: Failed while lookinf for PuzzleID for level: LevelID => " + std::to_string(levelID));
  }
  if (substituted || levelID == 0) _Parameters.ID = levelID;
  BeginWithParameters(level, tile, lastLevel);
}

// The common end of both ways to start: place the level, announce it, and build its board.
void LevelSession::BeginWithParameters(int level, int tile, bool lastLevel) {
  SetLevel(level);
  SetTile(tile);
  LastLevelOnTile = lastLevel;
  FireOnStartSession();
  const std::vector<std::string> words = PlayableEntries();
  MainWord = words.empty() ? std::string() : AccentsDictionary::GetWordWithoutAccents(words.front());
  MainWord_Shuffled = Extensions::Shuffle(MainWord);
  StartBeesLaunched = false;
  BuildWords(words);
  int initial = InitialHints ? InitialHints(_Parameters.ID, static_cast<int>(Words().size())) : 0;
  ApplyBees(initial);
}

void LevelSession::StartSession(const LevelParameters& parameters, int level, int tile, bool lastLevel) {
  Trace::Log(std::string("GF: StartSession! LastLevel==") + (lastLevel ? "True" : "False"));
  LevelStarted = eng::DateTime::Now();
  NewSession = false;
  SetParameters(parameters);
  BeginWithParameters(level, tile, lastLevel);
}

std::vector<std::string> LevelSession::PlayableEntries() const {
  std::vector<std::string> out;
  const auto& entries = _Parameters.WordsToFind();
  for (const auto& entry : entries)
    if (entry.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(entry);
  if (out.size() != entries.size())
    eng::Log::Warning("LevelSession: level " + std::to_string(_Parameters.ID) + " lists " +
                      std::to_string(entries.size() - out.size()) + " empty word(s); they are left out");
  return out;
}

void LevelSession::DropEmptyWords() {
  if (!_Words) return;
  auto& words = *_Words;
  if (std::none_of(words.begin(), words.end(), [](const WordData& w) { return w._Letters.empty(); })) return;
  std::erase_if(words, [](const WordData& w) { return w._Letters.empty(); });
  for (size_t i = 0; i < words.size(); ++i) {
    words[i]._wordID = static_cast<int32_t>(i);
    for (auto& letter : words[i]._Letters) letter.letterID.X = static_cast<int32_t>(i);
  }
}

void LevelSession::BuildWords(const std::vector<std::string>& entries) {
  auto words = std::make_shared<std::vector<WordData>>();
  if (!entries.empty()) {
    std::vector<std::string> others(entries.begin() + 1, entries.end());
    std::stable_sort(others.begin(), others.end(), [](const std::string& a, const std::string& b) {
      return eng::utf8::Length(a) < eng::utf8::Length(b);
    });
    others.insert(others.begin(), entries.front());
    for (size_t i = 0; i < others.size() && static_cast<int>(i) < MAX_WORDS; ++i) {
      WordData w;
      w.Initialize(others[i], static_cast<int32_t>(i));
      words->push_back(std::move(w));
    }
  }
  _Words = std::move(words);
}

std::optional<WordData> LevelSession::FindDataWord(const std::string& word) const {
  const std::string folded = AccentsDictionary::GetWordWithoutAccents(word);
  for (const auto& w : Words())
    if (AccentsDictionary::GetWordWithoutAccents(w._originalWord) == folded) return w;
  return std::nullopt;
}

bool LevelSession::IsGameEnded() const {
  return std::all_of(Words().begin(), Words().end(), [](const WordData& w) { return w.IsCompleted(); });
}

int LevelSession::WordsRemaining() const {
  if (!_Words) return -1;
  return static_cast<int>(std::count_if(Words().begin(), Words().end(), [](const WordData& w) { return !w.IsCompleted(); }));
}

std::vector<LetterData> LevelSession::SelectAllHiddenLetters() const {
  std::vector<LetterData> out;
  for (const auto& w : Words())
    for (const auto& l : w._Letters)
      if (l._State == LetterState::Hidden || l._State == LetterState::Coin) out.push_back(l);
  return out;
}

namespace {
void FireWrong(LevelSession* s, const std::string& word, bool repeated, std::optional<WordData> attached) {
  GEVent_Data_WordIsWrong e;
  e.session = s;
  e.wrongWord = word;
  e.isRepeated = repeated;
  e.WordData = std::move(attached);
  e.Description = "GameData: Word " + word + " is Wrong";
  e.FireEvent();
}
}  // namespace

void LevelSession::CheckWord(const std::string& word, Profile* profile, int delayIndex, int maxRocketDelay) {
  std::optional<WordData> found = FindDataWord(word);
  const std::optional<std::string> tutorial = TutorialRunning();
  auto markFound = [&](WordData w) {
    w.SetAllWordFound();
    auto& words = WordsMutable();
    if (w._wordID >= 0 && static_cast<size_t>(w._wordID) < words.size()) words[static_cast<size_t>(w._wordID)] = w;
    const bool ended = IsGameEnded();
    GEvent_Data_WordIsCorrect e;
    e.session = this;
    e.wordIndex = w._wordID;
    e.correctWord = w;
    e.isLastWord = ended;
    e.Rocket_Delay = delayIndex;
    e.Max_Rocket_Delay = maxRocketDelay;
    e.Description = "GameData: Word " + w._originalWord + " is Correct";
    e.FireEvent();
  };
  if (found && tutorial && *tutorial == SwipeTutorialAlias) {
    const std::string expected = SwipeTutorialWord ? SwipeTutorialWord() : std::string();
    if (found->_originalWord == expected) {
      markFound(*found);
    } else {
      FireWrong(this, word, false, found);
    }
    return;
  }
  if (found && !found->IsCompleted()) {
    markFound(*found);
    return;
  }
  if (found) {
    FireWrong(this, word, true, found);
    return;
  }
  if (!tutorial && NO_DBREADER::IsHidden(word)) {
    if (!hiddenWordsReclaimed) hiddenWordsReclaimed = std::make_shared<std::vector<std::string>>();
    bool repeated = std::find(hiddenWordsReclaimed->begin(), hiddenWordsReclaimed->end(), word) != hiddenWordsReclaimed->end();
    if (!repeated && profile) repeated = profile->AddHiddenSet(word) == AddHiddenResult::NotAdded_Repeated;
    GEvent_Data_WordIsHidden e;
    e.session = this;
    e.word = word;
    e.isRepeated = repeated;
    e.UserEvent = true;
    e.Description = "Data: Word is Hidden, launching Add To hidden set operation";
    e.FireEvent();
    return;
  }
  FireWrong(this, word, false, std::nullopt);
}

std::vector<LetterData> LevelSession::GiveHiddenLetter(int amount) {
  std::vector<LetterData> candidates;
  for (size_t p = 0; p < 10; ++p) {
    std::vector<LetterData> atPosition;
    for (const auto& w : Words())
      if (p < w._Letters.size() &&
          (w._Letters[p]._State == LetterState::Hidden || w._Letters[p]._State == LetterState::Coin))
        atPosition.push_back(w._Letters[p]);
    Extensions::Shuffle(atPosition);
    candidates.insert(candidates.end(), atPosition.begin(), atPosition.end());
  }
  if (amount < 0) amount = 0;
  if (candidates.size() > static_cast<size_t>(amount)) candidates.resize(static_cast<size_t>(amount));
  return candidates;
}

void LevelSession::HintLetter(const LetterData& letter, const std::string& hintType, int index, int maxIndex,
                              bool analytics) {
  auto& words = WordsMutable();
  const int x = letter.letterID.X, y = letter.letterID.Y;
  if (x < 0 || static_cast<size_t>(x) >= words.size()) return;
  WordData word = words[static_cast<size_t>(x)];
  if (y < 0 || static_cast<size_t>(y) >= word._Letters.size()) return;
  LetterData hinted = word._Letters[static_cast<size_t>(y)].SetHinted();
  word._Letters[static_cast<size_t>(y)] = hinted;
  words[static_cast<size_t>(x)] = word;
  GEvent_Data_HintGiven e;
  e.session = this;
  e.word = word;
  e.letter = hinted;
  e.HintType = hintType;
  e.index = index;
  e.LaunchAnalytics = analytics;
  e.UserEvent = true;
  e.Description = "Data: Hint is Given";
  e.FireEvent();
  const bool allHinted = std::all_of(word._Letters.begin(), word._Letters.end(),
                                     [](const LetterData& l) { return l._State == LetterState::Hinted; });
  if (allHinted) CheckWord(word._originalWord, Profile::instance(), index, maxIndex);
}

void LevelSession::GiveHint(const std::string& hintType, std::optional<LetterData> letter) {
  if (hintType == "Hint") {
    auto c = GiveHiddenLetter(1);
    if (!c.empty()) HintLetter(c[0], hintType, -1, -1, true);
  } else if (hintType == "Rocket") {
    auto c = GiveHiddenLetter(3);
    const int n = static_cast<int>(c.size());
    for (int i = 0; i < n; ++i) HintLetter(c[static_cast<size_t>(i)], hintType, i, n - 1, i == n - 1);
  } else if (hintType == "Bullseye") {
    if (letter) HintLetter(*letter, hintType, -1, -1, true);
  }
}

std::vector<int> LevelSession::WordsAcceptingBees() const {
  std::vector<int> out;
  for (const auto& w : Words()) {
    if (w.IsCompleted()) continue;
    bool blocked = false;
    for (size_t p = 1; p < w._Letters.size(); ++p)
      if (w._Letters[p]._State == LetterState::Coin || w._Letters[p]._State == LetterState::Hinted) blocked = true;
    if (!blocked) out.push_back(w._wordID);
  }
  return out;
}

std::vector<WordData> LevelSession::ApplyBees(int amount) {
  std::vector<WordData> result;
  try {
    std::vector<int> accepting = WordsAcceptingBees();
    const int n = std::min(static_cast<int>(accepting.size()), std::max(amount, 0));
    if (n <= 0) return result;
    Extensions::Shuffle(accepting);
    auto& words = WordsMutable();
    for (int i = 0; i < n; ++i) {
      auto& word = words[static_cast<size_t>(accepting[static_cast<size_t>(i)])];
      for (size_t p = 0; p < word._Letters.size(); ++p)
        word._Letters[p] = p == 0 ? word._Letters[p].SetHinted() : word._Letters[p].SetCoin();
      result.push_back(word);
    }
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("LevelSession: bees not applied: ") + e.what());
    result.clear();
  }
  return result;
}

int LevelSession::StartingBees(int amount) {
  StartBeesLaunched = true;
  auto taken = ApplyBees(amount);
  const int n = static_cast<int>(taken.size());
  if (n > 0) {
    GEvent_Data_BeesTaken e;
    e.WordsImplicated = std::move(taken);
    e.Description = "Data: Bees Taken on " + std::to_string(n) + " words";
    e.FireEvent();
  }
  return n;
}

int LevelSession::AmountOfWordsAceptingBees() const { return static_cast<int>(WordsAcceptingBees().size()); }

LevelProfile LevelProfileFromSession(const LevelSession& s) {
  LevelProfile entry(s.PlayerCannotWin() ? 0.0f : s.ResolveBeated(), s.Parameters(), s.Level(), s.Tile());
  entry.LevelAborted = !s.NewSession && !s.FinishedSession;
  entry.LevelStarted = s.LevelStarted;
  entry.LevelFinished = s.LevelFinished;
  entry.OnBeforeSerialize();
  return entry;
}
