// The level in play: word building, judging, hints, bees, and the replay of a saved session.
#include <gtest/gtest.h>

#include <algorithm>

#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "gameflow_fixture.h"

namespace {

using gftest::FlowWorld;
using gftest::World;

// Collects the judgement events of the session.
struct Judgements {
  struct Entry {
    std::string kind;  // correct, hidden, wrong
    std::string word;
    bool repeated = false;
    bool attached = false;
    int delay = 0, maxDelay = 0;
    std::string description;
  };
  std::vector<Entry> entries;
  std::vector<GEvent_Data_HintGiven> hints;
  int bees = 0;
  Judgements() {
    GEvent_Data_WordIsCorrect::RegisterListener({this, [this](GEvent_Data_WordIsCorrect& e) {
                                                   entries.push_back({"correct", e.correctWord._originalWord, false, true,
                                                                      e.Rocket_Delay, e.Max_Rocket_Delay, e.Description});
                                                 }});
    GEvent_Data_WordIsHidden::RegisterListener({this, [this](GEvent_Data_WordIsHidden& e) {
                                                  entries.push_back({"hidden", e.word, e.isRepeated, false, 0, 0, e.Description});
                                                }});
    GEVent_Data_WordIsWrong::RegisterListener({this, [this](GEVent_Data_WordIsWrong& e) {
                                                 entries.push_back({"wrong", e.wrongWord, e.isRepeated, e.WordData.has_value(),
                                                                    0, 0, e.Description});
                                               }});
    GEvent_Data_HintGiven::RegisterListener({this, [this](GEvent_Data_HintGiven& e) { hints.push_back(e); }});
    GEvent_Data_BeesTaken::RegisterListener({this, [this](GEvent_Data_BeesTaken& e) {
                                               bees += static_cast<int>(e.WordsImplicated.size());
                                             }});
  }
};

LevelParameters Params(int id, std::vector<std::string> words) {
  LevelParameters p(id, "Game", 0);
  p._wordsToFind = std::move(words);
  return p;
}

class Session : public World {
 protected:
  LevelSession Started(std::vector<std::string> words) {
    LevelSession s(false);
    s.StartSession(Params(1, std::move(words)), 1, 0, false);
    return s;
  }
  std::vector<std::string> Stored(const LevelSession& s) {
    std::vector<std::string> out;
    for (auto& w : s.Words()) out.push_back(w._originalWord);
    return out;
  }
  Profile profile{47};
};

TEST_F(Session, WordListKeepsTheMainWordFirstThenTheTwelveShortestInDataOrder) {
  std::vector<std::string> entries = {"abcdefgh", "xxxxx", "bb", "cc", "dddd", "eee", "ff", "ggg",
                                      "hhhhhh", "ii", "jjj", "kkkk", "ll", "mmm", "nnnnnnn"};
  LevelSession s = Started(entries);
  EXPECT_EQ(Stored(s), (std::vector<std::string>{"abcdefgh", "bb", "cc", "ff", "ii", "ll", "eee", "ggg", "jjj", "mmm",
                                                 "dddd", "kkkk", "xxxxx"}));
  for (size_t i = 0; i < s.Words().size(); ++i) {
    EXPECT_EQ(s.Words()[i]._wordID, static_cast<int>(i));
    for (size_t j = 0; j < s.Words()[i]._Letters.size(); ++j) {
      EXPECT_EQ(s.Words()[i]._Letters[j].letterID, IntVector(static_cast<int>(i), static_cast<int>(j)));
    }
  }
  EXPECT_EQ(s.MainWord, "abcdefgh");
  EXPECT_EQ(eng::utf8::Length(s.MainWord_Shuffled), 8u);
}

TEST_F(Session, SubmittedWordsAreJudgedCorrectRepeatedHiddenOrWrong) {
  LevelSession s = Started({"café", "tea", "eat"});
  Judgements j;
  s.CheckWord("cafe", &profile);  // the wheel offers the plain letter
  s.CheckWord("tea", &profile);
  s.CheckWord("tea", &profile);
  s.CheckWord("ate", &profile);   // in the dictionary, not on the board
  s.CheckWord("ate", &profile);
  s.CheckWord("xyz", &profile);
  s.CheckWord("at", &profile);    // shorter than the hidden-word minimum
  ASSERT_EQ(j.entries.size(), 7u);
  EXPECT_EQ(j.entries[0].kind, "correct");
  EXPECT_EQ(j.entries[0].description, "GameData: Word café is Correct");
  EXPECT_EQ(j.entries[1].kind, "correct");
  EXPECT_EQ(j.entries[2].kind, "wrong");
  EXPECT_TRUE(j.entries[2].repeated);
  EXPECT_TRUE(j.entries[2].attached);
  EXPECT_EQ(j.entries[3].kind, "hidden");
  EXPECT_FALSE(j.entries[3].repeated);
  EXPECT_EQ(j.entries[4].kind, "hidden");
  EXPECT_TRUE(j.entries[4].repeated);
  EXPECT_EQ(j.entries[5].kind, "wrong");
  EXPECT_FALSE(j.entries[5].attached);
  EXPECT_EQ(j.entries[5].description, "GameData: Word xyz is Wrong");
  EXPECT_EQ(j.entries[6].kind, "wrong");
  EXPECT_EQ(profile.Hidden(), std::vector<std::string>{"ate"});
  EXPECT_EQ(s.WordsRemaining(), 1);
  EXPECT_FALSE(s.IsGameEnded());
  s.CheckWord("eat", &profile);
  EXPECT_TRUE(s.IsGameEnded());
}

TEST_F(Session, DuringTheSwipeTutorialOnlyItsWordCounts) {
  LevelSession s = Started({"seat", "tea", "eat"});
  LevelSession::ActiveTutorial = [] { return std::optional<std::string>("SwipeTutorial"); };
  LevelSession::SwipeTutorialWord = [] { return std::string("tea"); };
  Judgements j;
  s.CheckWord("eat", &profile);
  s.CheckWord("ate", &profile);
  s.CheckWord("tea", &profile);
  ASSERT_EQ(j.entries.size(), 3u);
  EXPECT_EQ(j.entries[0].kind, "wrong");
  EXPECT_FALSE(j.entries[0].repeated);
  EXPECT_TRUE(j.entries[0].attached);
  EXPECT_EQ(j.entries[1].kind, "wrong");
  EXPECT_FALSE(j.entries[1].attached);
  EXPECT_EQ(j.entries[2].kind, "correct");
  EXPECT_TRUE(profile.Hidden().empty());
}

TEST_F(Session, HintsNeverOfferLettersFromTheEleventhOn) {
  LevelSession s = Started({"abcdefghijkl"});
  for (int i = 0; i < 20; ++i) s.GiveHint("Hint");
  const auto& letters = s.Words()[0]._Letters;
  for (size_t p = 0; p < letters.size(); ++p)
    EXPECT_EQ(letters[p]._State, p < 10 ? LetterState::Hinted : LetterState::Hidden) << p;
  EXPECT_FALSE(s.IsGameEnded());
  EXPECT_TRUE(s.GiveHiddenLetter(5).empty());
}

TEST_F(Session, ARocketWithTwoCandidatesHintsTwoAndCompletesTheWord) {
  LevelSession s = Started({"ab"});
  Judgements j;
  s.GiveHint("Rocket");
  ASSERT_EQ(j.hints.size(), 2u);
  EXPECT_EQ(j.hints[0].index, 0);
  EXPECT_EQ(j.hints[1].index, 1);
  EXPECT_FALSE(j.hints[0].LaunchAnalytics);
  EXPECT_TRUE(j.hints[1].LaunchAnalytics);
  // The second hint completed the word: it is found with the hint's index values.
  ASSERT_EQ(j.entries.size(), 1u);
  EXPECT_EQ(j.entries[0].kind, "correct");
  EXPECT_EQ(j.entries[0].delay, 1);
  EXPECT_EQ(j.entries[0].maxDelay, 1);
  EXPECT_TRUE(s.IsGameEnded());
}

TEST_F(Session, OtherHintTypesAndABullseyeWithoutALetterChangeNothing) {
  LevelSession s = Started({"tea"});
  Judgements j;
  s.GiveHint("Magic");
  s.GiveHint("Bullseye");
  EXPECT_TRUE(j.hints.empty());
  s.GiveHint("Bullseye", s.Words()[0]._Letters[2]);
  ASSERT_EQ(j.hints.size(), 1u);
  EXPECT_EQ(s.Words()[0]._Letters[2]._State, LetterState::Hinted);
  EXPECT_EQ(j.hints[0].index, -1);
}

TEST_F(Session, BeesSkipWordsWithCoinsOrHintsPastTheFirstLetter) {
  LevelSession s = Started({"seat", "tea", "eat", "sea"});
  Judgements j;
  EXPECT_EQ(s.StartingBees(0), 0);
  EXPECT_EQ(j.bees, 0);
  // "tea": a coin at position 2; "eat": a hint at position 0 only.
  auto& words = s.WordsMutable();
  words[1]._Letters[2]._State = LetterState::Coin;
  words[2]._Letters[0]._State = LetterState::Hinted;
  s.CheckWord("sea", &profile);
  EXPECT_EQ(s.AmountOfWordsAceptingBees(), 2);  // seat and eat
  EXPECT_EQ(s.StartingBees(5), 2);
  EXPECT_EQ(j.bees, 2);
  EXPECT_TRUE(s.StartBeesLaunched);
  for (int w : {0, 2}) {
    EXPECT_EQ(s.Words()[w]._Letters[0]._State, LetterState::Hinted);
    EXPECT_EQ(s.Words()[w]._Letters[1]._State, LetterState::Coin);
  }
  EXPECT_EQ(s.Words()[1]._Letters[0]._State, LetterState::Hidden);
  EXPECT_EQ(s.StartingBees(5), 0);
}

TEST_F(Session, ASessionWithoutWordsIsEndedWithNoneRemaining) {
  LevelSession s(false);
  EXPECT_EQ(s.WordsRemaining(), -1);
  EXPECT_TRUE(s.IsGameEnded());
  EXPECT_EQ(s.ResolveBeated(), 0.0f);
  EXPECT_FALSE(s.FindDataWord("tea").has_value());
}

TEST_F(Session, ASavedSessionReplaysWithItsLettersParametersAndTimes) {
  LevelSession s(true);
  s.StartSession(1, 1, 0, false);
  ASSERT_FALSE(s.Words().empty());
  s.CheckWord("tea", &profile);
  s.GiveHint("Bullseye", s.Words().back()._Letters[0]);
  s.SetCoinsGained(7);
  s.Save();
  ASSERT_TRUE(Exists("SessionFile.dat"));

  LevelSession fresh(true);
  LevelSession loaded = fresh.Load();
  EXPECT_TRUE(loaded.FirstSave);
  EXPECT_FALSE(loaded.NewSession);
  EXPECT_EQ(loaded.Parameters().ID, 1);
  EXPECT_EQ(loaded.Parameters().WordsToFind(), s.Parameters().WordsToFind());
  EXPECT_EQ(loaded.Words(), s.Words());
  EXPECT_EQ(loaded.CoinsGained(), 7);
  EXPECT_EQ(loaded.LevelStarted.ToBinary(), s.LevelStarted.ToBinary());
  EXPECT_EQ(loaded.MainWord, "seat");
  ASSERT_TRUE(loaded.FindDataWord("tea"));
  EXPECT_TRUE(loaded.FindDataWord("tea")->IsCompleted());
}

TEST_F(Session, ChangeNotificationsFireOnlyOnChange) {
  LevelSession s(false);
  std::vector<int> seen;
  s.OnCoinsGainedChanged.Add([&](int v) { seen.push_back(v); });
  s.SetCoinsGained(0);
  s.SetCoinsGained(5);
  s.SetCoinsGained(5);
  EXPECT_EQ(seen, std::vector<int>{5});
}

// A level row of the database whose word list has empty pieces (two commas in a row, a comma at an
// end, a blank): those pieces are left out, so the level can be finished and bees never pick them.
TEST_F(Session, EmptyPiecesOfALevelsWordListAreLeftOut) {
  struct Case {
    const char* name;
    const char* words;
  };
  for (const Case& c : {Case{"two commas in a row", "seat,,tea,eat"}, Case{"leading comma", ",seat,tea,eat"},
                        Case{"trailing comma", "seat,tea,eat,"}, Case{"blank piece", "seat, ,tea,eat"},
                        Case{"only separators", ",,"}}) {
    std::string database = gftest::kDatabase;
    database.replace(database.find("11\tseat,tea,eat,sea,set"), std::string("11\tseat,tea,eat,sea,set").size(),
                     std::string("11\t") + c.words);
    BBDDManager::Initialize(BBDDManager::LoadFromText(database));
    LevelSession s(false);
    s.StartSession(1, 1, 0, false);
    const bool playable = std::string(c.words) != ",,";
    const std::vector<std::string> expected =
        playable ? std::vector<std::string>{"seat", "tea", "eat"} : std::vector<std::string>{};
    EXPECT_EQ(Stored(s), expected) << c.name;
    EXPECT_EQ(s.MainWord, playable ? "seat" : "") << c.name;
    for (size_t i = 0; i < s.Words().size(); ++i) EXPECT_EQ(s.Words()[i]._wordID, static_cast<int>(i)) << c.name;
    EXPECT_EQ(s.AmountOfWordsAceptingBees(), static_cast<int>(expected.size())) << c.name;
    for (const auto& w : expected) s.CheckWord(w, nullptr);
    EXPECT_TRUE(s.IsGameEnded()) << c.name;
    EXPECT_EQ(s.WordsRemaining(), 0) << c.name;
  }
}

TEST_F(Session, ASavedEmptyWordIsLeftOutWhenTheSessionLoads) {
  LevelSession s(true);
  s.StartSession(Params(1, {"seat", "tea", "eat"}), 1, 0, false);
  WordData empty;
  empty.Initialize("", 1);
  s.WordsMutable().insert(s.WordsMutable().begin() + 1, empty);  // as an earlier build saved it
  s.Save();
  LevelSession loaded = LevelSession(true).Load();
  EXPECT_EQ(Stored(loaded), (std::vector<std::string>{"seat", "tea", "eat"}));
  for (size_t i = 0; i < loaded.Words().size(); ++i) {
    EXPECT_EQ(loaded.Words()[i]._wordID, static_cast<int>(i));
    for (const auto& letter : loaded.Words()[i]._Letters) EXPECT_EQ(letter.letterID.X, static_cast<int>(i));
  }
}

class SessionWithFlow : public FlowWorld {};

TEST_F(SessionWithFlow, LevelZeroPlaysADrawnLevelRecordedAsZero) {
  StartFlow();
  LevelSession s(false);
  s.StartSession(0, 0, 0, false);
  EXPECT_EQ(s.Parameters().ID, 0);
  EXPECT_FALSE(s.Words().empty());
}

TEST_F(SessionWithFlow, AMissingLevelIsReplacedByANearbyOneUnderTheRequestedId) {
  order = "11,12,13,14,15,99";  // level 6 names a puzzle that does not exist
  StartFlow();
  LevelSession s(false);
  s.StartSession(6, 6, 0, false);
  EXPECT_EQ(s.Parameters().ID, 6);
  EXPECT_FALSE(s.Words().empty());
}

}  // namespace
