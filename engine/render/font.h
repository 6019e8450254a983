#pragma once
// Fonts: glyph metrics for text layout, and the registry of the game's fonts.
//
// A font is a TrueType file under resources/fonts/<name>.ttf. The default font, "DejaVuSans", covers
// Latin, Greek and Cyrillic. Every metric is in pixels for a font size given in pixels (the size of
// the em square, as a text component's font size), with y up from the baseline. Metrics scale
// linearly with the size, so layout gives the same result at any scale; the renderer draws each
// glyph at the place the layout gave it.
//
//   const eng::FontMetrics& f = eng::Fonts::Get("DejaVuSans");
//   float w = f.Glyph(U'Ж', 40).advance;
//
// Loading needs no display (headless runs and tests lay text out with the real font).
#include <memory>
#include <string>
#include <string_view>

namespace eng {

struct GlyphMetrics {
  bool present = false;  // the font has a glyph for the code point (else the metrics are its "missing" box)
  float advance = 0;     // pen advance to the next glyph
  // Ink box relative to the pen position on the baseline, y up.
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;

  virtual const std::string& name() const = 0;
  // Baseline to the top of the tallest glyphs (positive).
  virtual float Ascent(float size) const = 0;
  // Baseline to the bottom of the deepest glyphs (negative).
  virtual float Descent(float size) const = 0;
  // Recommended distance between the baselines of two lines.
  virtual float LineHeight(float size) const = 0;
  virtual GlyphMetrics Glyph(char32_t codePoint, float size) const = 0;
  // Kerning adjustment between two glyphs, added to the left glyph's advance.
  virtual float Kerning(char32_t left, char32_t right, float size) const = 0;
  virtual bool HasGlyph(char32_t codePoint) const = 0;

  // Width of a single line of UTF-8 text (advances plus kerning).
  float MeasureWidth(std::string_view utf8, float size) const;
};

class Fonts {
 public:
  static constexpr const char* kDefault = "DejaVuSans";

  // The named font; an unknown or unreadable font logs a warning once and gives the default font.
  // The reference stays valid until the next Engine is created (fonts are reset then).
  static const FontMetrics& Get(std::string_view name);
  static const FontMetrics& Default() { return Get(kDefault); }
  // Whether resources/fonts/<name>.ttf can be loaded.
  static bool Exists(std::string_view name);
  // The file a font is read from.
  static std::string PathOf(std::string_view name);
};

}  // namespace eng
