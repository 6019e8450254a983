// The whole game in a desktop window of any shape, the window's size changed under the engine as the
// window does it (no display needed): the portrait game keeps a portrait screen centred in a
// landscape window, presses in the bands around it reach nothing, a resize in the middle of a drag
// keeps the word and re-fits the board, and the screen watcher sees the screen's area.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/Plinkett/UI/UIWordsPanelController.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "app/autoplay.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/ui/rect_transform.h"
#include "platform/android/android_utils.h"
#include "tests/app/whole_game.h"

namespace {

namespace pa = platform::android;

// The desktop window's first size on a 1920 x 1080 desktop, and that desktop maximised.
constexpr int kFirstW = 546, kFirstH = 972;
constexpr int kWideW = 1920, kWideH = 1080;

class WindowShapeGame : public testing_app::WholeGame {
 protected:
  WindowShapeGame() : WholeGame(3600, true) {}
  ~WindowShapeGame() override { pa::SetHelper(std::make_shared<pa::DesktopHelperLibrary>()); }

  // The game started in a desktop window of this size; false when no level came into play.
  bool StartInWindow(int w, int h, bool autoRotate = false) {
    pa::DesktopHelperSettings desktop = pa::DesktopHelperSettings::FromEnvironment();
    desktop.accelerometerRotation = autoRotate ? 1 : 0;  // WORDGAME_AUTOROTATE
    pa::SetHelper(std::make_shared<pa::DesktopHelperLibrary>(desktop));
    eng::Screen::SetWindowSize(w, h);
    StartGame();
    return StepUntil(app::ReadyForInput);
  }
  void Resize(int w, int h) {
    eng::Screen::SetWindowSize(w, h);
    engine.Step(1.0 / 60);
  }

