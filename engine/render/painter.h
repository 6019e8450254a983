#pragma once
// The drawing backend: primitives drawn through an SDL renderer, either a window's or a software one
// on a picture in memory (OffscreenTarget). The UI renderer turns its draw list into these calls.
//
// Coordinates: callers draw in their own 2D space; SetView maps it to target pixels. The default
// view is screen space: pixels, y up, origin at the bottom-left (the engine's screen convention).
// Quads list their corners as bottom-left, top-left, top-right, bottom-right.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/soft_raster.h"
#include "engine/render/texture2d.h"

namespace eng {

struct MeshVertex {
  Vec2 position;
  Color color;
  Vec2 uv;  // in the sprite's picture, (0, 0) bottom-left to (1, 1) top-right
};

enum class FillMethod { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Origins, as the UI model numbers them. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right. Radial180 and Radial360:
// 0 bottom, 1 left, 2 top, 3 right.
struct SpriteDraw {
  std::string_view sprite;  // key of the sprite table
  Vec2 corners[4];          // bottom-left, top-left, top-right, bottom-right
  Color color = Color::white();
  bool sliced = true;       // nine-slice when the sprite has borders (filled sprites never slice)
  float borderScale = 1;    // caller units per reference unit (the canvas scale factor)
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Material floats of the shine effect; a location below -1 draws no shine. The band runs across
  // the sprite from location 0 (bottom-left) to 1 (top-right); the width is a fraction of the sprite.
  float shineLocation = -2;
  float shineWidth = 0.15f;
};

struct GlyphPlacement {
  char32_t codePoint;
  Vec2 pen;  // the glyph's origin on the baseline, caller units
};

struct GlyphRunDraw {
  std::string_view font;  // "" = the default font
  float size = 32;        // font size in caller units
  Color color = Color::white();
  // Directions of the glyphs' x and y (up) axes in caller units per font unit: (1, 0) and (0, 1)
  // for upright text; rotated or scaled text gives other axes.
  Vec2 xAxis{1, 0};
  Vec2 yAxis{0, 1};
  std::span<const GlyphPlacement> glyphs;
};

class Painter {
 public:
  // Draws through `renderer`, whose output is `width` x `height` pixels. Does not own the renderer.
  Painter(SDL_Renderer* renderer, int width, int height);
  // Draws into our own software rasteriser instead (offscreen pictures). Does not own it.
  Painter(SoftRaster* raster, int width, int height);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The output changed size (a resized window).
  void Resize(int width, int height);

  // Caller units to target pixels (y down). Resets to screen space, see above.
  void SetView(const Affine2D& toPixels);
  void SetScreenView();
  const Affine2D& view() const { return view_; }

  void Clear(Color color);
  void Quad(const Vec2 corners[4], Color color);
  void Quad(const Vec2 corners[4], const Color colors[4]);
  void Sprite(const SpriteDraw& draw);
  // Triangles; `sprite` empty for untextured colour. Indices refer to `vertices`. With `shine`, a
  // white band is drawn over the mesh, masked by the sprite's shape (see SpriteDraw).
  struct Shine {
    float location = 0;
    float width = 0.15f;
  };
  void Mesh(std::span<const MeshVertex> vertices, std::span<const int> indices, std::string_view sprite = {},
            const Shine* shine = nullptr);
  // Fills a rectangle of caller space, replacing what is there (a camera's background).
  void FillRect(const Rect& rect, Color color);
  // One glyph over its ink box: `quad` (bottom-left, top-left, top-right, bottom-right) is the box
  // (minX, minY)-(maxX, maxY) of the glyph's metrics at `fontSize`, placed in caller space.
  void GlyphBox(std::string_view font, float fontSize, char32_t codePoint, const Vec2 quad[4], const Color colors[4]);
  // Text as triangles: vertex i draws glyph `codePoints[i]`, its uv (0, 0)-(1, 1) spanning that
  // glyph's ink box at `fontSize` (the three vertices of a triangle name the same glyph).
  void GlyphTriangles(std::string_view font, float fontSize, std::span<const MeshVertex> vertices,
                      std::span<const char32_t> codePoints, std::span<const int> indices);
  void Glyphs(const GlyphRunDraw& run);
  // Convenience: one line of UTF-8 text with its baseline starting at `pen`.
  void Text(std::string_view utf8, Vec2 pen, float size, Color color, std::string_view font = {});
  // A line through the points, `width` caller units wide; one colour per point (or one for all).
  void Polyline(std::span<const Vec2> points, float width, std::span<const Color> colors, bool roundJoins = false);

  // Clipping to a rectangle of caller space (its bounding box in pixels); nested clips intersect.
  void PushClip(const Rect& rect);
  void PopClip();

  // Number of draw submissions since the last Clear (diagnostics, benchmarks).
  int submissions() const { return submissions_; }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::shared_ptr<SoftTexture> soft;  // the picture itself, when drawing into a SoftRaster
  };
  // A glyph's picture in the atlas: its rectangle on a page (with a clear margin around the ink),
  // and where that rectangle sits from the pen, in raster pixels, y up.
  struct Glyph {
    int page = -1;  // -1: nothing to draw
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0;
  };
  struct AtlasPage {
    SDL_Texture* texture = nullptr;
    std::shared_ptr<SoftTexture> soft;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };
  struct FontAtSize;

  const Texture* SpriteTexture(std::string_view key, bool whiteMask, int level = 0);
  const Glyph* GlyphTexture(std::string_view font, int pixelSize, char32_t cp);
  bool PlaceInAtlas(int w, int h, Glyph& g);
  bool live() const { return renderer_ || soft_; }
  void Submit(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx, const Texture* texture);
  void Submit(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx, const AtlasPage& page);
  SDL_Vertex ToSdl(Vec2 p, Color c, Vec2 uv) const;
  void ApplyClip();

  SDL_Renderer* renderer_ = nullptr;
  SoftRaster* soft_ = nullptr;
  int width_, height_;
  Affine2D view_;
  std::vector<SDL_Rect> clips_;
  std::unordered_map<std::string, Texture> textures_;
  std::unordered_map<std::string, std::unique_ptr<FontAtSize>> fonts_;
  std::vector<AtlasPage> pages_;
  std::vector<SDL_Vertex> scratch_vertices_;
  std::vector<int> scratch_indices_;
  int submissions_ = 0;
};

// A picture in memory drawn by our software rasteriser (SoftRaster): tests, screenshots, "share.png".
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool ok() const { return painter_ != nullptr; }
  Painter& painter() { return *painter_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Texture2D ReadImage() const;

 private:
  int width_, height_;
  std::unique_ptr<SoftRaster> raster_;
  std::unique_ptr<Painter> painter_;
};

}  // namespace eng
