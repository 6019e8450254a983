// One offscreen frame of a level's wheel and board, checked at a few pixels.
#include "engine/render/draw_list_renderer.h"
#include "tests/game/level_board_fixture.h"

namespace boardtest {
namespace {

class LevelBoardRender : public LevelBoard {
 protected:
  LevelBoardRender() : LevelBoard(540, 960) {}
};

bool Near(eng::Color a, eng::Color b, float tolerance = 0.08f) {
  return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance;
}

// The picture's rows run from the top; screen points from the bottom.
eng::Color PixelAt(const eng::Texture2D& frame, eng::Vec3 screen) {
  return frame.Pixel(static_cast<int>(screen.x), frame.height - 1 - static_cast<int>(screen.y));
}

TEST_F(LevelBoardRender, TilesAndSlotsAreDrawnInTheThemeColours) {
  Build({"blasting", "sting", "bling"});
  session->CheckWord("sting", nullptr);
  Seconds(1.5);
  Press(At(parts.wheel->usedLetters[0]));  // a taken tile shows its circle
  Step(10);
  eng::Texture2D frame = eng::DrawListRenderer::RenderFrame();
  ASSERT_EQ(frame.width, 540);

  // A taken tile's edge (away from its letter), a resting tile's, a found slot's corner, an empty
  // slot's corner.
  SingleLetter* tile = parts.wheel->usedLetters[0];
  eng::Vec3 tileEdge = tile->transform()->position() + eng::Vec3{tile->HitRadiusPixels() * 0.8f, 0, 0};
  SingleLetter* resting = parts.wheel->usedLetters[4];
  eng::Vec3 restingEdge = resting->transform()->position() + eng::Vec3{resting->HitRadiusPixels() * 0.8f, 0, 0};
  eng::Vec3 found[4], empty[4];
  int sting = -1, bling = -1;
  for (const auto& w : session->Words()) {
    if (w._originalWord == "sting") sting = w._wordID;
    if (w._originalWord == "bling") bling = w._wordID;
  }
  Slot(sting, 0)->rectTransform()->GetWorldCorners(found);
  Slot(bling, 0)->rectTransform()->GetWorldCorners(empty);
  const eng::Vec3 inset{4, 4, 0};

  EXPECT_TRUE(Near(PixelAt(frame, tileEdge), LevelSceneHooks::Tile()));
  EXPECT_GT(PixelAt(frame, restingEdge).g, 0.85f) << "a resting letter stands on the light disc";
  EXPECT_TRUE(Near(PixelAt(frame, found[0] + inset), LevelSceneHooks::Tile()));
  eng::Color cell = PixelAt(frame, empty[0] + inset);
  EXPECT_GT(cell.r, 0.85f);
  EXPECT_GT(cell.b, 0.85f) << "an empty cell is light";
  // The wheel's centre shows its disc, not a tile.
  EXPECT_GT(PixelAt(frame, parts.wheel->transform()->position()).g, 0.85f);
}

}  // namespace
}  // namespace boardtest
