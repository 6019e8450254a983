/*
 * Loads TrueType fonts by name and answers layout questions about them: glyph boxes, advances,
 * kerning and line metrics. Each font is opened once at a large reference size, and its integer
 * measurements are cached and scaled to the size asked for. A lookup goes from the loaded fonts to
 * the file, then to the default font, then to made-up proportions, so callers get usable metrics
 * in every case. The registry holds the loaded fonts and the names that failed until the reset
 * registry empties both.
 */
#include "engine/render/font.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/utf8.h"
#include "engine/render/resource_path.h"

namespace eng {
namespace {

// Metrics are read at this size and scaled; large enough that integer rounding stays below 1/500 em.
constexpr int kReferenceSize = 512;

// Owns the TTF_Font given to it and closes it on destruction. Const calls fill the two caches as
// glyphs and pairs are first asked for.
class TtfFontMetrics final : public FontMetrics {
 public:
  TtfFontMetrics(std::string name, TTF_Font* font) : name_(std::move(name)), font_(font) {
    // Hinting would bend outlines to the pixel grid of the reference size, and the metrics would
    // then not scale evenly to others.
    TTF_SetFontHinting(font_, TTF_HINTING_NONE);
    TTF_SetFontKerning(font_, 1);
    ascent_ = static_cast<float>(TTF_FontAscent(font_));
    descent_ = static_cast<float>(TTF_FontDescent(font_));
    line_ = static_cast<float>(TTF_FontLineSkip(font_));
  }
  ~TtfFontMetrics() override { TTF_CloseFont(font_); }

  const std::string& name() const override { return name_; }
  // An ascent of 480 at the reference size becomes 480 * 40 / 512 = 37.5 for size 40.
  float Ascent(float size) const override { return ascent_ * size / kReferenceSize; }
  float Descent(float size) const override { return descent_ * size / kReferenceSize; }
  float LineHeight(float size) const override { return line_ * size / kReferenceSize; }

  // Works on a copy, so the cached entry keeps its reference-size lengths; `present` is not a
  // length and stays unscaled.
  GlyphMetrics Glyph(char32_t cp, float size) const override {
    const GlyphMetrics& g = Reference(cp);
    float k = size / kReferenceSize;
    GlyphMetrics out = g;
    out.advance *= k;
    out.minX *= k;
    out.maxX *= k;
    out.minY *= k;
    out.maxY *= k;
    return out;
  }

  float Kerning(char32_t left, char32_t right, float size) const override {
    // Zero stands for "no neighbour", as at the start of a line.
    if (left == 0 || right == 0) return 0;
    // The left glyph fills the upper 32 bits, so the pair A, V has another key than V, A.
    uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto it = kerning_.find(key);
    if (it == kerning_.end()) {
      int k = TTF_GetFontKerningSizeGlyphs32(font_, left, right);
      it = kerning_.emplace(key, static_cast<float>(k)).first;
    }
    return it->second * size / kReferenceSize;
  }

  bool HasGlyph(char32_t cp) const override { return Reference(cp).present; }

 private:
  // Measures a code point once. If the library cannot measure it, the zero metrics are cached too
  // and it is not asked again.
  const GlyphMetrics& Reference(char32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    GlyphMetrics g;
    g.present = TTF_GlyphIsProvided32(font_, cp) != 0;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A code point the font lacks is drawn as its missing-glyph box; measure that one.
    if (TTF_GlyphMetrics32(font_, g.present ? cp : 0, &minx, &maxx, &miny, &maxy, &advance) == 0) {
      g.advance = static_cast<float>(advance);
      g.minX = static_cast<float>(minx);
      g.maxX = static_cast<float>(maxx);
      g.minY = static_cast<float>(miny);
      g.maxY = static_cast<float>(maxy);
    }
    return glyphs_.emplace(cp, g).first->second;
  }

