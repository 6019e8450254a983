/*
 * Checks fonts, sprites, drawing and PNG files by looking at real pixels. Shapes go through a
 * painter, or through a draw list replayed onto a painter, into an offscreen target that is then
 * read back as a picture. Positions are given with y pointing up, so the helper At flips the row
 * before it reads a pixel. Samples are taken well inside or outside a shape, except where a corner
 * is the point of the check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/render/font.h"
#include "engine/render/painter.h"
#include "engine/render/sprites.h"

namespace {

using eng::Color;
using eng::Vec2;

// Colours compared channel by channel within a tolerance (edges are smoothed, and the software
// renderer rounds).
::testing::AssertionResult Near(Color got, Color want, float tol = 0.06f) {
  // The default tolerance of 0.06 is about 15 steps of an 8-bit channel.
  if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol &&
      std::fabs(got.a - want.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                       << "), want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
}

// Corners run from the bottom left to the top left, top right and bottom right. The quads of the
// draw list test below use the same order.
void Rect(eng::SpriteDraw& d, float x, float y, float w, float h) {
  d.corners[0] = {x, y};
  d.corners[1] = {x, y + h};
  d.corners[2] = {x + w, y + h};
  d.corners[3] = {x + w, y};
}

// Pixel of a picture addressed in screen space (y up from the bottom).
Color At(const eng::Texture2D& img, int x, int yUp) { return img.Pixel(x, img.height - 1 - yUp); }

// Differs from every colour drawn on it by far more than the tolerance, so a sample shows clearly
// whether something was painted there.
const Color kGrey(0.5f, 0.5f, 0.5f, 1);

class RenderTest : public ::testing::Test {
 protected:
  eng::Engine engine;  // fresh fonts and resources
};

TEST_F(RenderTest, FontCoversLatinGreekCyrillicWithLinearMetrics) {
  const eng::FontMetrics& f = eng::Fonts::Default();
  EXPECT_EQ(f.name(), "DejaVuSans");
  // Cast to int for the message, because C++20 deletes the output of char32_t to a narrow stream.
  for (char32_t cp : {U'A', U'ß', U'é', U'Ω', U'λ', U'Ж', U'я'}) EXPECT_TRUE(f.HasGlyph(cp)) << static_cast<int>(cp);
  EXPECT_FALSE(f.HasGlyph(U'中'));
  // Twice the size gives twice the advance, so advances are not rounded to whole pixels.
  EXPECT_NEAR(f.Glyph(U'W', 80).advance, 2 * f.Glyph(U'W', 40).advance, 1e-3f);
  EXPECT_GT(f.Ascent(40), 0);
  EXPECT_LT(f.Descent(40), 0);
  // Descent is negative below the baseline, so subtracting it adds its depth to the ascent. Half a
  // unit is allowed for rounding.
  EXPECT_GE(f.LineHeight(40), f.Ascent(40) - f.Descent(40) - 0.5f);
  EXPECT_LT(f.Kerning(U'A', U'V', 40), 0);
  // The kerning between A and V is negative, so a width summed from the advances alone would come
  // out too large.
  float w = f.Glyph(U'A', 40).advance + f.Kerning(U'A', U'V', 40) + f.Glyph(U'V', 40).advance;
  EXPECT_NEAR(f.MeasureWidth("AV", 40), w, 1e-4f);
  EXPECT_TRUE(eng::Fonts::Exists("DejaVuSans-Bold"));
}

TEST_F(RenderTest, UnknownFontWarnsOnceAndFallsBackToTheDefault) {
  // Must exist before the first lookup, or the single warning would be missed.
  eng::LogCapture log;
  EXPECT_EQ(eng::Fonts::Get("NoSuchFont").name(), "DejaVuSans");
  EXPECT_EQ(eng::Fonts::Get("NoSuchFont").name(), "DejaVuSans");
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
}

TEST_F(RenderTest, SpriteTableDrawsEveryKeyAndUnknownKeysAsTheRoundedDefault) {
  for (const std::string& key : eng::SpriteTable::Keys()) {
    const eng::SpriteInfo& info = eng::SpriteTable::Info(key);
    const eng::Texture2D& px = eng::SpriteTable::Pixels(key);
    EXPECT_EQ(px.width, info.width) << key;
    EXPECT_EQ(px.height, info.height) << key;
    bool ink = false;
    // Pixels are four bytes each, so starting at 3 and stepping by 4 visits only the alpha values.
    // The loop stops at the first one that is not zero.
    for (size_t i = 3; i < px.rgba.size() && !ink; i += 4) ink = px.rgba[i] > 0;
    EXPECT_TRUE(ink) << key << " draws nothing";
  }
  // An unknown key still gets usable data from Info, so Has is the way to tell whether a key
  // exists.
  EXPECT_EQ(eng::SpriteTable::Info("no_such_sprite").key, "UISprite");
  EXPECT_FALSE(eng::SpriteTable::Has("no_such_sprite"));
}

TEST_F(RenderTest, OffscreenSceneHasTheRightColoursWhereItMatters) {
  eng::OffscreenTarget target(200, 100);
  ASSERT_TRUE(target.ok());
  eng::Painter& p = target.painter();
  p.Clear(kGrey);

  eng::SpriteDraw red;  // a plain red block, bottom-left
  red.sprite = "square";
  red.color = Color(1, 0, 0);
  Rect(red, 0, 0, 50, 50);
  p.Sprite(red);

  eng::SpriteDraw card;  // a rounded card: its corner shows the background
  card.sprite = "rounded";
  card.color = Color(0, 0, 1);
  // Covers x 60 to 140 and y 10 to 90. The sample at (61, 11) lies one pixel inside that box,
  // where a square corner would be blue.
  Rect(card, 60, 10, 80, 80);
  p.Sprite(card);

  eng::SpriteDraw pie;  // a quarter of a circle, clockwise from the top: the top-right quarter
  pie.sprite = "circle";
  pie.color = Color(0, 1, 0);
  pie.fill = eng::FillMethod::Radial360;
  pie.fillOrigin = 2;
  pie.fillAmount = 0.25f;
  // The centre is (170, 70). The samples at (180, 80), (160, 80) and (180, 60) therefore fall in
  // the top right, top left and bottom right quarters.
  Rect(pie, 150, 50, 40, 40);
  p.Sprite(pie);

  // The clip ends at x 170 while the block runs on to 190, so 155 shows it and 180 does not. It
  // must be popped before the text, which starts at x 10 and would be cut away.
  p.PushClip(eng::Rect(150, 0, 20, 40));  // only the left half of the next block shows
  eng::SpriteDraw clipped;
  clipped.sprite = "";
  clipped.color = Color(1, 1, 0);
  Rect(clipped, 150, 5, 40, 30);
  p.Sprite(clipped);
  p.PopClip();

  p.Text("I", {10, 60}, 30, Color(1, 1, 1));

  eng::Texture2D img = target.ReadImage();
  EXPECT_TRUE(Near(At(img, 25, 25), Color(1, 0, 0)));
  EXPECT_TRUE(Near(At(img, 100, 50), Color(0, 0, 1)));
  EXPECT_TRUE(Near(At(img, 61, 11), kGrey));   // the rounded corner
  EXPECT_TRUE(Near(At(img, 180, 80), Color(0, 1, 0)));  // filled quarter
  EXPECT_TRUE(Near(At(img, 160, 80), kGrey));  // top-left quarter: empty
  EXPECT_TRUE(Near(At(img, 180, 60), kGrey));  // bottom-right: empty
  EXPECT_TRUE(Near(At(img, 155, 20), Color(1, 1, 0)));
  EXPECT_TRUE(Near(At(img, 180, 20), kGrey));  // clipped away
  // The "I" stem: bright pixels over the baseline at the pen.
  bool stem = false;
  // Scans ten columns, ten units above the baseline, because the exact place of the stem depends
  // on the space the font leaves beside it.
  for (int x = 10; x < 20; ++x) stem = stem || At(img, x, 70).r > 0.9f;
  EXPECT_TRUE(stem);
  EXPECT_TRUE(Near(At(img, 30, 70), kGrey));
}

TEST_F(RenderTest, DrawListIsDrawnInOrderWithClipsAndScaledToTheTarget) {
  eng::DrawList list;
  list.width = 100;  // half the target: everything doubles
  list.height = 50;
  eng::DrawCommand clear;
  clear.kind = eng::DrawCommand::Kind::Clear;
  clear.clearColor = kGrey;
  list.commands.push_back(clear);

  auto quad = [](float x, float y, float w, float h, eng::Color32 c) {
    eng::DrawCommand m;
    m.kind = eng::DrawCommand::Kind::Mesh;
    // The two triangles share the diagonal from corner 0 to corner 2. Texture coordinates start at
    // the bottom left, like the positions.
    m.vertices = {{{x, y}, c, {0, 0}}, {{x, y + h}, c, {0, 1}}, {{x + w, y + h}, c, {1, 1}}, {{x + w, y}, c, {1, 0}}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
  };
  list.commands.push_back(quad(0, 0, 40, 40, {255, 0, 0}));
  // Red and blue overlap between x 20 and 40. The sample at target x 60 is x 30 in the list, so
  // blue there proves that the later command covers the earlier one.
  list.commands.push_back(quad(20, 0, 40, 40, {0, 0, 255}));  // covers the red one's right half
  auto clipped = quad(60, 0, 40, 40, {0, 255, 0});
  clipped.clipped = true;
  // The clip spans x 60 to 80, which is 120 to 160 on the target: the sample at 130 is green and
  // the one at 170 stays grey, although the quad itself reaches 200.
  clipped.clip = {60, 0, 20, 50};
  list.commands.push_back(clipped);

  // Text ".I" at size 20, each glyph a quad over its ink box: a low dot, then a tall stem (a
  // backend drawing every quad with the first glyph would show two dots).
  eng::DrawCommand text;
  text.kind = eng::DrawCommand::Kind::Glyphs;
  text.font = "DejaVuSans";
  text.fontSize = 20;
  const eng::FontMetrics& font = eng::Fonts::Default();
  eng::Color32 white{255, 255, 255};
  Vec2 pen{5, 30};
  Vec2 stemPen;
  for (char32_t cp : {U'.', U'I'}) {
    eng::GlyphMetrics g = font.Glyph(cp, 20);
    // Taken before the vertices are added, because indices count from the start of the whole
    // command. The second glyph has base 4 and uses 4, 5, 6 and 4, 6, 7.
    uint32_t base = static_cast<uint32_t>(text.vertices.size());
    text.vertices.insert(text.vertices.end(), {{pen + Vec2(g.minX, g.minY), white, {0, 0}},
                                               {pen + Vec2(g.minX, g.maxY), white, {0, 1}},
                                               {pen + Vec2(g.maxX, g.maxY), white, {1, 1}},
                                               {pen + Vec2(g.maxX, g.minY), white, {1, 0}}});
    text.indices.insert(text.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // One code point is stored per vertex, so each quad adds four entries and the list stays
    // parallel to the vertices.
    text.glyphs.insert(text.glyphs.end(), 4, cp);
    // Three quarters of the way up the stem, a height the dot does not reach, so a second dot
    // drawn in its place would fail the check.
    if (cp == U'I') stemPen = pen + Vec2((g.minX + g.maxX) / 2, g.maxY * 0.75f);
    pen.x += g.advance;
  }
  list.commands.push_back(text);

  eng::OffscreenTarget target(200, 100);
  eng::DrawListRenderer::Draw(list, target.painter());
  eng::Texture2D img = target.ReadImage();
  EXPECT_TRUE(Near(At(img, 10, 10), Color(1, 0, 0)));
  EXPECT_TRUE(Near(At(img, 60, 10), Color(0, 0, 1)));
  EXPECT_TRUE(Near(At(img, 130, 10), Color(0, 1, 0)));
  EXPECT_TRUE(Near(At(img, 170, 10), kGrey));
  // The position was noted in list units, so it is doubled to address the target.
  EXPECT_GT(At(img, static_cast<int>(stemPen.x * 2), static_cast<int>(stemPen.y * 2)).r, 0.9f);
}

TEST_F(RenderTest, PngRoundTripAndFailuresLeaveNothingBehind) {
  // The process id in the name keeps test runs at the same time from sharing a directory.
  auto dir = std::filesystem::temp_directory_path() / ("wordgame_render_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  eng::Texture2D img(3, 2, Color(0, 0, 0, 0));
  img.SetPixel(0, 0, Color(1, 0, 0));
  img.SetPixel(2, 1, Color(0, 1, 0, 0.5f));
  std::string path = (dir / "shot.png").string(), error;
  ASSERT_TRUE(eng::WritePng(path, img, &error)) << error;
  eng::Texture2D back;
  ASSERT_TRUE(eng::ReadPng(path, back, &error)) << error;
  EXPECT_EQ(back.width, 3);
  // Compares stored bytes with stored bytes, so the rounding of the half-transparent alpha to 8
  // bits does not matter.
  EXPECT_EQ(back.rgba, img.rgba);

  // The parent directories do not exist, so the file cannot be opened; no partial file may remain
  // under the .part name either.
  std::string missing = (dir / "no" / "such" / "dir.png").string();
  EXPECT_FALSE(eng::WritePng(missing, img, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(missing + ".part"));

  std::ofstream(dir / "fake.png") << "not a picture";
  // The picture from the earlier read is passed in again, so the width of 3 afterwards shows that
  // a failed read does not touch its output.
  EXPECT_FALSE(eng::ReadPng((dir / "fake.png").string(), back, &error));
  EXPECT_EQ(back.width, 3);  // left as it was
  std::filesystem::remove_all(dir);
}

}  // namespace
