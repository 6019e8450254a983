#pragma once
// Text labels and the text layout behind them.
//
// Layout works in pixels: a text of font size s on a canvas of scale factor k is laid out at s * k
// pixels, in a box of its rectangle's size times k, around the rectangle's pivot. The layout reports
// one character record per code point of the text (rich-text tag characters included, with no
// advance) with the cursor position at which it starts (x; y is the top of its line) and one record
// per line with the index of its first character, its top and its height. Lines break at spaces when
// a word would pass the right edge (or inside a word longer than the line), and at "\n".
//
// Rich text (when supportRichText): <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> ... </color>,
// <size=N> ... </size>, <b> ... </b>, <i> ... </i>. Unknown or malformed tags show as text.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace eng {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct UICharInfo {
  Vec2 cursorPos;
  float charWidth = 0;
};

struct UILineInfo {
  int startCharIdx = 0;
  float height = 0;
  float topY = 0;
  float leading = 0;
};

struct TextGenerationSettings {
  std::string font = "DejaVuSans";
  Color color = Color::white();
  int fontSize = 14;
  float exactFontSize = 0;  // when above 0, the size used instead of fontSize (mesh-text labels)
  float lineSpacing = 1;
  bool richText = true;
  float scaleFactor = 1;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  bool alignByGeometry = false;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  bool updateBounds = false;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  Vec2 generationExtents;
  Vec2 pivot{0.5f, 0.5f};
  bool generateOutOfBounds = false;
  bool operator==(const TextGenerationSettings&) const = default;
};

class TextGenerator {
 public:
  // Lays the text out (kept until the text or the settings change). False when the font is missing.
  bool Populate(const std::string& text, const TextGenerationSettings& settings);
  // Width of the widest line and height of all lines, in layout pixels / scaleFactor (units).
  float GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings);
  float GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings);
  void Invalidate() { valid_ = false; }

  // One quad per drawn glyph (bottom-left, top-left, top-right, bottom-right), in pixels.
  const std::vector<UIVertex>& verts() const { return verts_; }
  const std::vector<UICharInfo>& characters() const { return chars_; }
  const std::vector<UILineInfo>& lines() const { return lines_; }
  int vertexCount() const { return static_cast<int>(verts_.size()); }
  int characterCount() const { return static_cast<int>(chars_.size()); }
  int characterCountVisible() const { return visible_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // The font size (in text units) the layout used: the best fit when asked for, else the text's size.
  int fontSizeUsedForBestFit() const { return used_size_; }
  // Bounds of the drawn glyphs, in pixels.
  Rect rectExtents() const { return extents_; }
  // Widest line and total height of the last layout, in pixels.
  float contentWidth() const { return content_width_; }
  float contentHeight() const { return content_height_; }
  // The last layout dropped lines that did not fit the box's height (truncating labels only).
  bool droppedLines() const { return dropped_lines_; }
  // The last layout broke a word that was wider than the line.
  bool brokeInsideWord() const { return broke_inside_word_; }

 private:
  bool valid_ = false;
  std::string text_;
  TextGenerationSettings settings_;
  std::vector<UIVertex> verts_;
  std::vector<UICharInfo> chars_;
  std::vector<UILineInfo> lines_;
  int visible_ = 0;
  int used_size_ = 0;
  Rect extents_;
  float content_width_ = 0, content_height_ = 0;
  bool dropped_lines_ = false, broke_inside_word_ = false;
};

class Text : public MaskableGraphic, public ILayoutElement {
 public:
  const std::string& text() const { return text_; }
  virtual void SetText(std::string value);
  // The text the label lays out and draws: its text, unless a label rewrites its mark-up first.
  virtual std::string shownText() const { return text_; }
  const std::string& font() const { return font_; }
  void SetFont(std::string name);
  int fontSize() const { return font_size_; }
  void SetFontSize(int size);
  FontStyle fontStyle() const { return font_style_; }
  void SetFontStyle(FontStyle s);
  float lineSpacing() const { return line_spacing_; }
  void SetLineSpacing(float v);
  bool supportRichText() const { return rich_text_; }
  void SetSupportRichText(bool on);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  bool alignByGeometry() const { return align_by_geometry_; }
  void SetAlignByGeometry(bool on) { align_by_geometry_ = on; }
  HorizontalWrapMode horizontalOverflow() const { return h_overflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return v_overflow_; }
  void SetVerticalOverflow(VerticalWrapMode m);
  bool resizeTextForBestFit() const { return best_fit_; }
  void SetResizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return best_min_; }
  void SetResizeTextMinSize(int v);
  int resizeTextMaxSize() const { return best_max_; }
  void SetResizeTextMaxSize(int v);

  // Canvas scale factor the text is laid out with (layout pixels per unit).
  float pixelsPerUnit() const;
  TextGenerationSettings GetGenerationSettings(Vec2 extents) const;
  // The layout of the current text in the current rectangle (positions in layout pixels).
  const TextGenerator& cachedTextGenerator();
  TextGenerator& cachedTextGeneratorForLayout() { return width_generator_; }

  bool drawsGlyphs() const override { return true; }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  float exact_size_ = 0;

 private:
  std::string text_;
  std::string font_ = "DejaVuSans";
  int font_size_ = 14;
  FontStyle font_style_ = FontStyle::Normal;
  float line_spacing_ = 1;
  bool rich_text_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool align_by_geometry_ = false;
  HorizontalWrapMode h_overflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode v_overflow_ = VerticalWrapMode::Truncate;
  bool best_fit_ = false;
  int best_min_ = 10;
  int best_max_ = 40;
  TextGenerator generator_;
  mutable TextGenerator width_generator_, height_generator_;
};

// Why a label does not show its whole text in its rectangle, laid out as it stands: lines dropped
// at the bottom, a word broken across lines, or text running past the rectangle of a label that
// lets it overflow. Empty when the text fits. Measures only; draws nothing.
std::string TextFitFault(Text& text);

// The mesh-text label: a text whose font size is a real number, drawn at exactly that size.
class MeshText : public Text {
 public:
  float fontSize() const { return exact_size_ > 0 ? exact_size_ : static_cast<float>(Text::fontSize()); }
  void SetFontSize(float size) {
    if (size == exact_size_) return;
    exact_size_ = size > 0 ? size : 0;
    Text::SetFontSize(static_cast<int>(size));
    SetVerticesDirty();
  }
};

namespace ui {
// The font to use for a style: "<font>-Bold" when bold and such a font exists, else the font itself.
std::string StyledFontName(const std::string& font, bool bold);
// Parses a rich-text colour value ("#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a name).
bool ParseRichTextColor(std::string_view value, Color& out);
}  // namespace ui

}  // namespace eng
