#pragma once
// Our own software rasteriser for offscreen pictures (tests, screenshots, "share.png"). It draws
// what the Painter submits: textured, colour-modulated triangles blended over the picture in
// straight alpha (the SDL "blend" mode), clipped to one rectangle; solid fills that replace pixels.
//
// Triangles are filled span by span: each pixel whose centre lies inside (left and top edges
// inclusive, so triangles sharing an edge neither overlap nor leave gaps) gets the vertex colour
// and texture coordinate interpolated linearly, the texture sampled bilinearly with its edges
// clamped. Positions are target pixels, y down; texture coordinates run 0..1, (0, 0) the picture's
// top-left corner.
#include <SDL.h>

#include <cstdint>
#include <span>
#include <utility>

#include "engine/render/texture2d.h"
#include "engine/ui/draw_list.h"

namespace eng {

// A picture the rasteriser samples, with what it knows about it to take shorter paths.
struct SoftTexture {
  Texture2D pixels;              // straight alpha, as given
  std::vector<uint8_t> premul;   // the same with colour times alpha: what is sampled
  bool white = false;            // every pixel opaque white: sampling can be skipped
  SoftTexture() = default;
  explicit SoftTexture(Texture2D p) : pixels(std::move(p)) { Analyse(); }
  // Call after changing all of `pixels`, or (Refresh) a rectangle of them.
  void Analyse();
  void Refresh(int x, int y, int w, int h);
};

class SoftRaster {
 public:
  SoftRaster(int width, int height);

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const Texture2D& image() const { return image_; }

  // Clipping: only pixels inside the rectangle (target pixels, y down) are touched. An empty
  // rectangle draws nothing.
  void SetClip(int x, int y, int w, int h);
  void ResetClip();

  // Every pixel, ignoring the clip.
  void Clear(Color32 c);
  // Pixels whose centres lie in [x0, x1) x [y0, y1), within the clip, replaced by `c`.
  void FillRect(float x0, float y0, float x1, float y1, Color32 c);
  // Triangles of `vertices` (3 indices each; indices out of range drop their triangle), textured
  // with `texture` (nullptr: plain colour).
  void Triangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices, const SoftTexture* texture);

 private:
  void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SoftTexture* texture);

  Texture2D image_;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // [x0, x1) x [y0, y1)
};

}  // namespace eng
