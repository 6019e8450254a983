// Press, slide and release on a real wheel: which letters are taken, in which order, with which
// events and sounds.
#include <cmath>

#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "tests/game/level_board_fixture.h"

namespace boardtest {
namespace {

using Strings = std::vector<std::string>;

class WheelSelection : public LevelBoard {
 protected:
  void SetUp() override { Build({"blasting", "sting", "bling", "slang"}); }
};

// A step of a pointer sequence: press on a tile, slide to a tile, a second finger on a tile, release.
// Tiles are named by their place on the ring (neighbours are one apart), events by the same places.
struct Move {
  enum Kind { Press, Slide, Finger, Release } kind;
  int tile = 0;
};

struct SequenceCase {
  const char* name;
  std::vector<Move> moves;
  Strings events;
};

class WheelSequences : public WheelSelection, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(WheelSequences, GiveTheExpectedWordAndEvents) {
  auto& ring = parts.wheel->usedLetters;
  for (const Move& m : GetParam().moves) {
    SingleLetter* tile = ring.at(static_cast<size_t>(m.tile));
    switch (m.kind) {
      case Move::Press: Press(At(tile)); break;
      case Move::Slide: SlideTo(At(tile)); break;
      case Move::Finger:
        eng::Input::FeedTouch(3, eng::TouchPhase::Began, At(tile));
        Step();
        eng::Input::FeedTouch(3, eng::TouchPhase::Ended, At(tile));
        Step();
        break;
      case Move::Release: Release(); break;
    }
  }
  // Letters back to ring places ("set:a" -> "set:2", "up:ab" -> "up:21").
  auto place = [&](const std::string& letter) {
    for (size_t i = 0; i < ring.size(); ++i)
      if (ring[i]->myChar == letter) return std::to_string(i);
    return std::string("?");
  };
  Strings events;
  for (const std::string& e : Events()) {
    if (e.rfind("set:", 0) == 0) {
      events.push_back("set:" + place(e.substr(4)));
    } else if (e.rfind("up:", 0) == 0) {
      std::string word = "up:";
      for (const std::string& l : eng::utf8::Letters(e.substr(3))) word += place(l);
      events.push_back(word);
    } else {
      events.push_back(e);
    }
  }
  EXPECT_EQ(events, GetParam().events);
  EXPECT_TRUE(SingleLetter::clickedLetters().empty());
  EXPECT_FALSE(SingleLetter::draggin);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, WheelSequences,
    ::testing::Values(
        SequenceCase{"PressSlideOverThreeRelease",
                     {{Move::Press, 0}, {Move::Slide, 1}, {Move::Slide, 2}, {Move::Slide, 3}, {Move::Release}},
                     {"set:0", "down", "set:1", "enter", "set:2", "enter", "set:3", "enter", "up:0123", "clear"}},
        SequenceCase{"SlidingBackOverTakenLettersTakesNothing",
                     {{Move::Press, 5}, {Move::Slide, 6}, {Move::Slide, 5}, {Move::Slide, 6}, {Move::Slide, 7},
                      {Move::Release}},
                     {"set:5", "down", "set:6", "enter", "set:7", "enter", "up:567", "clear"}},
        SequenceCase{"SecondFingerOnATakenTileFiresNothing",
                     {{Move::Press, 2}, {Move::Slide, 3}, {Move::Finger, 2}, {Move::Release}},
                     {"set:2", "down", "set:3", "enter", "up:23", "clear"}},
        SequenceCase{"PressAndReleaseOnOneTile", {{Move::Press, 4}, {Move::Release}}, {"set:4", "down", "up:4", "clear"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelSelection, EachTakenLetterPlaysItsPlaceInTheWordAndTheDragUpdatesEveryFrame) {
  auto& ring = parts.wheel->usedLetters;
  Press(At(ring[0]));
  SlideTo(At(ring[1]), 6);
  SlideTo(At(ring[2]), 6);
  const int updates = Updates();
  Release();
  EXPECT_EQ(sounds, (Strings{"SelectLetter_1", "SelectLetter_2", "SelectLetter_3"}));
  EXPECT_GE(updates, 11) << "one update per frame of the drag";
}

// The wheel is laid out clockwise from the top, so opposite letters are four places apart; a slide
// from one to the other crosses the centre, where every strip points at the letter taken first.
TEST_F(WheelSelection, ASlideAcrossTheCentreTakesOnlyTheLetterItEndsOn) {
  auto& ring = parts.wheel->usedLetters;
  ASSERT_EQ(ring.size(), 8u);
  SingleLetter* from = ring[0];
  SingleLetter* to = ring[4];
  Press(At(from));
  SlideTo(At(to), 24);
  Release();
  EXPECT_EQ(Events(), (Strings{"set:" + from->myChar, "down", "set:" + to->myChar, "enter",
                               "up:" + from->myChar + to->myChar, "clear"}));
}

TEST_F(WheelSelection, APressWhileTheWheelShufflesDoesNothing) {
  parts.wheel->ShuffleLetters();
  EXPECT_FALSE(SingleLetter::CanDrag);
  Press(At(Tile("b")));
  Release();
  EXPECT_TRUE(Events().empty());
  Seconds(1.5);
  EXPECT_TRUE(SingleLetter::CanDrag);
  Press(At(Tile("b")));
  Release();
  EXPECT_EQ(Events(), (Strings{"set:b", "down", "up:b", "clear"})) << "the wheel takes input again after the shuffle";
}

TEST_F(WheelSelection, APopUpOpeningMidDragCancelsItWithoutAWord) {
  bool popUp = false;
  LevelSceneHooks::IsAnyPopUpActive = [&] { return popUp; };
  auto& ring = parts.wheel->usedLetters;
  Press(At(ring[0]));
  SlideTo(At(ring[1]));
  EXPECT_TRUE(parts.line->shown());
  popUp = true;
  Step();
  EXPECT_EQ(Events(), (Strings{"set:" + ring[0]->myChar, "down", "set:" + ring[1]->myChar, "enter", "clear", "cancel"}))
      << "no up event: nothing is submitted";
  EXPECT_FALSE(parts.line->shown());
  EXPECT_FALSE(parts.preview->PreviewGO->activeSelf());
  popUp = false;
  Release();
  EXPECT_TRUE(Events().empty());
}

TEST_F(WheelSelection, AReleaseAfterTheWheelWasLockedEndsTheDragWithoutAWord) {
  auto& ring = parts.wheel->usedLetters;
  Press(At(ring[0]));
  SlideTo(At(ring[1]));
  SingleLetter::CanDrag = false;  // the level ended during the drag
  Release();
  EXPECT_EQ(Events(), (Strings{"set:" + ring[0]->myChar, "down", "set:" + ring[1]->myChar, "enter", "clear", "cancel"}));
  EXPECT_FALSE(SingleLetter::draggin);
  Step(3);
  EXPECT_EQ(Updates(), 0) << "no drag left running";
}

TEST_F(WheelSelection, AShuffleAfterTheLevelIsWonKeepsTheWheelLocked) {
  for (auto& word : session->WordsMutable()) word.SetAllWordFound();
  ASSERT_TRUE(session->IsGameEnded());
  parts.wheel->ShuffleLetters();
  Seconds(1.5);
  EXPECT_FALSE(SingleLetter::CanDrag);
}

TEST_F(WheelSelection, ANewLevelOnTheSameWheelShowsOnlyItsLetters) {
  auto next = MakeSession({"now", "own", "won"});
  GEvent_LetterControlManager_Initialize e;
  e.session = next.get();
  e.FireEvent();
  Seconds(1.0);
  int active = 0;
  for (auto* tile : parts.wheel->LetterPool) active += tile->gameObject()->activeSelf();
  EXPECT_EQ(active, 3);
  EXPECT_EQ(parts.wheel->usedLetters.size(), 3u);
  EXPECT_TRUE(SingleLetter::CanDrag);
}

// A tile whose rectangle the pointer crosses outside its hit circle is not taken. The radius is
// measured in screen pixels, so the rule holds in a window of any size.
class SmallWindowWheel : public LevelBoard {
 protected:
  SmallWindowWheel() : LevelBoard(360, 640) {}
  void SetUp() override { Build({"blasting", "sting"}); }
};

TEST_F(SmallWindowWheel, APointerInATileCornerOutsideItsCircleDoesNotTakeIt) {
  SingleLetter* tile = Tile("g");
  SingleLetter* start = parts.wheel->usedLetters[0] == tile ? parts.wheel->usedLetters[1] : parts.wheel->usedLetters[0];
  // The corner facing away from the first letter: the tile's strip, which points at that letter,
  // does not reach it.
  eng::Vec3 corners[4];
  tile->rectTransform()->GetWorldCorners(corners);
  const eng::Vec2 centre = At(tile), away{centre.x - At(start).x, centre.y - At(start).y};
  eng::Vec2 corner = centre;
  float best = -1e9f;
  for (auto& c3 : corners) {
    const eng::Vec2 d{c3.x - centre.x, c3.y - centre.y};
    const float along = d.x * away.x + d.y * away.y;
    if (along > best) {
      best = along;
      corner = {centre.x + d.x * 0.92f, centre.y + d.y * 0.92f};  // just inside the rectangle
    }
  }
  ASSERT_GT(std::hypot(corner.x - centre.x, corner.y - centre.y), tile->HitRadiusPixels());

  Press(At(start));
  SlideTo(corner, 1);
  Step(3);
  Release();
  auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "set:g"), 0);
  EXPECT_EQ(events.back(), "clear");
}

TEST_F(SmallWindowWheel, TheHitRadiusFollowsTheDrawnTileSize) {
  SingleLetter* tile = Tile("g");
  eng::Vec3 corners[4];
  tile->rectTransform()->GetWorldCorners(corners);
  const float drawnWidth = corners[3].x - corners[0].x;
  EXPECT_NEAR(tile->HitRadiusPixels(), drawnWidth * 0.5f * tile->RadialPointerEnterOffset, 0.01f);
  EXPECT_LT(tile->HitRadiusPixels(), tile->rectTransform()->rect().width * 0.5f)
      << "smaller than the radius in canvas units in a window a third of the reference size";
}


// The round button beside the wheel, pressed by a finger: it shuffles a wheel at rest with its sound,
// and does nothing while a drag, the opening, another shuffle or a tutorial has the wheel.
struct ShuffleCase {
  const char* name;
  enum When { AtRest, DuringADrag, DuringTheOpening, DuringAShuffle, DuringATutorial } when;
  bool shuffles;
};

class ShuffleButton : public WheelSelection, public ::testing::WithParamInterface<ShuffleCase> {
 protected:
  void TapShuffle() {
    const eng::Vec3 p = parts.shuffle->transform()->position();
    eng::Input::FeedTouch(5, eng::TouchPhase::Began, {p.x, p.y});
    Step();
    eng::Input::FeedTouch(5, eng::TouchPhase::Ended, {p.x, p.y});
    Step();
  }
};

TEST_P(ShuffleButton, ShufflesOnlyAWheelAtRest) {
  ASSERT_NE(parts.shuffle, nullptr);
  auto& ring = parts.wheel->usedLetters;
  switch (GetParam().when) {
    case ShuffleCase::AtRest: break;
    case ShuffleCase::DuringADrag:
      Press(At(ring[0]));
      SlideTo(At(ring[1]));
      break;
    case ShuffleCase::DuringTheOpening: {
      GEvent_LetterControlManager_Initialize e;
      e.session = session.get();
      e.FireEvent();
      Step(3);
      break;
    }
    case ShuffleCase::DuringAShuffle:
      parts.wheel->ShuffleLetters();
      Step(3);
      sounds.clear();
      break;
    case ShuffleCase::DuringATutorial:
      LevelNeighbours::IsAnyTutorialActive = [] { return true; };  // the swipe guide traces the tiles
      break;
  }
  const bool busyBefore = parts.wheel->Animating();
  if (GetParam().when == ShuffleCase::DuringATutorial) {
    Step();
    EXPECT_FALSE(parts.shuffle->Interactable()) << "greyed while the tutorial has the wheel";
  }
  TapShuffle();
  LevelNeighbours::IsAnyTutorialActive = nullptr;
  Step();
  EXPECT_TRUE(parts.shuffle->Interactable()) << "pressable again once no tutorial is shown";
  const bool started = !busyBefore && parts.wheel->Animating();
  EXPECT_EQ(started, GetParam().shuffles);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Shuffle"), GetParam().shuffles ? 1 : 0);
  if (GetParam().when == ShuffleCase::DuringADrag) Release();
  Seconds(2.0);
  EXPECT_FALSE(parts.wheel->Animating());
  EXPECT_TRUE(SingleLetter::CanDrag) << "the wheel takes input once it is at rest again";
  std::string letters;
  for (auto* tile : ring) letters += tile->myChar;
  std::sort(letters.begin(), letters.end());
  EXPECT_EQ(letters, "abgilnst") << "every letter still on the wheel";
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ShuffleButton,
    ::testing::Values(ShuffleCase{"AtRest", ShuffleCase::AtRest, true},
                      ShuffleCase{"DuringADrag", ShuffleCase::DuringADrag, false},
                      ShuffleCase{"DuringTheOpening", ShuffleCase::DuringTheOpening, false},
                      ShuffleCase{"DuringAShuffle", ShuffleCase::DuringAShuffle, false},
                      ShuffleCase{"DuringATutorial", ShuffleCase::DuringATutorial, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardtest
