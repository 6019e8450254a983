// The bees' show on a real board: a bee along a row drops its coins from the right and lands on
// the first letter, a word found mid-flight cuts it short, and without the show the board still
// shows what the bees revealed.
#include <gtest/gtest.h>

#include <map>

#include "TolvanPlugins/Plinkett/UI/BeesUI/BeesParticleManager.h"
#include "game/level_helps.h"
#include "tests/game/level_board_fixture.h"

namespace {

class Bees : public boardtest::LevelBoard {
 protected:
  void BuildWithBees(std::vector<std::string> words, bool withShow = true) {
    Build(std::move(words));
    if (withShow) helps = game::BuildLevelHelps(root->transform(), root->transform());
    GEvent_Game_UpdateLetter::RegisterListener({this, [this](GEvent_Game_UpdateLetter& e) {
                                                  updates.push_back({e.ID.X * 100 + e.ID.Y, eng::Time::time()});
                                                }});
    GEvent_UI_BeeFired::RegisterListener({this, [this](GEvent_UI_BeeFired& e) { fired.push_back(e.WasFree); }});
  }
  void TearDown() override {
    GEvent_Game_UpdateLetter::UnregisterListener({this, nullptr});
    GEvent_UI_BeeFired::UnregisterListener({this, nullptr});
  }
  // The updates of one word, as letter positions in order.
  std::vector<int> Positions(int word) const {
    std::vector<int> out;
    for (auto& [id, t] : updates)
      if (id / 100 == word) out.push_back(id % 100);
    return out;
  }
  int BeeWord() const {
    for (auto& w : session->Words())
      if (w._Letters.size() > 1 && w._Letters[1]._State == LetterState::Coin) return w._wordID;
    return -1;
  }

  game::LevelHelpsParts helps;
  std::vector<std::pair<int, float>> updates;
  std::vector<bool> fired;
};

TEST_F(Bees, ABeeDropsCoinsFromTheRightAndLandsOnTheFirstLetter) {
  BuildWithBees({"SEAT", "TEA", "EAT"});
  session->WordsMutable()[1]._Letters[1]._State = LetterState::Hinted;  // only the main word takes the bee
  session->WordsMutable()[2]._Letters[1]._State = LetterState::Hinted;
  ASSERT_EQ(session->StartingBees(1), 1);
  Seconds(6);
  // Coins leave for letters 3, 2 and 1 as the bee passes from the right and land 0.45 s later; the
  // first letter redraws when the bee lands (before the last coin has landed).
  EXPECT_EQ(Positions(0), (std::vector<int>{3, 2, 0, 1}));
  EXPECT_EQ(fired, std::vector<bool>{false});
  for (auto* slot : parts.board->MainWord->myLetters) EXPECT_TRUE(slot->MyData._State != LetterState::Hidden);
}

TEST_F(Bees, FindingTheWordMidFlightLandsTheBeeAtOnce) {
  BuildWithBees({"SEAT", "TEA", "EAT"});
  ASSERT_EQ(session->StartingBees(1), 1);
  const int word = BeeWord();
  ASSERT_GE(word, 0);
  Seconds(2.3);  // the bee is on its way
  ASSERT_LT(Positions(word).size(), session->Words()[static_cast<size_t>(word)]._Letters.size());
  session->CheckWord(session->Words()[static_cast<size_t>(word)]._originalWord, nullptr, -1, -1);
  Step(2);
  const auto cut = Positions(word);
  EXPECT_NE(std::find(cut.begin(), cut.end(), 0), cut.end()) << "the bee lands at once";
  Seconds(0.5);  // the remaining coins left at the cut and have landed
  EXPECT_EQ(Positions(word).size(), session->Words()[static_cast<size_t>(word)]._Letters.size());
}

TEST_F(Bees, WithoutTheShowTheBoardRevealsTheBeesLettersAtOnce) {
  BuildWithBees({"SEAT", "TEA", "EAT"}, false);
  ASSERT_EQ(session->StartingBees(2), 2);
  int words = 0;
  for (auto& w : session->Words())
    if (!Positions(w._wordID).empty()) {
      ++words;
      EXPECT_EQ(Positions(w._wordID).size(), w._Letters.size());
    }
  EXPECT_EQ(words, 2);
}

}  // namespace