  // The window point over an element (overlay canvases: world units are screen pixels, y up).
  static eng::Vec2 WindowPoint(const eng::Transform* t) {
    const eng::Vec3 p = t->position();
    const eng::WindowRect a = eng::Screen::windowArea();
    return {a.x + p.x, a.y + a.height - p.y};
  }
  static LetterControlManager* Wheel() { return eng::FindObjectOfType<LetterControlManager>(); }
  // The wheel's tiles spelling `word`, in order.
  static std::vector<SingleLetter*> Tiles(const std::string& word) {
    std::vector<SingleLetter*> path;
    auto* wheel = Wheel();
    std::vector<bool> used(wheel->usedLetters.size(), false);
    for (const auto& letter : eng::utf8::Letters(eng::utf8::ToLower(word)))
      for (size_t k = 0; k < wheel->usedLetters.size(); ++k)
        if (!used[k] && eng::utf8::ToLower(wheel->usedLetters[k]->myChar) == letter) {
          used[k] = true;
          path.push_back(wheel->usedLetters[k]);
          break;
        }
    return path;
  }
  static std::string NextWord() {
    for (const auto& w : GameFlow_Template::i()->CurrentSession->Words())
      if (!w.IsCompleted()) return w._originalWord;
    return {};
  }
  static bool Found(const std::string& word) {
    for (const auto& w : GameFlow_Template::i()->CurrentSession->Words())
      if (w._originalWord == word) return w.IsCompleted();
    return false;
  }
  void PointerTo(eng::Vec2 p) {
    eng::Input::FeedWindowMouseMove(p);
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
  }
  void Press(bool down, eng::Vec2 p) {
    eng::Input::FeedWindowMouseMove(p);
    eng::Input::FeedWindowMouseButton(0, down, p);
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
  }
  // The screen rectangle an element covers (x, y, width, height; y up).
  static eng::Rect ScreenRect(const eng::Component* c) {
    auto* rt = c->gameObject()->GetComponent<eng::RectTransform>();
    eng::Vec3 corners[4];
    rt->GetWorldCorners(corners);
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  }
  static void ExpectOnScreen(const eng::Rect& r, const char* what) {
    const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
    EXPECT_GE(r.x, -1) << what;
    EXPECT_GE(r.y, -1) << what;
    EXPECT_LE(r.x + r.width, w + 1) << what;
    EXPECT_LE(r.y + r.height, h + 1) << what;
    EXPECT_GT(r.width, 0) << what;
  }
  // The level's board, wheel tiles and help buttons all lie on the screen.
  static void ExpectTheWholeLevelOnScreen() {
    auto* board = eng::FindObjectOfType<UIWordsPanelController>();
    ASSERT_NE(board, nullptr);
    ExpectOnScreen(ScreenRect(board), "the board");
    for (auto* tile : Wheel()->usedLetters) ExpectOnScreen(ScreenRect(tile), "a wheel tile");
    auto hints = eng::FindObjectsOfType<UIHint>();
    ASSERT_FALSE(hints.empty());
    for (auto* hint : hints)
      if (hint->gameObject()->activeInHierarchy()) ExpectOnScreen(ScreenRect(hint), "a help button");
  }
};

TEST_F(WindowShapeGame, ALandscapeWindowKeepsAPortraitScreenCentredWithTheWholeLevelOnIt) {
  ASSERT_TRUE(StartInWindow(kWideW, kWideH));
  EXPECT_EQ(eng::Screen::windowArea(), (eng::WindowRect{656, 0, 608, 1080}));
  EXPECT_EQ(eng::Screen::width(), 608);
  EXPECT_EQ(eng::Screen::height(), 1080);
  EXPECT_EQ(eng::Screen::orientation(), eng::ScreenOrientation::Portrait);
  EXPECT_EQ(ResolutionChecker::ScreenOrientation, Orientation::Portrait);
  ExpectTheWholeLevelOnScreen();
  // The wheel sits in the middle of the area, so of the window.
  const eng::Vec2 centre = WindowPoint(Wheel()->transform());
  EXPECT_NEAR(centre.x, kWideW / 2.0f, 2);
}

TEST_F(WindowShapeGame, APressInTheSideBandsReachesNothingAndAPressOnAWheelTileTakesIt) {
  ASSERT_TRUE(StartInWindow(kWideW, kWideH));
  const std::vector<SingleLetter*> tiles = Tiles(NextWord());
  ASSERT_GE(tiles.size(), 2u);
  const eng::Vec2 tile = WindowPoint(tiles[0]->transform());
  for (float x : {20.0f, 600.0f, 1300.0f, 1900.0f}) {
    SCOPED_TRACE(x);
    Press(true, {x, tile.y});
    EXPECT_FALSE(SingleLetter::draggin);
    EXPECT_TRUE(SingleLetter::clickedLetters().empty());
    Press(false, {x, tile.y});
  }
  Press(true, tile);
  ASSERT_EQ(SingleLetter::clickedLetters().size(), 1u);
  EXPECT_EQ(SingleLetter::clickedLetters()[0], tiles[0]);
  // Slid out into a band, the drag goes on and ends where it is released.
  PointerTo({1800, tile.y});
  EXPECT_TRUE(SingleLetter::draggin);
  Press(false, {1800, tile.y});
  EXPECT_FALSE(SingleLetter::draggin);
}

TEST_F(WindowShapeGame, AResizeMidDragKeepsTheWordAndReFitsTheBoard) {
  ASSERT_TRUE(StartInWindow(kFirstW, kFirstH));
  EXPECT_EQ(eng::Screen::windowArea(), (eng::WindowRect{0, 0, kFirstW, kFirstH}));
  auto* board = eng::FindObjectOfType<UIWordsPanelController>();
  const eng::Rect before = ScreenRect(board);

  const std::string word = NextWord();
  const std::vector<SingleLetter*> tiles = Tiles(word);
  ASSERT_GE(tiles.size(), 2u);
  Press(true, WindowPoint(tiles[0]->transform()));
  PointerTo(WindowPoint(tiles[1]->transform()));
  ASSERT_EQ(SingleLetter::clickedLetters().size(), 2u);

  // Maximised mid-drag: the word is kept and the level re-fits the portrait area at once.
  Resize(kWideW, kWideH);
  EXPECT_TRUE(SingleLetter::draggin);
  EXPECT_EQ(SingleLetter::clickedLetters().size(), 2u);
  ExpectTheWholeLevelOnScreen();
  for (size_t k = 2; k < tiles.size(); ++k) PointerTo(WindowPoint(tiles[k]->transform()));
  Press(false, WindowPoint(tiles.back()->transform()));
  StepSeconds(2);
  EXPECT_TRUE(Found(word)) << word;

  // Restored, the board is where it was.
  Resize(kFirstW, kFirstH);
  StepSeconds(0.5);
  const eng::Rect after = ScreenRect(board);
  EXPECT_NEAR(after.x, before.x, 1);
  EXPECT_NEAR(after.y, before.y, 1);
  EXPECT_NEAR(after.width, before.width, 1);
  EXPECT_NEAR(after.height, before.height, 1);
}

// The level header's three pills (the rank's star, "Level N", the coins) keep apart on every phone
// shape the window allows, the tall ones (9:18 to 9:21) included.
TEST_F(WindowShapeGame, TheHeadersPillsNeverTouchOnTallPhoneShapes) {
  struct Shape {
    const char* name;
    int w, h;
  };
  const Shape shapes[] = {{"first window, 9:16", kFirstW, kFirstH},
                          {"460x1000, about 9:19.5", 460, 1000},
                          {"600x2000, the area at 9:21", 600, 2000},
                          {"maximised 1920x1080", kWideW, kWideH}};
  ASSERT_TRUE(StartInWindow(kFirstW, kFirstH));
  auto find = [](const char* name) -> eng::Component* {
    for (auto* rt : eng::FindObjectsOfType<eng::RectTransform>())
      if (rt->gameObject()->name() == name && rt->gameObject()->activeInHierarchy()) return rt;
    return nullptr;
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Resize(shape.w, shape.h);
    engine.Step(1.0 / 60);
    auto* rank = find("Rank");
    auto* level = find("LevelPill");
    auto* coins = find("MoneyCounter");
    ASSERT_TRUE(rank && level && coins);
    const eng::Rect r = ScreenRect(rank), l = ScreenRect(level), c = ScreenRect(coins);
    EXPECT_GE(l.xMin() - r.xMax(), 2) << "the star's pill touches the level's";
    EXPECT_GE(c.xMin() - l.xMax(), 2) << "the level's pill touches the coins'";
    ExpectOnScreen(r, "the star's pill");
    ExpectOnScreen(c, "the coins' pill");
  }
}

TEST_F(WindowShapeGame, TheScreenWatcherSeesTheAreaAndAResizeKeepingTheOrientationOnlyResizes) {
  ASSERT_TRUE(StartInWindow(kFirstW, kFirstH));
  int sizes = 0, turns = 0;
  const int sizeId = ResolutionChecker::OnScreenResolutionChanged.Add([&sizes] { ++sizes; });
  const int turnId = ResolutionChecker::OnOrientationChanged.Add([&turns](Orientation) { ++turns; });
  Resize(kWideW, kWideH);  // maximised: the area grows to 608 x 1080
  EXPECT_EQ(sizes, 1);
  Resize(2560, 1080);  // wider still: the same area, nothing to tell
  EXPECT_EQ(sizes, 1);
  Resize(1280, 720);  // smaller
  EXPECT_EQ(sizes, 2);
  Resize(kFirstW, kFirstH);  // restored
  EXPECT_EQ(sizes, 3);
  EXPECT_EQ(turns, 0);
  EXPECT_EQ(ResolutionChecker::ScreenOrientation, Orientation::Portrait);
  ResolutionChecker::OnScreenResolutionChanged.Remove(sizeId);
  ResolutionChecker::OnOrientationChanged.Remove(turnId);
}

TEST_F(WindowShapeGame, WithAutoRotationTheWholeWindowIsTheScreen) {
  ASSERT_TRUE(StartInWindow(kFirstW, kFirstH, true));
  int turns = 0;
  const int turnId = ResolutionChecker::OnOrientationChanged.Add([&turns](Orientation) { ++turns; });
  Resize(kWideW, kWideH);
  EXPECT_EQ(eng::Screen::windowArea(), (eng::WindowRect{0, 0, kWideW, kWideH}));
  EXPECT_EQ(eng::Screen::width(), kWideW);
  EXPECT_EQ(ResolutionChecker::ScreenOrientation, Orientation::Landscape);
  EXPECT_EQ(turns, 1);
  ResolutionChecker::OnOrientationChanged.Remove(turnId);
}

}  // namespace
