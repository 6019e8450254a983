#include "engine/render/texture2d.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/regular_file.h"

namespace eng {
namespace {

uint8_t ToByte(float v) {
  v = mathf::Clamp01(v);
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

Texture2D::Texture2D(int w, int h, Color fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
  rgba.resize(static_cast<size_t>(width) * height * 4);
  uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
}

Color Texture2D::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodeToPNG(const Texture2D& image, PngFormat format) {
  std::vector<uint8_t> out;
  if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return out;
  }
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(image.Row(y));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  const bool rgb = format == PngFormat::Rgb;
  png_set_IHDR(png, info, image.width, image.height, 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  if (rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);  // the rows' alpha bytes are left out
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool WritePng(const std::string& path, const Texture2D& image, std::string* error, PngFormat format) {
  std::vector<uint8_t> bytes = EncodeToPNG(image, format);
  if (bytes.empty()) {
    SetError(error, image.empty() ? "no picture to write" : "cannot encode the picture");
    return false;
  }
  // The picture replaces the file by a rename; only a regular file (or nothing) may be replaced.
  std::string refused;
  if (!MayReplaceFile(path, &refused)) {
    SetError(error, refused);
    return false;
  }
  std::string temp = path + ".part";
  // The neighbour is opened only when it is a regular file (or absent): a FIFO there would wait.
  const int fd = OpenRegularFile(temp, O_WRONLY | O_CREAT | O_TRUNC, &refused);
  if (fd < 0) {
    SetError(error, "cannot write " + path + ": " + temp + ": " + refused);
    return false;
  }
  File file(::fdopen(fd, "wb"));
  if (!file) {
    SetError(error, "cannot write " + path + ": " + std::strerror(errno));
    ::close(fd);
    return false;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  bool flushed = std::fflush(file.get()) == 0;
  bool closed = std::fclose(file.release()) == 0;
  if (!written || !flushed || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    std::remove(temp.c_str());
    SetError(error, "cannot write " + path + ": " + why);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, Texture2D& image, std::string* error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    SetError(error, "cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  png_byte sig[8];
  if (std::fread(sig, 1, 8, file.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
    SetError(error, path + " is not a PNG file");
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "out of memory reading " + path);
    return false;
  }
  Texture2D out;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, path + " is damaged");
    return false;
  }
  png_init_io(png, file.get());
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "bad size");
  int color = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
  if (depth == 16) png_set_strip_16(png);
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(color & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.Row(static_cast<int>(y));
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  image = std::move(out);
  return true;
}

}  // namespace eng
