// Letters flying from the preview to the board (one redraw per landing letter) or to the
// hidden-words button.
#include "engine/core/engine.h"
#include "tests/game/level_board_fixture.h"

namespace boardtest {
namespace {

class LetterFlights : public LevelBoard {
 protected:
  void SetUp() override {
    Build({"blasting", "sting", "bling", "slang", "tails", "bait"});
    GEvent_Game_UpdateLetter::RegisterListener({this, [this](GEvent_Game_UpdateLetter& e) {
                                                  landings.push_back({e.ID, eng::Time::time()});
                                                }});
  }
  int IdOf(const std::string& word) const {
    for (const auto& w : session->Words())
      if (w._originalWord == word) return w._wordID;
    return -1;
  }
  UIWord* RowOf(int id) const {
    for (auto* row : parts.board->UIWordsInUse)
      if (row->MyData._wordID == id) return row;
    return nullptr;
  }
  struct Landing {
    IntVector id;
    float time;
  };
  std::vector<Landing> landings;
};

TEST_F(LetterFlights, AFoundWordLandsLetterByLetterATenthApart) {
  const int id = IdOf("bait");
  ASSERT_FALSE(parts.board->column2WordInUse.empty());
  ASSERT_EQ(RowOf(id), parts.board->column1WordInUse.front()) << "the shortest word heads column 1";
  const float start = eng::Time::time();
  session->CheckWord("bait", nullptr);
  EXPECT_EQ(parts.flights->Flying(), 4);
  Step(2);
  EXPECT_TRUE(Shown(Slot(id, 0)).empty()) << "nothing is drawn before its tile lands";
  Seconds(1.5);
  ASSERT_EQ(landings.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(landings[i].id, IntVector(id, i)) << "left to right";
    if (i > 0) {
      EXPECT_NEAR(landings[i].time - landings[i - 1].time, 0.1f, 0.02f);
    }
    EXPECT_EQ(Shown(Slot(id, i)), std::string(1, "BAIT"[i]));
  }
  const float flight = game::LevelBoardSettings::Get().flightSeconds;
  EXPECT_NEAR(landings[0].time - start, 0.1f + flight, 0.04f) << "a tenth to fade in, then the flight";
  EXPECT_EQ(parts.flights->Flying(), 0) << "every tile back in the pool";
}

TEST_F(LetterFlights, AWordOfTheSecondColumnLandsRightToLeft) {
  const int id = parts.board->column2WordInUse.front()->MyData._wordID;
  const std::string word = parts.board->column2WordInUse.front()->MyData._originalWord;
  session->CheckWord(word, nullptr);
  Seconds(1.5);
  ASSERT_EQ(landings.size(), eng::utf8::Letters(word).size());
  EXPECT_EQ(landings.front().id, IntVector(id, static_cast<int>(landings.size()) - 1));
  EXPECT_EQ(landings.back().id, IntVector(id, 0));
}

TEST_F(LetterFlights, ARocketDelayHoldsTheTilesBack) {
  const int id = IdOf("sting");
  UIWord* row = RowOf(id);
  GEvent_Controller_UILetterController_WordCorrect e;
  e.wordIndex = id;
  e.correctWord = row->MyData;
  e.PreviewTransform = parts.preview->myRectTransform();
  for (auto* slot : row->myLetters) e.TargetsTransform.push_back(slot->rectTransform());
  e.Rocket_Delay = 2;
  const float start = eng::Time::time();
  e.FireEvent();
  Seconds(2);
  ASSERT_FALSE(landings.empty());
  const float flight = game::LevelBoardSettings::Get().flightSeconds;
  EXPECT_NEAR(landings.front().time - start, 0.6f + 0.1f + flight, 0.04f);
}

TEST_F(LetterFlights, AHiddenWordFliesSmallToTheButtonAndShakesItOnce) {
  auto* button = static_cast<eng::RectTransform*>(eng::ui::CreateUIObject("Hidden", root->transform())->transform());
  int shakes = 0;
  GEvent_Data_OnHiddenAdded::RegisterListener({this, [&](GEvent_Data_OnHiddenAdded& e) { shakes += e.playAnimationOnly; }});
  GEvent_Controller_UILetterController_WordHidden e;
  e.word = "añil";
  e.PreviewTransform = parts.preview->myRectTransform();
  e.TargetTransform = button;
  e.keys_AnimationTime = 0.2f;
  e.FireEvent();
  ASSERT_EQ(parts.flights->Flying(), 4) << "one tile per letter, ñ included";
  std::vector<std::string> letters;
  for (auto* key : parts.flights->particleKey_pool_Green) letters.push_back(key->myText->text());
  EXPECT_EQ(letters, (std::vector<std::string>{"A", "Ñ", "I", "L"}));
  Seconds(0.25);
  EXPECT_EQ(shakes, 1) << "0.2 s after the word, before the last tiles land";
  EXPECT_GT(parts.flights->Flying(), 0);
  Seconds(1);
  EXPECT_EQ(parts.flights->Flying(), 0);
  EXPECT_TRUE(landings.empty()) << "no board slot redraws for a hidden word";
}

}  // namespace
}  // namespace boardtest