  std::string name_;
  TTF_Font* font_;
  float ascent_ = 0, descent_ = 0, line_ = 0;
  // Lengths in both caches are for kReferenceSize, not for a caller's size.
  mutable std::unordered_map<char32_t, GlyphMetrics> glyphs_;
  mutable std::unordered_map<uint64_t, float> kerning_;
};

// Stands in when no font file can be read at all: fixed proportions, so layout still works.
class FallbackMetrics final : public FontMetrics {
 public:
  const std::string& name() const override { return name_; }
  float Ascent(float size) const override { return 0.76f * size; }
  float Descent(float size) const override { return -0.24f * size; }
  float LineHeight(float size) const override { return 1.16f * size; }
  GlyphMetrics Glyph(char32_t cp, float size) const override {
    // For size 10 a space advances 3.2 and other code points 6; the box runs from 0.5 to 0.5 short
    // of the advance, and from the baseline up to 7.2.
    GlyphMetrics g;
    g.present = cp >= 32;
    g.advance = (cp == U' ' ? 0.32f : 0.6f) * size;
    g.minX = 0.05f * size;
    g.maxX = g.advance - 0.05f * size;
    g.maxY = 0.72f * size;
    return g;
  }
  float Kerning(char32_t, char32_t, float) const override { return 0; }
  bool HasGlyph(char32_t cp) const override { return cp >= 32; }

 private:
  std::string name_ = "fallback";
};

// The transparent comparator lets a string_view be looked up without building a string.
struct Registry {
  std::map<std::string, std::unique_ptr<FontMetrics>, std::less<>> fonts;
  std::set<std::string, std::less<>> missing;  // names already warned about
  FallbackMetrics fallback;
};

// Clearing the map closes the fonts, so references from Fonts::Get end there. The fallback is not
// cleared.
Registry& Reg() {
  static Registry r;
  static bool reset = OnReset([] {
    r.fonts.clear();
    r.missing.clear();
  });
  (void)reset;
  return r;
}

bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    Log::Error(std::string("Fonts: could not start the font library: ") + TTF_GetError());
    return false;
  }
  return true;
}

// Gives null when the font cannot be had. The name is then remembered, so neither the attempt nor
// the message repeats until a reset.
const FontMetrics* Load(std::string_view name) {
  auto& reg = Reg();
  if (auto it = reg.fonts.find(name); it != reg.fonts.end()) return it->second.get();
  if (reg.missing.count(name)) return nullptr;
  if (!EnsureTtf()) {
    reg.missing.emplace(name);
    return nullptr;
  }
  std::string path = Fonts::PathOf(name);
  TTF_Font* font = TTF_OpenFont(path.c_str(), kReferenceSize);
  if (!font) {
    Log::Warning("Fonts: cannot load font '" + std::string(name) + "' from " + path + ": " + TTF_GetError());
    reg.missing.emplace(name);
    return nullptr;
  }
  // The pointer stays good after the map takes ownership, because the map holds the object through
  // a unique_ptr.
  auto* metrics = new TtfFontMetrics(std::string(name), font);
  reg.fonts.emplace(std::string(name), std::unique_ptr<FontMetrics>(metrics));
  return metrics;
}

}  // namespace

float FontMetrics::MeasureWidth(std::string_view text, float size) const {
  float width = 0;
  char32_t prev = 0;
  for (char32_t cp : utf8::CodePoints(text)) {
    // For "AV" this adds A's advance, the A-V kerning and V's advance; the first glyph has no left
    // neighbour and adds no kerning. Empty text gives 0.
    width += Kerning(prev, cp, size) + Glyph(cp, size).advance;
    prev = cp;
  }
  return width;
}

std::string Fonts::PathOf(std::string_view name) {
  return render::ResourcePath("fonts/" + std::string(name) + ".ttf");
}

// Answers by loading the font, so a yes leaves it cached and a first no logs the warning.
bool Fonts::Exists(std::string_view name) { return Load(name) != nullptr; }

// An empty name goes straight to the default font, without a warning about a missing file.
const FontMetrics& Fonts::Get(std::string_view name) {
  if (const FontMetrics* f = Load(name.empty() ? std::string_view(kDefault) : name)) return *f;
  if (const FontMetrics* f = Load(kDefault)) return *f;
  return Reg().fallback;
}

}  // namespace eng
