// The word board built from a session: columns, square slots and the scale that keeps it inside its
// panel, the slots' look by letter state, routing a found word to its slots, and a resumed level.
#include "engine/core/record.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "tests/game/level_board_fixture.h"

namespace boardtest {
namespace {

std::vector<std::string> Words(int count) {
  const std::vector<std::string> all = {"blasting", "sting", "bling", "slang", "tails", "bait", "last",
                                        "sing",     "snag",  "tang",  "glib",  "stab",  "nail"};
  return {all.begin(), all.begin() + count};
}

struct ColumnCase {
  const char* name;
  int words;
  size_t column1, column2;
  bool blankRow;
};

class BoardColumns : public LevelBoard, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(BoardColumns, SplitTheWordsBelowTheMainWord) {
  const auto& c = GetParam();
  Build(Words(c.words));
  auto* board = parts.board;
  EXPECT_EQ(board->UIWordsInUse.size(), static_cast<size_t>(c.words));
  EXPECT_EQ(board->UIWordsInUse.front(), board->MainWord);
  EXPECT_EQ(board->column1WordInUse.size(), c.column1);
  EXPECT_EQ(board->column2WordInUse.size(), c.column2);
  EXPECT_EQ(board->Column2GO->activeSelf(), c.column2 > 0);
  EXPECT_EQ(board->emptyWord->activeSelf(), c.blankRow);
  if (c.blankRow) {
    EXPECT_EQ(board->emptyWord->transform()->GetSiblingIndex(), board->Column2GO->transform()->childCount() - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(WordCounts, BoardColumns,
                         ::testing::Values(ColumnCase{"FourWordsOneColumn", 4, 3, 0, false},
                                           ColumnCase{"FiveWordsTwoAndTwo", 5, 2, 2, false},
                                           ColumnCase{"SixWordsThreeAndTwoWithABlankRow", 6, 3, 2, true},
                                           ColumnCase{"ThirteenWordsSixAndSix", 13, 6, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelBoard, EverySlotIsASquareOfOneSizeAndTheBoardFitsItsPanel) {
  Build(Words(13));
  auto* board = parts.board;
  const float side = board->rectTransformsLetters.at(1)->rect().height;
  for (auto* slot : board->rectTransformsLetters) {
    EXPECT_FLOAT_EQ(slot->rect().width, side);
    EXPECT_FLOAT_EQ(slot->rect().height, side);
  }
  EXPECT_LE(UIWordsPanelController::CurrentScale, 1.0f);
  // Every slot lies inside the board's panel.
  eng::Vec3 panel[4];
  static_cast<eng::RectTransform*>(board->transform())->GetWorldCorners(panel);
  for (auto* slot : board->rectTransformsLetters) {
    eng::Vec3 c[4];
    slot->GetWorldCorners(c);
    EXPECT_GE(c[0].x, panel[0].x - 0.5f);
    EXPECT_LE(c[2].x, panel[2].x + 0.5f);
    EXPECT_GE(c[0].y, panel[0].y - 0.5f);
    EXPECT_LE(c[2].y, panel[2].y + 0.5f);
  }
}

TEST_F(LevelBoard, TheScaleFollowsTheNarrowerOfWidthAndHeight) {
  Build(Words(13));
  auto* board = parts.board;
  auto* panel = static_cast<eng::RectTransform*>(board->transform());
  const float sum = [&] {
    float s = 0;
    for (auto* row : board->PoolColumn1) s += static_cast<eng::RectTransform*>(row->transform())->rect().height + 25;
    return s;
  }();
  const float first = board->rectTransformsLetters[0]->rect().height;
  const float byHeight = std::min(panel->rect().height / (sum + first + 5), 1.0f);
  const float byWidth = panel->rect().width / board->secondColumn->rect().width;
  EXPECT_FLOAT_EQ(UIWordsPanelController::CurrentScale, std::min(byWidth, byHeight));
  EXPECT_FLOAT_EQ(board->secondColumn->localScale().x, UIWordsPanelController::CurrentScale);
}

// A screen of another shape refits the board without rebuilding it.
TEST_F(LevelBoard, AScreenChangeRescalesWithoutRebuilding) {
  Build(Words(9));
  auto* row = parts.board->UIWordsInUse.back();
  const float before = UIWordsPanelController::CurrentScale;
  eng::Screen::SetSize(1440, 1920);  // wider: the canvas gets wider, the board has more room
  Step(2);
  EXPECT_EQ(parts.board->UIWordsInUse.back(), row);
  EXPECT_NE(UIWordsPanelController::CurrentScale, before);
}

struct SlotCase {
  const char* name;
  LetterState state;
  bool letterShown;
  bool foundColours;
  bool coinShown;
};

class SlotLook : public LevelBoard, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotLook, DrawsTheLetterState) {
  Build({"straße", "sat"});
  UILetter* slot = Slot(0, 4);
  ASSERT_EQ(parts.board->MainWord->myLetters.size(), 6u) << "one slot per letter, ß included";
  slot->MyData._State = GetParam().state;
  slot->UpdateLetter("", 0);
  Seconds(0.5);
  EXPECT_EQ(!Shown(slot).empty(), GetParam().letterShown);
  if (GetParam().letterShown) {
    EXPECT_EQ(Shown(slot), "ß");
  }
  EXPECT_EQ(slot->myImage->color(), GetParam().foundColours ? LevelSceneHooks::Tile() : LevelSceneHooks::EmptyCell());
  EXPECT_EQ(slot->CoinObj->activeSelf(), GetParam().coinShown);
}

INSTANTIATE_TEST_SUITE_P(States, SlotLook,
                         ::testing::Values(SlotCase{"Hidden", LetterState::Hidden, false, false, false},
                                           SlotCase{"HintedRevealsItsLetter", LetterState::Hinted, true, false, false},
                                           SlotCase{"Found", LetterState::Found, true, true, false},
                                           SlotCase{"Coin", LetterState::Coin, false, false, true},
                                           SlotCase{"Chest", LetterState::Chest, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelBoard, AFoundWordRedrawsOnlyWhenItsTilesLand) {
  Build({"blasting", "sting", "bling", "slang", "tails", "bait"});
  int sting = -1;
  for (const auto& w : session->Words())
    if (w._originalWord == "sting") sting = w._wordID;
  session->CheckWord("sting", nullptr);
  UILetter* first = Slot(sting, 0);
  EXPECT_EQ(first->MyData._State, LetterState::Found) << "the slot's copy follows the session";
  EXPECT_TRUE(Shown(first).empty()) << "but it is drawn when its tile lands";
  Seconds(1.5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(Slot(sting, i)), std::string(1, "STING"[i]));
}

TEST_F(LevelBoard, ACorrectWordIsRoutedToItsRowAndAnUnknownOneToNone) {
  Build(Words(6));
  std::vector<GEvent_Controller_UILetterController_WordCorrect> routed;
  GEvent_Controller_UILetterController_WordCorrect::RegisterListener(
      {this, [&](GEvent_Controller_UILetterController_WordCorrect& e) { routed.push_back(e); }});
  auto fire = [&](const WordData& word) {
    GEvent_Controller_PreviewController_WordCorrect e;
    e.session = session.get();
    e.wordIndex = word._wordID;
    e.correctWord = word;
    e.FireEvent();
  };
  const auto& words = session->Words();
  fire(words[1]);  // column 1
  fire(words[5]);  // column 2
  WordData stranger = words[1];
  stranger._wordID = 4;  // same text, another id
  fire(stranger);
  ASSERT_EQ(routed.size(), 2u);
  EXPECT_FALSE(routed[0].ReverseAnimation);
  EXPECT_TRUE(routed[1].ReverseAnimation);
  EXPECT_EQ(routed[1].TargetsTransform.size(), eng::utf8::Letters(words[5]._originalWord).size());
  EXPECT_EQ(routed[1].TargetsTransform[0], Slot(5, 0)->rectTransform());
}

// The session's saved form carries every letter's state, so a resumed level shows what was found
// and hinted.
TEST_F(LevelBoard, AResumedLevelShowsItsFoundAndHintedLetters) {
  auto played = MakeSession({"blasting", "sting", "bling"});
  played->CheckWord("bling", nullptr);
  auto& hinted = played->WordsMutable()[1]._Letters[0];
  hinted = hinted.SetHinted();
  const std::string saved = eng::ToJson(*played);

  auto resumed = std::make_shared<LevelSession>(false);
  ASSERT_TRUE(eng::FromJson(saved, *resumed));
  ASSERT_EQ(resumed->Words(), played->Words());
  session = resumed;
  root = eng::ui::CreateUIObject("Level");
  root->AddComponent<eng::Canvas>();
  parts = game::BuildLevelBoard(root->transform());
  Step();
  parts.board->Initialize(resumed.get());
  Seconds(0.6);
  EXPECT_EQ(Shown(Slot(2, 0)), "B");
  EXPECT_EQ(Shown(Slot(2, 4)), "G");
  EXPECT_EQ(Slot(2, 0)->myImage->color(), LevelSceneHooks::Tile());
  EXPECT_EQ(Slot(1, 0)->MyData._State, LetterState::Hinted);
  EXPECT_TRUE(Shown(Slot(1, 1)).empty());
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

struct ShapeCase {
  const char* name;
  int width, height;
};

class ScreenShapes : public LevelBoard, public ::testing::WithParamInterface<ShapeCase> {
 protected:
  ScreenShapes() : LevelBoard(GetParam().width, GetParam().height) {}
};

// The wheel of 8 letters and a board of 13 words keep inside windows of several shapes.
TEST_P(ScreenShapes, KeepTheWheelAndTheBoardOnScreen) {
  Build({"blasting", "sting", "bling", "slang", "tails", "bait", "last", "sing", "snag", "tang", "glib", "stab",
           "nail"});
  auto inside = [&](eng::RectTransform* r, const char* what) {
    eng::Vec3 c[4];
    r->GetWorldCorners(c);
    EXPECT_GE(c[0].x, -0.5f) << what;
    EXPECT_GE(c[0].y, -0.5f) << what;
    EXPECT_LE(c[2].x, GetParam().width + 0.5f) << what;
    EXPECT_LE(c[2].y, GetParam().height + 0.5f) << what;
  };
  for (auto* slot : parts.board->rectTransformsLetters) inside(slot, "slot");
  for (auto* tile : parts.wheel->usedLetters) inside(tile->rectTransform(), "tile");
  // The board stays above the wheel.
  eng::Vec3 wheel[4], slot[4];
  static_cast<eng::RectTransform*>(parts.wheel->transform())->GetWorldCorners(wheel);
  parts.board->rectTransformsLetters.back()->GetWorldCorners(slot);
  EXPECT_GT(slot[0].y, wheel[2].y);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenShapes,
                         ::testing::Values(ShapeCase{"Portrait9x16", 1080, 1920}, ShapeCase{"Narrow9x20", 1080, 2400},
                                           ShapeCase{"Wider3x4", 1440, 1920}, ShapeCase{"SmallWindow", 405, 720},
                                           ShapeCase{"Landscape16x9", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardtest
