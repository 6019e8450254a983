// Board letters and words: equality, text forms, and the status events of state changes.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/engine.h"

namespace {

class BoardLetters : public ::testing::Test {
 protected:
  BoardLetters() {
    GEvent_Data_OnLetterStatusChanged::RegisterListener({this, [this](GEvent_Data_OnLetterStatusChanged& e) {
                                                           seen.push_back(e);
                                                           if (watched) statesDuringEvent.push_back((*watched)[e.data.letterID.Y]._State);
                                                         }});
  }
  eng::Engine engine;
  std::vector<GEvent_Data_OnLetterStatusChanged> seen;
  std::vector<LetterData>* watched = nullptr;
  std::vector<LetterState> statesDuringEvent;
};

TEST_F(BoardLetters, LettersCompareByIdAndValueNotState) {
  LetterData a("é", {0, 2}, LetterState::Hidden), b("é", {0, 2}, LetterState::Found), c("é", {0, 3});
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_EQ(a.ToString(), "é((0,2))");
  WordData none;
  EXPECT_FALSE(none.IsCompleted());
  WordData w;
  w.Initialize("Straße", 4);
  EXPECT_EQ(w._Letters.size(), 6u);
  EXPECT_EQ(w._Letters[4]._Value, "ß");
  EXPECT_EQ(w._Letters[5].letterID, IntVector(4, 5));
  EXPECT_EQ(w.ToString(), "Straße");
}

TEST_F(BoardLetters, SettingTheStateItAlreadyHasStillAnnouncesIt) {
  LetterData l("a", {1, 0}, LetterState::Found);
  l = l.SetFound();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].lastState, LetterState::Found);
  EXPECT_EQ(seen[0].data._State, LetterState::Found);
  l = l.SetChest();
  EXPECT_EQ(seen[1].Description, "Data: Letter status Changed To Chest from Found");
}

TEST_F(BoardLetters, AWholeWordIsAnnouncedLetterByLetterBeforeEachIsStored) {
  WordData w;
  w.Initialize("seats", 2);
  watched = &w._Letters;
  w.SetAllWordFound();
  ASSERT_EQ(seen.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].data.letterID, IntVector(2, i));
    EXPECT_EQ(statesDuringEvent[i], LetterState::Hidden) << "a listener still reads the previous state";
  }
  EXPECT_TRUE(w.IsCompleted());
  w.SetAllWordHinted();
  EXPECT_EQ(w._Letters[0]._State, LetterState::Hinted);
}

}  // namespace
