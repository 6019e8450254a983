#include "engine/ui/text.h"

#include "engine/core/utf8.h"
#include "engine/render/font.h"
#include "engine/ui/layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class TextTest : public UiTest {
 protected:
  TextTest() { canvas = MakeCanvas(); }

  Text* MakeText(const std::string& s, Vec2 size, int fontSize = 40, TextAnchor a = TextAnchor::UpperLeft) {
    GameObject* g = MakeRect("Label", canvas->transform(), {0, 0}, size);
    auto* t = g->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(fontSize);
    t->SetAlignment(a);
    return t;
  }

  const FontMetrics& font = Fonts::Default();
  Canvas* canvas;
};

TEST_F(TextTest, OneLineFollowsTheFontsAdvancesAndLineHeight) {
  Text* t = MakeText("AVa", {400, 100});
  const TextGenerator& g = t->cachedTextGenerator();
  ASSERT_EQ(g.characterCount(), 3);
  ASSERT_EQ(g.lineCount(), 1);
  EXPECT_NEAR(g.lines()[0].height, font.LineHeight(40), 1e-3f);
  EXPECT_NEAR(g.lines()[0].topY, 50, 1e-3f);  // top of a 100 tall box around its centre
  // Upper-left: the first character starts at the left edge; each next one an advance (plus kerning) later.
  EXPECT_NEAR(g.characters()[0].cursorPos.x, -200, 1e-3f);
  float second = -200 + font.Glyph(U'A', 40).advance + font.Kerning(U'A', U'V', 40);
  EXPECT_NEAR(g.characters()[1].cursorPos.x, second, 1e-3f);
  EXPECT_NEAR(g.characters()[2].cursorPos.x, second + font.Glyph(U'V', 40).advance + font.Kerning(U'V', U'a', 40), 1e-3f);
  EXPECT_EQ(g.characterCountVisible(), 3);
  EXPECT_EQ(g.vertexCount(), 12);
}

TEST_F(TextTest, AlignmentCentresLinesAndBlocks) {
  Text* t = MakeText("Hi", {400, 300}, 40, TextAnchor::MiddleCenter);
  const TextGenerator& g = t->cachedTextGenerator();
  float width = font.MeasureWidth("Hi", 40);
  EXPECT_NEAR(g.characters()[0].cursorPos.x, -width / 2, 1e-2f);
  EXPECT_NEAR(g.lines()[0].topY, font.LineHeight(40) / 2, 1e-2f);
}

TEST_F(TextTest, LongTextWrapsAtSpacesAndReportsLineStarts) {
  // Room for "one two" but not "one two three".
  float width = font.MeasureWidth("one two", 40) + 5;
  Text* t = MakeText("one two three", {width, 400});
  const TextGenerator& g = t->cachedTextGenerator();
  ASSERT_EQ(g.lineCount(), 2);
  EXPECT_EQ(g.lines()[1].startCharIdx, 8);  // "three" starts at character 8
  EXPECT_NEAR(g.lines()[0].topY - g.lines()[1].topY, font.LineHeight(40), 1e-3f);
  EXPECT_NEAR(g.characters()[8].cursorPos.x, -width / 2, 1e-3f);
  EXPECT_NEAR(g.characters()[8].cursorPos.y, g.lines()[1].topY, 1e-3f);

  // A word longer than the line breaks inside itself; "\n" always breaks.
  Text* narrow = MakeText("abcdefghij\nk", {font.MeasureWidth("abcd", 40) + 1, 400});
  const TextGenerator& n = narrow->cachedTextGenerator();
  EXPECT_EQ(n.lineCount(), 4);  // "abcd", "efgh", "ij\n", "k"
  EXPECT_EQ(n.lines()[1].startCharIdx, 4);
  EXPECT_EQ(n.lines()[3].startCharIdx, 11);
}

TEST_F(TextTest, RichTextTagsHaveRecordsButNoAdvanceAndColourOrSizeTheirSpan) {
  const std::string s = "<color=#FF0000>ab</color>c<size=80>D</size>";
  Text* t = MakeText(s, {800, 300});
  t->SetColor(Color::white());
  const TextGenerator& g = t->cachedTextGenerator();
  ASSERT_EQ(g.characterCount(), static_cast<int>(utf8::Length(s)));
  // Tag characters take no room: 'a' starts where the line starts.
  EXPECT_EQ(g.characters()[0].charWidth, 0);
  EXPECT_NEAR(g.characters()[15].cursorPos.x, g.characters()[0].cursorPos.x, 1e-3f);
  EXPECT_GT(g.characters()[15].charWidth, 0);
  ASSERT_EQ(g.characterCountVisible(), 4);
  EXPECT_EQ(g.verts()[0].color, (Color32{255, 0, 0, 255}));   // a
  EXPECT_EQ(g.verts()[8].color, (Color32{255, 255, 255, 255}));  // c
  EXPECT_EQ(g.verts()[12].glyphSize, 80);                     // D
  EXPECT_NEAR(g.lines()[0].height, font.LineHeight(80), 1e-3f);  // the largest size sets the line

  // Malformed tags and rich text turned off show the characters.
  t->SetSupportRichText(false);
  EXPECT_EQ(t->cachedTextGenerator().characterCountVisible(), static_cast<int>(utf8::Length(s)));
  Text* bad = MakeText("<colour=red>x", {800, 300});
  EXPECT_EQ(bad->cachedTextGenerator().characterCountVisible(), 13);
}

