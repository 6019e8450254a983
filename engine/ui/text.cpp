/*
 * Lays out text, with optional rich text tags, into glyph quads and measures it. Parse turns code
 * points into items carrying size, colour and weight, Break splits the items into lines, and
 * TextGenerator::Populate aligns those lines and emits vertices, character and line records.
 * Layout runs in pixels, with unit sizes multiplied by the scale factor; the preferred sizes and
 * OnPopulateMesh convert back to units. Populate caches its last text and settings, so Text's
 * setters just mark the vertices dirty and the next Populate sees the difference.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/core/reset.h"
#include "engine/core/utf8.h"
#include "engine/render/font.h"
#include "engine/ui/canvas.h"

namespace eng {

// ---- rich text ----

namespace ui {

// Gives the font name with "-Bold" added if such a font exists, else the plain name, so bold text
// still has a font to draw with. The answer is cached per font, including the fallback.
std::string StyledFontName(const std::string& font, bool bold) {
  if (!bold) return font;
  static std::map<std::string, std::string> cache;
  // A static initialiser runs once, so the cache-clearing callback is registered a single time
  // however often bold is asked for.
  static bool registered = OnReset([] { cache.clear(); });
  (void)registered;
  auto it = cache.find(font);
  if (it != cache.end()) return it->second;
  std::string candidate = font + "-Bold";
  std::string chosen = Fonts::Exists(candidate) ? candidate : font;
  cache.emplace(font, chosen);
  return chosen;
}

// Accepts # with 3, 4, 6 or 8 hex digits, or a colour name in any letter case. out is written only
// on success, so a caller keeps its old colour when this returns false.
bool ParseRichTextColor(std::string_view v, Color& out) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (!v.empty() && v[0] == '#') {
    std::string_view h = v.substr(1);
    // Each digit is checked first, so the two helpers below never compute with -1.
    for (char c : h)
      if (hex(c) < 0) return false;
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, or about 0.502.
    auto pair = [&](size_t i) { return (hex(h[i]) * 16 + hex(h[i + 1])) / 255.0f; };
    // Multiplying by 17 repeats the digit, as if it were written twice: f gives 255 and 8 gives
    // 136, the same as 88.
    auto single = [&](size_t i) { return hex(h[i]) * 17 / 255.0f; };
    if (h.size() == 6 || h.size() == 8) {
      out = {pair(0), pair(2), pair(4), h.size() == 8 ? pair(6) : 1.0f};
      return true;
    }
    if (h.size() == 3 || h.size() == 4) {
      out = {single(0), single(1), single(2), h.size() == 4 ? single(3) : 1.0f};
      return true;
    }
    return false;
  }
  struct Named {
    const char* name;
    int rgb;
  };
  static constexpr Named kNames[] = {
      {"aqua", 0x00ffff},    {"black", 0x000000},   {"blue", 0x0000ff},     {"brown", 0xa52a2a},
      {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
      {"grey", 0x808080},    {"gray", 0x808080},    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
      {"magenta", 0xff00ff}, {"maroon", 0x800000},  {"navy", 0x000080},     {"olive", 0x808000},
      {"orange", 0xffa500},  {"purple", 0x800080},  {"red", 0xff0000},      {"silver", 0xc0c0c0},
      {"teal", 0x008080},    {"white", 0xffffff},   {"yellow", 0xffff00},
  };
  std::string lower;
  // The cast matters because std::tolower is undefined for negative values, which a plain char can
  // hold.
  for (char c : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& n : kNames)
    if (lower == n.name) {
      // Unpacks one byte per channel: 0xffa500 gives 255, 165, 0.
      out = Color::FromBytes((n.rgb >> 16) & 255, (n.rgb >> 8) & 255, n.rgb & 255);
      return true;
    }
  return false;
}

}  // namespace ui

namespace {

// One item per code point, the characters of tags included, so item positions match positions in
// the source text.
struct Item {
  char32_t cp;
  bool tag;
  float size;  // pixels
  Color color;
  bool bold;
};

// Removes one pair of matching quotes. A value with mismatched or missing quotes is returned
// unchanged.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

void Parse(const std::u32string& cps, bool rich, float basePx, float ppu, Color baseColor, bool baseBold,
           std::vector<Item>& out) {
  out.clear();
  out.reserve(cps.size());
  // The base size and colour sit at the bottom of these stacks and are never popped, so surplus
  // closing tags are harmless and back() is always valid.
  std::vector<float> sizes{basePx};
  std::vector<Color> colors{baseColor};
  // A counter and not a flag, so the inner closing tag of two nested bold tags leaves the text
  // bold.
  int bold = baseBold ? 1 : 0;
  const size_t n = cps.size();
  size_t i = 0;
  while (i < n) {
    if (rich && cps[i] == U'<') {
      // Looks for the closing bracket with at most 64 characters in between. Another opening
      // bracket also stops the search, so in "a < b <b>" the first one is plain text and the
      // second starts a tag.
      size_t j = i + 1;
      while (j < n && j - i <= 64 && cps[j] != U'>' && cps[j] != U'<') ++j;
      if (j < n && cps[j] == U'>') {
        std::string tag = utf8::ToUtf8(cps.substr(i + 1, j - i - 1));
        std::string lower;
        for (char c : tag) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool ok = true;
        // The state after the tag; the tag's own characters keep the state before it.
        auto apply = [&] {
          // Each branch either changes the state or sets ok to false, never both, so a rejected
          // tag leaves no trace. Italic tags are accepted and hidden, but no item field records
          // them.
          if (lower == "b") {
            ++bold;
          } else if (lower == "/b") {
            if (bold > 0) --bold;
          } else if (lower == "i" || lower == "/i") {
          } else if (lower == "/color") {
            if (colors.size() > 1) colors.pop_back();
          } else if (lower == "/size") {
            if (sizes.size() > 1) sizes.pop_back();
          } else if (StartsWith(lower, "color=")) {
            Color c;
            if (ui::ParseRichTextColor(Unquote(std::string_view(tag).substr(6)), c)) {
              colors.push_back(c);
            } else {
              ok = false;
            }
          } else if (StartsWith(lower, "size=")) {
            std::string v(Unquote(std::string_view(lower).substr(5)));
            char* end = nullptr;
            float s = v.empty() ? 0 : std::strtof(v.c_str(), &end);
            // The whole value must be a positive number: "20px" stops before its end and is
            // refused, and an empty value leaves end null. A size of 20 at 2 pixels per unit is
            // pushed as 40 pixels.
            if (end && *end == '\0' && s > 0) {
              sizes.push_back(s * ppu);
            } else {
              ok = false;
            }
          } else {
            ok = false;
          }
        };
        Item state{0, true, sizes.back(), colors.back(), bold > 0};
        apply();
        // When the tag is refused, control falls to the push below: the opening bracket becomes
        // ordinary text and scanning goes on with the next character.
        if (ok) {
          for (size_t k = i; k <= j; ++k) {
            Item it = state;
            it.cp = cps[k];
            out.push_back(it);
          }
          i = j + 1;
          continue;
        }
      }
    }
    out.push_back({cps[i], false, sizes.back(), colors.back(), bold > 0});
    ++i;
  }
}

struct Fonts2 {
  const FontMetrics* regular;
  const FontMetrics* bold;
  const FontMetrics& For(bool b) const { return b ? *bold : *regular; }
};

// 0x3000 is the ideographic space. A no-break space is not listed, so lines do not break at it.
bool IsBreakSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
bool IsControl(char32_t c) { return c == U'\n' || c == U'\r'; }

// Tags and line ends take no width but keep their items. A tab is as wide as four spaces, with no
// tab stops.
float Advance(const Fonts2& f, const Item& it) {
  if (it.tag || IsControl(it.cp)) return 0;
  if (it.cp == U'\t') return f.For(it.bold).Glyph(U' ', it.size).advance * 4;
  return f.For(it.bold).Glyph(it.cp, it.size).advance;
}

// Half-open range: end is the first item of the next line.
struct LineRange {
  size_t begin, end;  // item indices
  float width = 0;    // up to the end of the last non-space glyph
  float size = 0;     // largest glyph size on the line
};

struct Broken {
  std::vector<LineRange> lines;
  bool brokeInsideWord = false;
  float maxWidth = 0;
};

// Per-item advance including kerning with the glyph before it on the same line.
void Break(const Fonts2& f, const std::vector<Item>& items, bool wrap, float maxW, float basePx, Broken& out,
           std::vector<float>& adv) {
  // Greedy breaking: glyphs are added until one would pass maxW, then the line is cut after its
  // last space and the word begun there moves down. adv is filled alongside, and items left at 0
  // take no room.
  out = Broken{};
  adv.assign(items.size(), 0);
  size_t start = 0;
  float pen = 0;
  long lastSpace = -1;
  long prevVisible = -1;
  auto kern = [&](size_t i) -> float {
    // No kerning applies at the start of a line or between glyphs of different size or weight.
    // Tags do not touch prevVisible, so a colour change inside a word keeps its kerning.
    if (prevVisible < 0) return 0;
    const Item& a = items[static_cast<size_t>(prevVisible)];
    const Item& b = items[i];
    if (a.size != b.size || a.bold != b.bold) return 0;
    return f.For(b.bold).Kerning(a.cp, b.cp, b.size);
  };
  // Closes the line at end and starts the next one there. The pen, the last space and the kerning
  // partner belong to a single line, so all are reset.
  auto finish = [&](size_t end) {
    LineRange r{start, end};
    out.lines.push_back(r);
    start = end;
    pen = 0;
    lastSpace = -1;
    prevVisible = -1;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.tag) continue;
    if (it.cp == U'\n') {
      // The newline belongs to the line it ends, so it still gets a character record there.
      finish(i + 1);
      continue;
    }
    if (it.cp == U'\r') continue;
    float a = Advance(f, it) + kern(i);
    // Spaces may run past the edge and never cause a break. The pen > 0 test keeps at least one
    // glyph on each line, so a box narrower than a glyph yields no empty lines. The 0.01 absorbs
    // rounding: with maxW 100 and the pen at 95, a glyph of 10 breaks and one of 5 does not.
    if (wrap && !IsBreakSpace(it.cp) && pen + a > maxW + 0.01f && pen > 0) {
      if (lastSpace >= static_cast<long>(start)) {
        // The space stays at the end of the old line, where the width count below ignores it.
        size_t from = static_cast<size_t>(lastSpace) + 1;
        finish(from);
        // Re-measure the word carried to the new line.
        for (size_t k = from; k < i; ++k) {
          if (items[k].tag || IsControl(items[k].cp)) continue;
          // The first carried glyph has lost its kerning partner, so its old advance no longer
          // holds.
          adv[k] = Advance(f, items[k]) + kern(k);
          pen += adv[k];
          prevVisible = static_cast<long>(k);
        }
      } else {
        // The word alone is wider than the line, so it is cut before this glyph. The flag lets the
        // best-fit search refuse such a size.
        out.brokeInsideWord = true;
        finish(i);
      }
      // Computed again because the glyph before may now be on the previous line, which changes the
      // kerning.
      a = Advance(f, it) + kern(i);
    }
    adv[i] = a;
    pen += a;
    prevVisible = static_cast<long>(i);
    if (IsBreakSpace(it.cp)) lastSpace = static_cast<long>(i);
  }
  // Text with no items still gets one line, while text ending in a newline gets no extra empty
  // line after it.
  if (start < items.size() || out.lines.empty()) {
    LineRange r{start, items.size()};
    out.lines.push_back(r);
  }
  // Widths (trailing spaces do not count) and sizes.
  for (auto& line : out.lines) {
    float p = 0, inkEnd = 0, size = 0;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Item& it = items[k];
      if (it.tag) continue;
      size = std::max(size, it.size);
      p += adv[k];
      // Advances of 10, 10, 5, 5 for two letters and two spaces give a width of 20, not 30.
      if (!IsBreakSpace(it.cp) && !IsControl(it.cp)) inkEnd = p;
    }
    line.width = inkEnd;
    // A line without glyphs, such as one for empty text, takes the base size so that it still has
    // height.
    line.size = size > 0 ? size : basePx;
    out.maxWidth = std::max(out.maxWidth, line.width);
  }
}

}  // namespace

// ---- generator ----

bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& s) {
  // valid_ is needed because a new generator's default text and settings could equal the first
  // request, and its results would then be returned before any layout was made.
  if (valid_ && text == text_ && s == settings_) return true;
  text_ = text;
  settings_ = s;
  valid_ = true;
  verts_.clear();
  chars_.clear();
  lines_.clear();
  visible_ = 0;
  extents_ = {};
  content_width_ = content_height_ = 0;
  dropped_lines_ = broke_inside_word_ = false;

  const float ppu = s.scaleFactor > 0 ? s.scaleFactor : 1;
  const bool baseBold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
  Fonts2 fonts{&Fonts::Get(s.font), &Fonts::Get(ui::StyledFontName(s.font, true))};
  const std::u32string cps = utf8::CodePoints(text);
  const float W = s.generationExtents.x * ppu, H = s.generationExtents.y * ppu;
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  const float spacing = s.lineSpacing;

  std::vector<Item> items;
  Broken broken;
  std::vector<float> adv;
  // Line heights come from the regular font even for bold glyphs, so bold text does not change the
  // line spacing.
  auto totalHeight = [&](const Broken& b) {
    float t = 0;
    for (auto& l : b.lines) t += fonts.regular->LineHeight(l.size) * spacing;
    return t;
  };
  int size = std::max(0, s.fontSize);
  if (s.resizeTextForBestFit) {
    // The largest size whose layout fits the box without breaking inside words.
    int lo = std::max(1, s.resizeTextMinSize), hi = std::max(lo, s.resizeTextMaxSize), best = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      Parse(cps, s.richText, mid * ppu, ppu, s.color, baseBold, items);
      Break(fonts, items, wrap, W, mid * ppu, broken, adv);
      // Half a pixel of slack absorbs rounding. Width is tested only when wrapping, so with
      // horizontal overflow the height alone limits the size.
      bool fits = totalHeight(broken) <= H + 0.5f && !broken.brokeInsideWord && (!wrap || broken.maxWidth <= W + 0.5f);
      if (fits) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
  }
  used_size_ = size;
  // A positive exactFontSize replaces the whole-number size, except under best fit, where the size
  // found by the search must stand.
  const float basePx = (!s.resizeTextForBestFit && s.exactFontSize > 0 ? s.exactFontSize : static_cast<float>(size)) * ppu;
  // Laid out again at the final size, because the last size the search tried need not be the one
  // it chose.
  Parse(cps, s.richText, basePx, ppu, s.color, baseBold, items);
  Break(fonts, items, wrap, W, basePx, broken, adv);

  // Lines that fit (all of them unless truncating).
  size_t kept = broken.lines.size();
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    float t = 0;
    kept = 0;
    for (auto& l : broken.lines) {
      t += fonts.regular->LineHeight(l.size) * spacing;
      // The first line to cross the bottom ends the text. With lines of 20 in a box of 45, the
      // sums are 20, 40 and 60, so two are kept.
      if (t > H + 0.5f) break;
      ++kept;
    }
  }
  dropped_lines_ = kept < broken.lines.size();
  broke_inside_word_ = broken.brokeInsideWord;
  float total = 0;
  for (size_t i = 0; i < kept; ++i) {
    total += fonts.regular->LineHeight(broken.lines[i].size) * spacing;
    // Measured over the kept lines alone, so the content size describes what is emitted and
    // dropped_lines_ reports the rest.
    content_width_ = std::max(content_width_, broken.lines[i].width);
  }
  content_height_ = total;

  const int anchor = static_cast<int>(s.textAnchor);
  // Relies on the anchor values running row by row, three to a row from the top left: 5 gives
  // hAlign 1 and vAlign 0.5, the right end of the middle row.
  const float hAlign = (anchor % 3) * 0.5f, vAlign = (anchor / 3) * 0.5f;
  // Positions are relative to the pivot with y pointing up. A 200 by 100 box with a centred pivot
  // has left -100 and top 50.
  const float left = -s.pivot.x * W, top = (1 - s.pivot.y) * H;
  // Text taller than the box spills according to the alignment: 140 in a box of 100, centred,
  // starts 20 above the top.
  float y = top - (H - total) * vAlign;
  bool haveExtents = false;
  for (size_t li = 0; li < kept; ++li) {
    const LineRange& line = broken.lines[li];
    float height = fonts.regular->LineHeight(line.size) * spacing;
    float ascent = fonts.regular->Ascent(line.size);
    UILineInfo info;
    // Each item adds one character record, tags and line ends included, so this index counts code
    // points of the source text.
    info.startCharIdx = static_cast<int>(chars_.size());
    info.height = height;
    info.topY = y;
    // The part of the height added by the spacing: a natural height of 20 at spacing 1.2 gives 4.
    // It is negative when the spacing is below 1.
    info.leading = height - fonts.regular->LineHeight(line.size);
    lines_.push_back(info);
    const float baseline = y - ascent;
    float pen = left + (W - line.width) * hAlign;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Item& it = items[k];
      // Kerning with the glyph before moves this glyph's start; the width is the glyph's own advance.
      const float own = Advance(fonts, it);
      const float kerning = adv[k] - own;
      UICharInfo ci;
      ci.cursorPos = {pen + kerning, y};
      ci.charWidth = own;
      chars_.push_back(ci);
      if (!it.tag && !IsControl(it.cp) && !IsBreakSpace(it.cp)) {
        GlyphMetrics g = fonts.For(it.bold).Glyph(it.cp, it.size);
        // A glyph with an empty box gets no quad and is not counted as visible, but its record and
        // advance remain.
        if (g.maxX > g.minX && g.maxY > g.minY) {
          float gx = pen + kerning;
          Vec2 p0{gx + g.minX, baseline + g.minY}, p1{gx + g.maxX, baseline + g.maxY};
          Color32 c = Color32::From(it.color);
          // The corners run bottom left, top left, top right, bottom right, and the uvs follow the
          // same order. The uvs span the whole glyph, while the glyph, size and style fields tell
          // which one to draw.
          const Vec2 corners[4] = {{p0.x, p0.y}, {p0.x, p1.y}, {p1.x, p1.y}, {p1.x, p0.y}};
          const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
          for (int q = 0; q < 4; ++q) {
            UIVertex v;
            v.position = {corners[q].x, corners[q].y, 0};
            v.color = c;
            v.uv0 = uvs[q];
            v.glyph = it.cp;
            v.glyphSize = it.size;
            v.glyphStyle = it.bold ? 1 : 0;
            verts_.push_back(v);
          }
          ++visible_;
          Rect r{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
          // The first box is copied, since joining it with the initial zero rectangle would
          // stretch the extents to the origin.
          if (!haveExtents) {
            extents_ = r;
            haveExtents = true;
          } else {
            float x0 = std::min(extents_.xMin(), r.xMin()), y0 = std::min(extents_.yMin(), r.yMin());
            float x1 = std::max(extents_.xMax(), r.xMax()), y1 = std::max(extents_.yMax(), r.yMax());
            extents_ = {x0, y0, x1 - x0, y1 - y0};
          }
        }
      }
      // adv includes the kerning, so the pen lands where the next glyph's own kerning is measured
      // from.
      pen += adv[k];
    }
    y -= height;
  }
  return true;
}

// Measures with wrapping, truncation and best fit off, so only newlines in the text break lines
// and the widest line counts. The result is in units: 300 pixels at scale 2 give 150.
float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  s.generationExtents = {0, 0};
  Populate(text, s);
  return content_width_ / (s.scaleFactor > 0 ? s.scaleFactor : 1);
}

// Keeps the width and wrap mode of the given settings, because the number of lines depends on
// them; only the height limit is lifted.
float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  s.generationExtents.y = 0;
  Populate(text, s);
  return content_height_ / (s.scaleFactor > 0 ? s.scaleFactor : 1);
}

// ---- text ----

std::string TextFitFault(Text& text) {
  const std::string shown = text.shownText();
  if (shown.empty()) return {};
  auto* rt = text.rectTransform();
  const Vec2 size = rt ? rt->rect().size() : Vec2{};
  // A separate generator, so the check leaves the label's own cached layout alone.
  TextGenerator g;
  g.Populate(shown, text.GetGenerationSettings(size));
  // The generator reports its content size in pixels, so the box is scaled to match before
  // comparing.
  const Vec2 box = size * text.pixelsPerUnit();
  // Tested first because truncation leaves just the lines that fit, so the height test below would
  // not notice the loss.
  if (g.droppedLines()) return "cut: its last lines do not fit the label's height";
  if (g.brokeInsideWord()) return "a word is broken across lines";
  if (g.contentWidth() > box.x + 0.5f) return "runs past the label's width";
  if (g.contentHeight() > box.y + 0.5f) return "runs past the label's height";
  return {};
}

void Text::SetText(std::string value) {
  // Setting an equal value returns early, here and in the setters below, so it costs no mesh
  // rebuild.
  if (value == text_) return;
  text_ = std::move(value);
  SetVerticesDirty();
}
void Text::SetFont(std::string name) {
  if (name == font_) return;
  font_ = std::move(name);
  SetVerticesDirty();
}
void Text::SetFontSize(int size) {
  if (size == font_size_) return;
  font_size_ = size;
  SetVerticesDirty();
}
void Text::SetFontStyle(FontStyle s) {
  if (s == font_style_) return;
  font_style_ = s;
  SetVerticesDirty();
}
void Text::SetLineSpacing(float v) {
  if (v == line_spacing_) return;
  line_spacing_ = v;
  SetVerticesDirty();
}
void Text::SetSupportRichText(bool on) {
  if (on == rich_text_) return;
  rich_text_ = on;
  SetVerticesDirty();
}
void Text::SetAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  SetVerticesDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  if (m == h_overflow_) return;
  h_overflow_ = m;
  SetVerticesDirty();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
  if (m == v_overflow_) return;
  v_overflow_ = m;
  SetVerticesDirty();
}
void Text::SetResizeTextForBestFit(bool on) {
  if (on == best_fit_) return;
  best_fit_ = on;
  SetVerticesDirty();
}
void Text::SetResizeTextMinSize(int v) {
  if (v == best_min_) return;
  best_min_ = v;
  SetVerticesDirty();
}
void Text::SetResizeTextMaxSize(int v) {
  if (v == best_max_) return;
  best_max_ = v;
  SetVerticesDirty();
}

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  // Without a canvas, one unit is laid out as one pixel.
  return c ? c->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vec2 extents) const {
  TextGenerationSettings s;
  s.font = font_;
  s.color = color_;
  s.fontSize = font_size_;
  s.exactFontSize = exact_size_;
  s.lineSpacing = line_spacing_;
  s.richText = rich_text_;
  s.scaleFactor = pixelsPerUnit();
  s.fontStyle = font_style_;
  s.textAnchor = alignment_;
  s.alignByGeometry = align_by_geometry_;
  s.resizeTextForBestFit = best_fit_;
  s.resizeTextMinSize = best_min_;
  s.resizeTextMaxSize = best_max_;
  s.verticalOverflow = v_overflow_;
  s.horizontalOverflow = h_overflow_;
  s.generationExtents = extents;
  // Without a rectangle the pivot keeps the default of the settings struct.
  if (auto* rt = rectTransform()) s.pivot = rt->pivot();
  return s;
}

const TextGenerator& Text::cachedTextGenerator() {
  auto* rt = rectTransform();
  generator_.Populate(text_, GetGenerationSettings(rt ? rt->rect().size() : Vec2{}));
  return generator_;
}

float Text::preferredWidth() const {
  // The two measurements and the drawn layout each use their own generator. Sharing one would
  // replace its single cached result on each call and force a new layout every time.
  return width_generator_.GetPreferredWidth(text_, GetGenerationSettings({0, 0}));
}

float Text::preferredHeight() const {
  auto* rt = rectTransform();
  // The current width is passed because it decides the wrapping, so a height read before the width
  // is final can be out of date.
  return height_generator_.GetPreferredHeight(text_, GetGenerationSettings({rt ? rt->rect().width : 0, 0}));
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const TextGenerator& gen = cachedTextGenerator();
  // The lower bound avoids dividing by a zero scale.
  const float unitsPerPixel = 1.0f / std::max(1e-6f, pixelsPerUnit());
  const auto& verts = gen.verts();
  // Vertices come in fours, one quad per visible glyph. Writing the test as q + 3 < size avoids
  // the unsigned underflow that size - 3 would give for an empty list.
  for (size_t q = 0; q + 3 < verts.size(); q += 4) {
    UIVertex quad[4];
    for (int k = 0; k < 4; ++k) {
      // Scaled in a copy, since the generator's vertices are cached and may serve a later rebuild.
      quad[k] = verts[q + k];
      quad[k].position.x *= unitsPerPixel;
      quad[k].position.y *= unitsPerPixel;
    }
    vh.AddUIVertexQuad(quad);
  }
}

}  // namespace eng
