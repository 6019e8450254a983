#pragma once
// The draw list: what the UI renderer produces for one frame and what a drawing backend consumes.
//
// Every command is already in target pixels: x to the right, y up, origin at the bottom-left corner
// of the target (the same space as pointer positions and eng::Screen). The backend maps it to its
// surface (flipping y) and draws the commands in order; later commands cover earlier ones.
//
// Commands:
//  - Clear: fill the viewport rectangle with a colour (a camera's background).
//  - Mesh: textured triangles. Each vertex has a position, a colour (straight alpha, multiplied with
//    the texture) and a texture coordinate. The texture is the sprite `sprite` of the sprite-key
//    table (engine/render/sprites.h; "" means plain white), addressed with uv (0, 0) at the picture's
//    bottom-left and (1, 1) at its top-right. Nine-slicing, fill amounts, gradients and every other
//    mesh effect are already in the geometry, so a backend only draws triangles.
//  - Glyphs: text, as textured triangles like Mesh, in font `font` at pixel size `fontSize`. The
//    texture of a vertex is the glyph `glyphs[i]` (one code point per vertex): its uv is (0, 0) at
//    the bottom-left and (1, 1) at the top-right of that glyph's ink box, the box (minX, minY)-(maxX,
//    maxY) of its GlyphMetrics around the pen on the baseline. Each glyph is normally a quad (four
//    vertices: bottom-left, top-left, top-right, bottom-right, two triangles), rotated and scaled with
//    its element; mesh effects (shadows, outlines, gradients) may add or split triangles, but the
//    three vertices of a triangle always name the same glyph. The vertex colour tints the glyph
//    (coverage times colour).
//
// Every command may carry a clip rectangle (integer pixels, same space): nothing outside it is drawn.
// Every command names the element that drew it (`source`: null for world drawables), valid only for
// the frame the list was built in; backends ignore it, checks of what a player sees use it.
// Every command may name a material with float parameters (for example "UI/Shine" with
// "_ShineLocation" and "_ShineWidth"); a backend that does not know the material draws it plainly.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Graphic;

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color32&) const = default;
  // Each channel clamped to [0, 1], times 255, rounded to the nearest whole number.
  static Color32 From(Color c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(mathf::Clamp01(v) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
  }
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

struct DrawVertex {
  Vec2 position;  // target pixels, y up
  Color32 color;
  Vec2 uv;
};

struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size, target pixels, y up
  constexpr bool operator==(const ClipRect&) const = default;
};

struct DrawCommand {
  enum class Kind : uint8_t { Clear, Mesh, Glyphs };
  Kind kind = Kind::Mesh;

  // Clear
  Color clearColor = Color::black();
  ClipRect viewport;

  // Mesh and Glyphs
  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, 3 indices each
  std::string sprite;             // Mesh: sprite key ("" = white)
  std::string font;               // Glyphs: font name (engine/render/font.h)
  float fontSize = 0;             // Glyphs: pixel size
  std::vector<char32_t> glyphs;   // Glyphs: the code point of each vertex

  bool clipped = false;
  ClipRect clip;

  std::string material;  // "" = the default material
  std::vector<std::pair<std::string, float>> materialFloats;

  const Graphic* source = nullptr;  // the element that drew it (see above)
};

struct DrawList {
  int width = 0, height = 0;  // target size in pixels
  std::vector<DrawCommand> commands;

  void Clear() { commands.clear(); }
  size_t size() const { return commands.size(); }
};

}  // namespace eng