TEST_F(TextTest, GreekAndCyrillicLettersAreDrawn) {
  Text* t = MakeText("Жλщ", {400, 100});
  const TextGenerator& g = t->cachedTextGenerator();
  EXPECT_EQ(g.characterCountVisible(), 3);
  EXPECT_EQ(g.verts()[0].glyph, U'Ж');
  EXPECT_TRUE(font.Glyph(U'λ', 40).present);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFitsAndTruncationDropsLines) {
  Text* t = MakeText("a rather long sentence that wraps", {300, 100}, 80);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(10);
  t->SetResizeTextMaxSize(80);
  const TextGenerator& g = t->cachedTextGenerator();
  int used = g.fontSizeUsedForBestFit();
  EXPECT_LT(used, 80);
  EXPECT_GE(used, 10);
  float total = 0;
  for (auto& l : g.lines()) total += l.height;
  EXPECT_LE(total, 100.5f);
  // One size larger would not fit.
  Text* bigger = MakeText("a rather long sentence that wraps", {300, 100}, used + 1);
  bigger->SetVerticalOverflow(VerticalWrapMode::Overflow);
  float biggerTotal = 0;
  for (auto& l : bigger->cachedTextGenerator().lines()) biggerTotal += l.height;
  EXPECT_GT(biggerTotal, 100);

  // Without best fit, lines below the box are not laid out when truncating.
  Text* tall = MakeText("1\n2\n3\n4", {300, font.LineHeight(40) * 2.5f}, 40);
  EXPECT_EQ(tall->cachedTextGenerator().lineCount(), 2);
  tall->SetVerticalOverflow(VerticalWrapMode::Overflow);
  EXPECT_EQ(tall->cachedTextGenerator().lineCount(), 4);
}

// The fit check names why a label does not show its whole text: a price "1200" in a box for two
// digits, a title whose second line falls below the box, text running past an overflowing label.
TEST_F(TextTest, FitFaultNamesCutBrokenAndOverflowingTexts) {
  const float twoDigits = font.MeasureWidth("12", 34) + 4, line = font.LineHeight(34);
  struct Case {
    const char* name;
    std::string text;
    Vec2 size;
    bool bestFit;
    HorizontalWrapMode wrap;
    std::string fault;
  };
  const Case cases[] = {
      {"FitsOneLine", "12", {twoDigits, line + 4}, false, HorizontalWrapMode::Wrap, ""},
      {"PriceBrokenInsideTheNumber", "1200", {twoDigits, line * 3}, false, HorizontalWrapMode::Wrap,
       "a word is broken across lines"},
      {"SecondLineCut", "Nicht genug", {font.MeasureWidth("Nicht", 34) + 4, line + 4}, false,
       HorizontalWrapMode::Wrap, "cut: its last lines do not fit the label's height"},
      {"BestFitShrinksInstead", "Nicht genug", {font.MeasureWidth("Nicht", 34) + 4, line + 4}, true,
       HorizontalWrapMode::Wrap, ""},
      {"RunsPastTheWidth", "1200", {twoDigits, line + 4}, false, HorizontalWrapMode::Overflow,
       "runs past the label's width"},
  };
  for (const Case& c : cases) {
    Text* t = MakeText(c.text, c.size, 34);
    t->SetHorizontalOverflow(c.wrap);
    t->SetResizeTextForBestFit(c.bestFit);
    t->SetResizeTextMinSize(10);
    t->SetResizeTextMaxSize(34);
    EXPECT_EQ(TextFitFault(*t), c.fault) << c.name;
  }
}

TEST_F(TextTest, LayoutIsInCanvasPixelsAndTheMeshInUnits) {
  canvas->SetScaleFactor(2);
  Text* t = MakeText("W", {200, 100}, 30);
  Step();  // the canvas update builds the mesh
  const TextGenerator& g = t->cachedTextGenerator();
  EXPECT_EQ(g.verts()[0].glyphSize, 60);                       // laid out at 30 x 2 pixels
  EXPECT_NEAR(g.characters()[0].cursorPos.x, -200, 1e-3f);     // the box is 400 pixels wide
  EXPECT_NEAR(t->mesh().vertices()[0].position.x * 2, g.verts()[0].position.x, 1e-3f);
  EXPECT_NEAR(t->preferredWidth(), font.Glyph(U'W', 60).advance / 2, 1e-3f);
}

TEST_F(TextTest, ContentSizeFitterTakesThePreferredSize) {
  Text* t = MakeText("Hello world", {10, 10}, 40);
  t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  auto* fitter = t->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(Rt(t)->rect().width, font.MeasureWidth("Hello world", 40), 1e-2f);
  EXPECT_NEAR(Rt(t)->rect().height, font.LineHeight(40), 1e-2f);
}

TEST_F(TextTest, MeshIsRebuiltOnlyWhenSomethingChanged) {
  Text* t = MakeText("abc", {300, 100});
  Step();
  int builds = t->rebuildCount();
  Step(3);
  EXPECT_EQ(t->rebuildCount(), builds);
  t->SetText("abcd");
  Step();
  EXPECT_EQ(t->rebuildCount(), builds + 1);
  Rt(t)->SetSizeDelta({301, 100});
  Step();
  EXPECT_EQ(t->rebuildCount(), builds + 2);
  Rt(t)->SetAnchoredPosition({50, 50});  // moving does not change the mesh
  Step();
  EXPECT_EQ(t->rebuildCount(), builds + 2);
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

TEST_F(TextTest, MeshTextKeepsAFractionalSize) {
  auto* t = MakeRect("Mesh", canvas->transform(), {0, 0}, {400, 100})->AddComponent<MeshText>();
  t->SetText("x");
  t->SetFontSize(31.7f);
  EXPECT_FLOAT_EQ(t->fontSize(), 31.7f);
  EXPECT_EQ(static_cast<Text*>(t)->fontSize(), 31);  // the whole-number size rounds down
  EXPECT_FLOAT_EQ(t->cachedTextGenerator().verts()[0].glyphSize, 31.7f);
}

}  // namespace
}  // namespace eng::test
