#pragma once
// A picture in memory: RGBA, 8 bits per channel, straight alpha, rows top to bottom. Frames,
// screenshots and the sprite table's pictures are these; PNG files read and write them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Texture2D {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  Texture2D() = default;
  Texture2D(int w, int h, Color fill = Color::clear());

  bool empty() const { return width <= 0 || height <= 0; }
  // (0, 0) is the top-left pixel. Outside the picture: transparent black.
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const { return Pixel(x, y); }
  uint8_t* Row(int y) { return rgba.data() + static_cast<size_t>(y) * width * 4; }
  const uint8_t* Row(int y) const { return rgba.data() + static_cast<size_t>(y) * width * 4; }
};

// Rgb leaves the alpha channel out of the file (an opaque picture such as a screenshot).
enum class PngFormat { Rgba, Rgb };

// The picture as the bytes of a PNG file (empty when there is no picture).
std::vector<uint8_t> EncodeToPNG(const Texture2D& image, PngFormat format = PngFormat::Rgba);

// Writes a PNG (RGBA, 8 bits). The file is written to a temporary name beside it and renamed into
// place, so a failed write never leaves a truncated picture. False with `error` set on failure.
bool WritePng(const std::string& path, const Texture2D& image, std::string* error = nullptr,
              PngFormat format = PngFormat::Rgba);
// Reads a PNG of any colour type into RGBA. False with `error` set when the file is missing or broken.
bool ReadPng(const std::string& path, Texture2D& image, std::string* error = nullptr);

}  // namespace eng
