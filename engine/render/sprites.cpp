/*
 * Keeps a table of named pictures, each with its size, border and a painter that runs when its
 * pixels are first asked for. The table is made on first use: BuildTable adds procedural shapes,
 * distance functions that Fill turns into soft-edged pixels, and then the SVG files of the sprites
 * folder, which win over shapes of the same key. Info and Pixels answer an unknown key with
 * "UISprite", while Has tells the truth about it. Find, Add and Register share the one table, and
 * replacing an entry frees the picture drawn for it, so a reference from Pixels lasts only until
 * then.
 */
#include "engine/render/sprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/resource_path.h"

namespace eng {
namespace {

// ---- signed distances in unit coordinates (y up); negative inside ----

using Sdf = std::function<float(Vec2)>;

float Circle(Vec2 p, Vec2 c, float r) { return (p - c).magnitude() - r; }

// Symmetry folds p into one quadrant, and q is its offset from the corner of a box shrunk by
// `radius`. Outside, the distance is the length of the positive part of q; inside, it is the
// nearer side; taking `radius` off grows the box back with round corners. With half 0.5, radius
// 0.25 and p on the middle of the right side, q.x is 0.25 and the result 0. `radius` should not
// exceed the smaller half.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius = 0) {
  Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// h is how far along the line the nearest point lies; holding it within 0 and 1 gives round ends.
// The 1e-9 floor lets a segment whose ends coincide come out as a dot instead of dividing by zero.
float Segment(Vec2 p, Vec2 a, Vec2 b, float thickness) {
  Vec2 pa = p - a, ba = b - a;
  float h = mathf::Clamp01(Vec2::Dot(pa, ba) / std::max(Vec2::Dot(ba, ba), 1e-9f));
  return (pa - ba * h).magnitude() - thickness * 0.5f;
}

// r is the middle of the band: 0.44 with thickness 0.1 covers radii 0.39 to 0.49.
float Ring(Vec2 p, Vec2 c, float r, float thickness) {
  return std::fabs((p - c).magnitude() - r) - thickness * 0.5f;
}

// Ellipse, approximately (exact on the axes, good enough for pictures).
float Ellipse(Vec2 p, Vec2 c, Vec2 radii) {
  Vec2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
  return (q.magnitude() - 1.0f) * std::min(radii.x, radii.y);
}

// Keeps the squared distance to the nearest edge in d, so one square root at the end is enough,
// and flips the sign for each edge crossed by a level ray from p: an odd count means inside.
// Points may run in either direction, but there must be at least one, and neighbours must differ
// because an edge's squared length is a divisor.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = Vec2::Dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * mathf::Clamp01(Vec2::Dot(w, e) / Vec2::Dot(e, e));
    d = std::min(d, Vec2::Dot(b, b));
    // c1 and c2 are both true for an edge that spans p's height going up and both false for one
    // going down; c3 tells the side p is on. Equality counts at one end only, so a corner shared
    // by two edges is not counted twice.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Negative means inside, so min joins two shapes, max keeps what they share, and negating b turns
// it inside out. Away from the outline the results are not exact distances, but Fill needs
// precision only within half a pixel of zero.
float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }
float Intersect(float a, float b) { return std::max(a, b); }

// Outer and inner corners take turns every 180 / points degrees. Five points start with a tip
// straight up at 90, then an inner corner at 126 and the next tip at 162.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int points, float rotationDeg = 90) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? outer : inner;
    float a = (rotationDeg + i * 180.0f / points) * mathf::Deg2Rad;
    v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return v;
}

// ---- painting ----

// Composites a colour over the picture where the distance is negative, with a one-pixel soft edge.
// Unit coordinates map the picture's shorter side to [0, 1]; y up.
void Fill(Texture2D& img, const Sdf& sdf, Color color) {
  float scale = static_cast<float>(std::min(img.width, img.height));
  for (int y = 0; y < img.height; ++y) {
    uint8_t* row = img.Row(y);
    for (int x = 0; x < img.width; ++x) {
      // Sampled at the pixel's centre, with y turned over because row 0 is the top: in a picture
      // 160 high, row 0 lies at 159.5 / 160.
      Vec2 u{(x + 0.5f) / scale, (img.height - y - 0.5f) / scale};
      // The distance in pixels becomes coverage: -0.5 or less is full, 0 on the outline is half,
      // 0.5 or more is none.
      float cover = mathf::Clamp01(0.5f - sdf(u) * scale);
      if (cover <= 0) continue;
      float a = color.a * cover;
      uint8_t* px = row + x * 4;
      float da = px[3] / 255.0f;
      float oa = a + da * (1 - a);
      if (oa <= 0) continue;
      const float src[3] = {color.r, color.g, color.b};
      for (int k = 0; k < 3; ++k) {
        float dc = px[k] / 255.0f;
        // Straight-alpha "over": both colours are weighted by their alpha, then divided by the
        // combined one. On a clear pixel da is 0 and the result is the source colour itself, so
        // soft edges do not darken; half-covering white over opaque black gives 0.5.
        float oc = (src[k] * a + dc * da * (1 - a)) / oa;
        px[k] = static_cast<uint8_t>(mathf::Clamp01(oc) * 255.0f + 0.5f);
      }
      px[3] = static_cast<uint8_t>(mathf::Clamp01(oa) * 255.0f + 0.5f);
    }
  }
}

// Every pixel from a function of its unit position (x and y in [0, 1] over the whole picture).
void Shade(Texture2D& img, const std::function<Color(Vec2)>& fn) {
  // Unlike Fill this overwrites the pixel, alpha included, and each axis has its own scale, so a 4
  // x 64 strip still sees both run from 0 to 1.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.SetPixel(x, y, fn({(x + 0.5f) / img.width, (img.height - y - 0.5f) / img.height}));
}

const Color kWhite{1, 1, 1, 1};
const Color kGold = Color::FromBytes(255, 200, 40);
const Color kGoldDark = Color::FromBytes(214, 148, 20);
const Color kBrown = Color::FromBytes(150, 88, 40);
const Color kBrownDark = Color::FromBytes(105, 58, 24);
const Color kRed = Color::FromBytes(226, 62, 70);
const Color kInk = Color::FromBytes(40, 34, 30);

// `pixels` stays null until SpriteTable::Pixels first needs it; `paint` may be empty and is tested
// before the call.
struct Entry {
  SpriteInfo info;
  SpriteTable::Painter paint;
  std::unique_ptr<Texture2D> pixels;
};

using Table = std::map<std::string, Entry, std::less<>>;

// Uses one border width for all four sides. Assigning to t[key] replaces an earlier entry whole,
// drawn pixels included, so the next request paints the new one.
void Add(Table& t, std::string key, int w, int h, float border, float ppu, SpriteTable::Painter paint) {
  Entry e;
  e.info.key = key;
  e.info.width = w;
  e.info.height = h;
  for (float& b : e.info.border) b = border;
  e.info.pixelsPerUnit = ppu;
  e.paint = std::move(paint);
  t[key] = std::move(e);
}

// The radius comes in pixels and Box wants a share of the side: 12 of 64 is 0.1875. The calls
// below give a border wider than the radius (16 against 12), so the curve of the corner lies
// wholly within it.
void AddRounded(Table& t, std::string key, int size, float radius, float border, Color c = kWhite) {
  Add(t, std::move(key), size, size, border, 1, [size, radius, c](Texture2D& img) {
    float r = radius / size;
    Fill(img, [r](Vec2 p) { return Box(p, {0.5f, 0.5f}, {0.5f, 0.5f}, r); }, c);
  });
}

// 160 pixels at 1.25 per unit make an icon 128 units wide.
void AddIcon(Table& t, std::string key, std::function<void(Texture2D&)> paint) {
  Add(t, std::move(key), 160, 160, 0, 1.25f, std::move(paint));
}

// Drawn sprites are SVG files a designer can edit: resources/sprites/<key>.svg, rasterised (anti-
// aliased) when first used, at the size resources/sprites/sprites.json gives for the key
// ({"key": {"width": w, "height": h, "border": b, "ppu": p}}; 256 x 256, no border and 1 otherwise).
// A file replaces a procedural sprite of the same key.
// The sprites folder last read: a key missing from the table is looked for again when the resources
// root has changed since (tests and tools may point it elsewhere after the table was made).
std::string& ScannedDir() {
  // A local static exists from the first call on, even when that call comes while the table itself
  // is still being built.
  static std::string dir;
  return dir;
}

// Only registers the files; each is opened and rasterised when its painter runs. The table is
// passed in because the first call comes from BuildTable, when the static in GetTable is not ready
// yet and must not be asked for.
void AddSvgSprites(Table& t) {
  namespace fs = std::filesystem;
  const fs::path dir = render::ResourcePath("sprites");
  // Recorded before the folder is checked, so a root without a sprites folder is not tried again
  // at each failed lookup.
  ScannedDir() = dir.string();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  nlohmann::json manifest = nlohmann::json::object();
  if (std::ifstream in(dir / "sprites.json"); in) {
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
    // test below catches.
    manifest = nlohmann::json::parse(in, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
      Log::Error("Sprites: resources/sprites/sprites.json is not a JSON object; using default sizes");
      manifest = nlohmann::json::object();
    }
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".svg") continue;
    const std::string key = entry.path().stem().string();
    const nlohmann::json spec = manifest.contains(key) && manifest[key].is_object() ? manifest[key] : nlohmann::json::object();
    // A value of the wrong type counts as absent; get<float> would throw on a string.
    auto number = [&spec](const char* name, float fallback) {
      return spec.contains(name) && spec[name].is_number() ? spec[name].get<float>() : fallback;
    };
    const int w = std::clamp(static_cast<int>(number("width", 256)), 1, 4096);
    const int h = std::clamp(static_cast<int>(number("height", 256)), 1, 4096);
    const std::string path = entry.path().string();
    // `path` is captured by value because the painter runs long after this loop. The floor of 0.01
    // keeps a zero or negative "ppu" out of the table.
    Add(t, key, w, h, number("border", 0), std::max(0.01f, number("ppu", 1)), [path, key](Texture2D& img) {
      SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
      SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, img.width, img.height) : nullptr;
      // The SVG loader leaves the stream open, so it is closed here whether or not loading worked.
      if (rw) SDL_RWclose(rw);
      // RGBA32 means the bytes R, G, B, A in memory order on any machine, so rows can be copied
      // straight into the texture.
      SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
      if (raw) SDL_FreeSurface(raw);
      if (!rgba) {
        Log::Error("Sprites: could not read " + path + ": " + SDL_GetError());
        // Magenta shows up an unreadable file on screen. Pixels keeps it like any drawn picture,
        // so the file is not tried again.
        img = Texture2D(img.width, img.height, Color(1, 0, 1, 1));
        return;
      }
      // The surface need not have the size asked for, so only the part common to both is copied,
      // and its rows are stepped by `pitch`, which may include padding.
      const int cw = std::min(img.width, rgba->w), ch = std::min(img.height, rgba->h);
      for (int y = 0; y < ch; ++y) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy(src, src + cw * 4, img.Row(y));
      }
      SDL_FreeSurface(rgba);
    });
  }
}

Table BuildTable() {
  Table t;
  Add(t, "white", 4, 4, 0, 1, [](Texture2D& img) { img = Texture2D(img.width, img.height, kWhite); });
  Add(t, "", 4, 4, 0, 1, [](Texture2D& img) { img = Texture2D(img.width, img.height, kWhite); });
  Add(t, "square", 8, 8, 0, 1, [](Texture2D& img) { img = Texture2D(img.width, img.height, kWhite); });
  AddRounded(t, "UISprite", 64, 12, 16);
  AddRounded(t, "rounded", 128, 40, 48);
  AddRounded(t, "rounded_small", 64, 16, 20);
  AddRounded(t, "slot", 96, 20, 28);
  // Half the side as radius makes a full circle. Borders of 127 leave 256 - 2 * 127 = 2 pixels in
  // the middle to stretch.
  Add(t, "pill", 256, 256, 127, 1, [](Texture2D& img) {
    Fill(img, [](Vec2 p) { return Box(p, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.5f); }, kWhite);
  });
  Add(t, "letter_tile", 128, 128, 40, 1, [](Texture2D& img) {
    // A tile with a darker lip along its bottom edge.
    Fill(img, [](Vec2 p) { return Box(p, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.22f); }, Color(0.78f, 0.78f, 0.8f, 1));
    // The white face spans y from 0.06 to 1, so the grey below it shows only in the bottom 0.06,
    // nearly 8 of the 128 pixels.
    Fill(img, [](Vec2 p) { return Box(p, {0.5f, 0.53f}, {0.5f, 0.47f}, 0.22f); }, kWhite);
  });
  Add(t, "circle", 256, 256, 0, 1, [](Texture2D& img) {
    // 0.496 instead of 0.5 leaves about one pixel of the 256 free on each side, room for the soft
    // edge.
    Fill(img, [](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.496f); }, kWhite);
  });
  Add(t, "ring", 256, 256, 0, 1, [](Texture2D& img) {
    Fill(img, [](Vec2 p) { return Ring(p, {0.5f, 0.5f}, 0.44f, 0.1f); }, kWhite);
  });
  // A square with a round hole: it turns a square opening in a dim layer into a round one.
  Add(t, "hole_round", 256, 256, 0, 1, [](Texture2D& img) {
    // The minus sign turns the circle inside out: the corners are filled and the disc stays clear.
    Fill(img, [](Vec2 p) { return -Circle(p, {0.5f, 0.5f}, 0.496f); }, kWhite);
  });
  Add(t, "ring_thin", 256, 256, 0, 1, [](Texture2D& img) {
    Fill(img, [](Vec2 p) { return Ring(p, {0.5f, 0.5f}, 0.47f, 0.04f); }, kWhite);
  });
  Add(t, "circle_soft", 128, 128, 0, 1, [](Texture2D& img) {
    Shade(img, [](Vec2 u) {
      // d is 0 in the middle and 1 at the nearest point of each side. Squaring makes the glow fall
      // off quickly at first: halfway out alpha is 0.25.
      float d = (u - Vec2{0.5f, 0.5f}).magnitude() * 2;
      float a = mathf::Clamp01(1 - d);
      return Color(1, 1, 1, a * a);
    });
  });
  Add(t, "gradient_v", 4, 64, 0, 1, [](Texture2D& img) { Shade(img, [](Vec2 u) { return Color(1, 1, 1, u.y); }); });
  Add(t, "gradient_h", 64, 4, 0, 1, [](Texture2D& img) { Shade(img, [](Vec2 u) { return Color(1, 1, 1, 1 - u.x); }); });
  Add(t, "background", 8, 128, 0, 1, [](Texture2D& img) {
    Shade(img, [](Vec2 u) {
      float v = 0.82f + 0.18f * u.y;
      return Color(v, v, v, 1);
    });
  });
  Add(t, "shine", 128, 128, 0, 1, [](Texture2D& img) {
    Shade(img, [](Vec2 u) {
      // 0.7071 turns x - y into the distance from the rising diagonal; times 6, the band fades out
      // a sixth of the side away from it, with a peak of 0.8.
      float d = std::fabs((u.x - u.y) * 0.7071f) * 6;
      float a = mathf::Clamp01(1 - d);
      return Color(1, 1, 1, a * a * 0.8f);
    });
  });

  // ---- icons: white ones are tinted by their image's colour; coloured ones carry their own ----
  AddIcon(t, "star", [](Texture2D& img) {
    auto v = StarPoints({0.5f, 0.48f}, 0.46f, 0.2f, 5);
    // Taking 0.01 off the distance grows the star by that much and rounds its tips. The points are
    // worked out once per painting and captured, not once per pixel.
    Fill(img, [v](Vec2 p) { return Polygon(p, v) - 0.01f; }, kWhite);
  });
  AddIcon(t, "exp", [](Texture2D& img) {
    auto v = StarPoints({0.5f, 0.48f}, 0.46f, 0.22f, 5);
    Fill(img, [v](Vec2 p) { return Polygon(p, v) - 0.015f; }, Color::FromBytes(120, 190, 255));
    auto w = StarPoints({0.5f, 0.48f}, 0.3f, 0.14f, 5);
    Fill(img, [w](Vec2 p) { return Polygon(p, w); }, Color::FromBytes(200, 232, 255));
  });
  AddIcon(t, "heart", [](Texture2D& img) {
    std::vector<Vec2> tri{{0.1f, 0.6f}, {0.9f, 0.6f}, {0.5f, 0.1f}};
    Fill(img, [tri](Vec2 p) {
      return Union(Union(Circle(p, {0.3f, 0.64f}, 0.21f), Circle(p, {0.7f, 0.64f}, 0.21f)), Polygon(p, tri));
    }, kWhite);
  });
  // One coin of radius r around c (the whole icon is the coin at c = (0.5, 0.5), r = 0.46).
  auto coinAt = [](Texture2D& img, Vec2 c, float r) {
    // The details below are measured for the full-size coin, and k shrinks them along with it: r =
    // 0.32 gives k of about 0.7.
    const float k = r / 0.46f;
    Fill(img, [c, r](Vec2 p) { return Circle(p, c, r); }, kGoldDark);
    // The face sits 0.02 higher than the rim, so at full size the dark rim is 0.02 thick above and
    // 0.06 below.
    Fill(img, [c, k](Vec2 p) { return Circle(p, c + Vec2{0, 0.02f * k}, 0.42f * k); }, kGold);
    Fill(img, [c, k](Vec2 p) { return Ring(p, c + Vec2{0, 0.02f * k}, 0.32f * k, 0.04f * k); }, kGoldDark);
    auto v = StarPoints(c + Vec2{0, 0.01f * k}, 0.2f * k, 0.09f * k, 5);
    Fill(img, [v](Vec2 p) { return Polygon(p, v); }, kGoldDark);
    Fill(img, [c, k](Vec2 p) { return Ellipse(p, c + Vec2{-0.16f * k, 0.22f * k}, {0.08f * k, 0.05f * k}); },
         Color(1, 1, 1, 0.55f));
  };
  AddIcon(t, "coin", [coinAt](Texture2D& img) { coinAt(img, {0.5f, 0.5f}, 0.46f); });
  // Bigger amounts of coins: two coins, and a pile of three (the calendar's big-coin days).
  AddIcon(t, "coins_two", [coinAt](Texture2D& img) {
    coinAt(img, {0.36f, 0.4f}, 0.32f);
    coinAt(img, {0.64f, 0.6f}, 0.32f);
  });
  AddIcon(t, "coins_pile", [coinAt](Texture2D& img) {
    coinAt(img, {0.27f, 0.3f}, 0.25f);
    coinAt(img, {0.73f, 0.3f}, 0.25f);
    coinAt(img, {0.5f, 0.68f}, 0.27f);
  });
  AddIcon(t, "bee", [](Texture2D& img) {
    // Later fills cover earlier ones: the wings and the sting come first so that the body hides
    // their inner ends.
    Fill(img, [](Vec2 p) { return Ellipse(p, {0.42f, 0.7f}, {0.16f, 0.13f}); }, Color(1, 1, 1, 0.8f));
    Fill(img, [](Vec2 p) { return Ellipse(p, {0.6f, 0.72f}, {0.13f, 0.11f}); }, Color(1, 1, 1, 0.8f));
    Fill(img, [](Vec2 p) { return Segment(p, {0.08f, 0.42f}, {0.2f, 0.42f}, 0.05f); }, kInk);
    Fill(img, [](Vec2 p) { return Ellipse(p, {0.5f, 0.42f}, {0.34f, 0.22f}); }, kGold);
    Fill(img, [](Vec2 p) {
      float body = Ellipse(p, {0.5f, 0.42f}, {0.34f, 0.22f});
      float bands = Union(Box(p, {0.44f, 0.42f}, {0.045f, 0.3f}), Box(p, {0.6f, 0.42f}, {0.045f, 0.3f}));
      // The bands are taller than the body; cutting them with its ellipse makes the stripes follow
      // the outline.
      return Intersect(body, bands);
    }, kInk);
    Fill(img, [](Vec2 p) { return Circle(p, {0.72f, 0.46f}, 0.04f); }, kInk);
  });
  AddIcon(t, "check", [](Texture2D& img) {
    Fill(img, [](Vec2 p) {
      return Union(Segment(p, {0.18f, 0.5f}, {0.42f, 0.26f}, 0.14f), Segment(p, {0.42f, 0.26f}, {0.84f, 0.74f}, 0.14f));
    }, kWhite);
  });
  AddIcon(t, "cross", [](Texture2D& img) {
    Fill(img, [](Vec2 p) {
      return Union(Segment(p, {0.22f, 0.22f}, {0.78f, 0.78f}, 0.14f), Segment(p, {0.22f, 0.78f}, {0.78f, 0.22f}, 0.14f));
    }, kWhite);
  });
  // Returns a painter for an arrow turned counter-clockwise by the angle. The point is turned back
  // instead of the shape forward: at 90 degrees p = (0.5, 0.86) becomes q = (0.86, 0.5), the tip
  // of the right-pointing arrow, so the tip is drawn at the top.
  auto arrow = [](float angleDeg) {
    return [angleDeg](Texture2D& img) {
      float a = angleDeg * mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
      Fill(img, [c, s](Vec2 p) {
        // Rotate the point into the frame of a right-pointing arrow.
        Vec2 q{0.5f + (p.x - 0.5f) * c + (p.y - 0.5f) * s, 0.5f - (p.x - 0.5f) * s + (p.y - 0.5f) * c};
        std::vector<Vec2> head{{0.86f, 0.5f}, {0.5f, 0.84f}, {0.5f, 0.16f}};
        return Union(Polygon(q, head), Box(q, {0.34f, 0.5f}, {0.2f, 0.08f}, 0.03f));
      }, kWhite);
    };
  };
  AddIcon(t, "arrow_right", arrow(0));
  AddIcon(t, "arrow_up", arrow(90));
  AddIcon(t, "arrow_left", arrow(180));
  AddIcon(t, "arrow_down", arrow(270));
  AddIcon(t, "lock", [](Texture2D& img) {
    Fill(img, [](Vec2 p) {
      // -(p.y - 0.58) is negative above that height, so the intersection keeps the upper half of
      // the ring.
      float shackle = Intersect(Ring(p, {0.5f, 0.58f}, 0.2f, 0.08f), -(p.y - 0.58f));
      return Union(shackle, Box(p, {0.5f, 0.34f}, {0.28f, 0.22f}, 0.05f));
    }, kWhite);
    Fill(img, [](Vec2 p) { return Union(Circle(p, {0.5f, 0.38f}, 0.05f), Box(p, {0.5f, 0.3f}, {0.022f, 0.07f})); },
         Color(0, 0, 0, 0.35f));
  });
  AddIcon(t, "gear", [](Texture2D& img) {
    Fill(img, [](Vec2 p) {
      float d = Circle(p, {0.5f, 0.5f}, 0.3f);
      for (int i = 0; i < 8; ++i) {
        float a = i * 45 * mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
        // One tooth is described, lying to the right of the centre, and the point is turned in
        // steps of 45 degrees to meet all eight. It starts at 0.24, inside the disc of radius 0.3,
        // so no gap shows at its root.
        Vec2 q{(p.x - 0.5f) * c + (p.y - 0.5f) * s, -(p.x - 0.5f) * s + (p.y - 0.5f) * c};
        d = Union(d, Box(q, {0.34f, 0}, {0.1f, 0.065f}, 0.02f));
      }
      return Subtract(d, Circle(p, {0.5f, 0.5f}, 0.12f));
    }, kWhite);
  });
  AddIcon(t, "play", [](Texture2D& img) {
    std::vector<Vec2> v{{0.3f, 0.16f}, {0.84f, 0.5f}, {0.3f, 0.84f}};
    Fill(img, [v](Vec2 p) { return Polygon(p, v) - 0.02f; }, kWhite);
  });
  AddIcon(t, "pause", [](Texture2D& img) {
    Fill(img, [](Vec2 p) {
      return Union(Box(p, {0.34f, 0.5f}, {0.1f, 0.32f}, 0.04f), Box(p, {0.66f, 0.5f}, {0.1f, 0.32f}, 0.04f));
    }, kWhite);
  });
  AddIcon(t, "home", [](Texture2D& img) {
    std::vector<Vec2> roof{{0.08f, 0.52f}, {0.5f, 0.9f}, {0.92f, 0.52f}};
    Fill(img, [roof](Vec2 p) {
      float house = Union(Polygon(p, roof), Box(p, {0.5f, 0.34f}, {0.3f, 0.24f}, 0.02f));
      // The door reaches down to 0.09, just past the house's lower edge at 0.1, so the opening has
      // no sill.
      return Subtract(house, Box(p, {0.5f, 0.22f}, {0.08f, 0.13f}, 0.02f));
    }, kWhite);
  });
  AddIcon(t, "hint", [](Texture2D& img) {
    Fill(img, [](Vec2 p) {
      float bulb = Union(Circle(p, {0.5f, 0.6f}, 0.26f), Box(p, {0.5f, 0.34f}, {0.12f, 0.1f}, 0.02f));
      float base = Union(Box(p, {0.5f, 0.2f}, {0.11f, 0.025f}, 0.02f), Box(p, {0.5f, 0.12f}, {0.08f, 0.025f}, 0.02f));
      return Union(bulb, base);
    }, kWhite);
    Fill(img, [](Vec2 p) { return Ellipse(p, {0.42f, 0.68f}, {0.06f, 0.09f}); }, Color(1, 1, 0.85f, 0.7f));
  });
  AddIcon(t, "rocket", [](Texture2D& img) {
    std::vector<Vec2> finL{{0.3f, 0.18f}, {0.4f, 0.44f}, {0.4f, 0.24f}};
    std::vector<Vec2> finR{{0.7f, 0.18f}, {0.6f, 0.44f}, {0.6f, 0.24f}};
    Fill(img, [finL, finR](Vec2 p) {
      float body = Ellipse(p, {0.5f, 0.54f}, {0.13f, 0.36f});
      return Union(body, Union(Polygon(p, finL), Polygon(p, finR)));
    }, kWhite);
    Fill(img, [](Vec2 p) { return Circle(p, {0.5f, 0.6f}, 0.055f); }, Color(0, 0, 0, 0.35f));
    std::vector<Vec2> flame{{0.43f, 0.17f}, {0.57f, 0.17f}, {0.5f, 0.03f}};
    Fill(img, [flame](Vec2 p) { return Polygon(p, flame) - 0.01f; }, Color::FromBytes(255, 150, 40));
  });
  AddIcon(t, "bullseye", [](Texture2D& img) {
    Fill(img, [](Vec2 p) {
      float d = Ring(p, {0.5f, 0.5f}, 0.38f, 0.1f);
      d = Union(d, Ring(p, {0.5f, 0.5f}, 0.2f, 0.1f));
      return Union(d, Circle(p, {0.5f, 0.5f}, 0.06f));
    }, kWhite);
  });
  AddIcon(t, "shuffle", [](Texture2D& img) {
    // Two arrows chasing each other round a circle, clockwise: the upper arc ends in a head pointing
    // down on the right, the lower one in a head pointing up on the left.
    Fill(img, [](Vec2 p) {
      float ring = Ring(p, {0.5f, 0.5f}, 0.3f, 0.09f);
      // The breaks at the left and right of the ring make room for the two heads.
      float gaps = Union(Box(p, {0.2f, 0.5f}, {0.12f, 0.1f}), Box(p, {0.8f, 0.5f}, {0.12f, 0.1f}));
      std::vector<Vec2> headRight{{0.64f, 0.6f}, {0.96f, 0.6f}, {0.8f, 0.43f}};
      std::vector<Vec2> headLeft{{0.04f, 0.4f}, {0.36f, 0.4f}, {0.2f, 0.57f}};
      return Union(Subtract(ring, gaps), Union(Polygon(p, headRight) - 0.01f, Polygon(p, headLeft) - 0.01f));
    }, kWhite);
  });
  AddIcon(t, "chest", [](Texture2D& img) {
    Fill(img, [](Vec2 p) { return Box(p, {0.5f, 0.34f}, {0.4f, 0.22f}, 0.03f); }, kBrown);
    Fill(img, [](Vec2 p) { return Box(p, {0.5f, 0.66f}, {0.4f, 0.13f}, 0.06f); }, kBrownDark);
    Fill(img, [](Vec2 p) { return Union(Box(p, {0.5f, 0.53f}, {0.42f, 0.03f}), Box(p, {0.5f, 0.45f}, {0.06f, 0.4f})); },
         kGold);
    Fill(img, [](Vec2 p) { return Box(p, {0.5f, 0.5f}, {0.08f, 0.08f}, 0.02f); }, kGoldDark);
  });
  AddIcon(t, "gift", [](Texture2D& img) {
    Fill(img, [](Vec2 p) { return Box(p, {0.5f, 0.36f}, {0.36f, 0.26f}, 0.03f); }, kRed);
    Fill(img, [](Vec2 p) { return Box(p, {0.5f, 0.64f}, {0.42f, 0.07f}, 0.03f); }, kRed);
    Fill(img, [](Vec2 p) { return Union(Box(p, {0.5f, 0.44f}, {0.06f, 0.35f}), Box(p, {0.5f, 0.64f}, {0.42f, 0.03f})); },
         kGold);
    Fill(img, [](Vec2 p) {
      return Union(Ring(p, {0.4f, 0.8f}, 0.08f, 0.05f), Ring(p, {0.6f, 0.8f}, 0.08f, 0.05f));
    }, kGold);
  });
  AddIcon(t, "calendar", [](Texture2D& img) {
    Fill(img, [](Vec2 p) { return Box(p, {0.5f, 0.46f}, {0.38f, 0.36f}, 0.06f); }, kWhite);
    // Cutting the page's own box at y = 0.64 gives the red header the same rounded top corners.
    Fill(img, [](Vec2 p) { return Intersect(Box(p, {0.5f, 0.46f}, {0.38f, 0.36f}, 0.06f), -(p.y - 0.64f)); }, kRed);
    Fill(img, [](Vec2 p) {
      // 1 lies beyond the distance to the cells anywhere in the picture, so the first Union
      // replaces it.
      float d = 1;
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) d = Union(d, Box(p, {0.3f + c * 0.2f, 0.46f - r * 0.17f}, {0.06f, 0.05f}, 0.01f));
      return d;
    }, Color(0.6f, 0.6f, 0.62f, 1));
  });
  AddIcon(t, "trophy", [](Texture2D& img) {
    std::vector<Vec2> cup{{0.26f, 0.86f}, {0.74f, 0.86f}, {0.66f, 0.5f}, {0.5f, 0.42f}, {0.34f, 0.5f}};
    Fill(img, [cup](Vec2 p) {
      float d = Polygon(p, cup) - 0.02f;
      // The half-plane x < 0.28 keeps the outer part of the ring as a handle; the next line
      // mirrors it about x = 0.5.
      d = Union(d, Intersect(Ring(p, {0.26f, 0.7f}, 0.11f, 0.05f), p.x - 0.28f));
      d = Union(d, Intersect(Ring(p, {0.74f, 0.7f}, 0.11f, 0.05f), 0.72f - p.x));
      d = Union(d, Box(p, {0.5f, 0.32f}, {0.05f, 0.1f}));
      return Union(d, Box(p, {0.5f, 0.16f}, {0.2f, 0.06f}, 0.02f));
    }, kWhite);
  });
  auto speaker = [](Vec2 p) {
    std::vector<Vec2> cone{{0.16f, 0.38f}, {0.3f, 0.38f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.3f, 0.62f}, {0.16f, 0.62f}};
    return Polygon(p, cone) - 0.01f;
  };
  AddIcon(t, "sound_on", [speaker](Texture2D& img) {
    Fill(img, [speaker](Vec2 p) {
      Vec2 c{0.5f, 0.5f};
      float waves = Union(Ring(p, c, 0.17f, 0.06f), Ring(p, c, 0.31f, 0.06f));
      // Negative where |y| is below 0.9 times x, both measured from the centre. 0.74 is about 1 /
      // sqrt(1 + 0.9 * 0.9), which makes this a true distance to the wedge's sides, so their soft
      // edge is one pixel wide too.
      float cone = (std::fabs(p.y - c.y) - (p.x - c.x) * 0.9f) * 0.74f;  // a wedge opening to the right
      return Union(speaker(p), Intersect(waves, cone));
    }, kWhite);
  });
  AddIcon(t, "sound_off", [speaker](Texture2D& img) {
    Fill(img, [speaker](Vec2 p) {
      float x = Union(Segment(p, {0.6f, 0.38f}, {0.84f, 0.62f}, 0.07f), Segment(p, {0.6f, 0.62f}, {0.84f, 0.38f}, 0.07f));
      return Union(speaker(p), x);
    }, kWhite);
  });
  auto note = [](Vec2 p) {
    float d = Union(Ellipse(p, {0.36f, 0.26f}, {0.13f, 0.1f}), Box(p, {0.46f, 0.52f}, {0.03f, 0.28f}));
    d = Union(d, Segment(p, {0.46f, 0.8f}, {0.7f, 0.64f}, 0.06f));
    return d;
  };
  AddIcon(t, "music_on", [note](Texture2D& img) { Fill(img, note, kWhite); });
  AddIcon(t, "music_off", [note](Texture2D& img) {
    Fill(img, [note](Vec2 p) { return Union(note(p), Segment(p, {0.16f, 0.84f}, {0.84f, 0.16f}, 0.07f)); }, kWhite);
  });
  AddIcon(t, "video", [](Texture2D& img) {
    std::vector<Vec2> tri{{0.42f, 0.36f}, {0.64f, 0.5f}, {0.42f, 0.64f}};
    Fill(img, [tri](Vec2 p) { return Subtract(Box(p, {0.5f, 0.5f}, {0.38f, 0.28f}, 0.08f), Polygon(p, tri)); }, kWhite);
  });
  AddIcon(t, "flame", [](Texture2D& img) {
    std::vector<Vec2> tip{{0.24f, 0.4f}, {0.5f, 0.92f}, {0.76f, 0.4f}};
    Fill(img, [tip](Vec2 p) { return Union(Circle(p, {0.5f, 0.36f}, 0.26f), Polygon(p, tip)); },
         Color::FromBytes(255, 120, 30));
    std::vector<Vec2> tip2{{0.38f, 0.34f}, {0.5f, 0.64f}, {0.62f, 0.34f}};
    Fill(img, [tip2](Vec2 p) { return Union(Circle(p, {0.5f, 0.3f}, 0.13f), Polygon(p, tip2)); },
         Color::FromBytes(255, 210, 80));
  });
  Add(t, "shadow_soft", 128, 128, 56, 1, [](Texture2D& img) {
    // A blurred rounded rectangle: drawn under panels and buttons for a soft drop shadow.
    Shade(img, [](Vec2 u) {
      // The solid core is small, and the nearest side of the picture is 0.44 away from it. Fading
      // over 0.42 reaches zero just before that, so the shadow has no visible cut.
      float d = Box(u, {0.5f, 0.5f}, {0.06f, 0.06f}, 0.0f);
      float a = mathf::Clamp01(1 - d / 0.42f);
      // Smoothstep: 0, 0.5 and 1 stay as they are, and the slope is flat at both ends, which hides
      // where the fade begins and stops.
      a = a * a * (3 - 2 * a);
      return Color(0, 0, 0, a);
    });
  });
  // Last, so that a file overrides the procedural shape of its key.
  AddSvgSprites(t);
  return t;
}

Table& GetTable() {
  static Table t = BuildTable();
  return t;
}

// The folder is compared only after a miss, so a known key costs one map lookup and keeps its
// entry when the root moves. A miss after such a move reads the new folder, which may also replace
// entries already there, and then looks again; the recorded folder stops a second reading. The
// table's std::less<> lets the string_view be compared without making a string.
Table::iterator Find(std::string_view key) {
  Table& t = GetTable();
  auto it = t.find(key);
  if (it == t.end() && render::ResourcePath("sprites") != ScannedDir()) {
    AddSvgSprites(t);
    it = t.find(key);
  }
  return it;
}

Entry& Lookup(std::string_view key) {
  auto it = Find(key);
  // "UISprite" is added by BuildTable and nothing here erases entries, so the iterator can be
  // followed without another test.
  if (it == GetTable().end()) it = GetTable().find(std::string_view("UISprite"));
  return it->second;
}

// Transparent pixels take the colour of their opaque neighbours, so filtering at an edge blends
// towards the shape's own colour and never towards black.
void Bleed(Texture2D& img) {
  for (int pass = 0; pass < 2; ++pass) {
    // Neighbours are read from a copy, so one pass carries colour exactly one pixel outwards
    // instead of smearing it along the scan direction. Two passes colour a rim two pixels wide;
    // alpha stays 0 throughout.
    Texture2D src = img;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = src.Row(y) + x * 4;
        if (p[3] != 0) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
            const uint8_t* q = src.Row(ny) + nx * 4;
            // A clear black neighbour has no colour to lend yet and would pull the average towards
            // black. One that an earlier pass coloured does count, though still clear.
            if (q[3] == 0 && (q[0] | q[1] | q[2]) == 0) continue;
            for (int k = 0; k < 3; ++k) sum[k] += q[k];
            ++n;
          }
        if (n == 0) continue;
        uint8_t* o = img.Row(y) + x * 4;
        for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(sum[k] / n);
      }
  }
}

}  // namespace

const SpriteInfo& SpriteTable::Info(std::string_view key) { return Lookup(key).info; }

// Asks Find and not Lookup, whose fallback would make every key seem present.
bool SpriteTable::Has(std::string_view key) { return Find(key) != GetTable().end(); }

// Paints on the first request and keeps the result in the entry. An unknown key draws and returns
// the picture of "UISprite", stored under that entry. The picture has its final size before the
// painter runs, since painters read width and height from it, and Bleed comes last because it
// needs the finished alpha.
const Texture2D& SpriteTable::Pixels(std::string_view key) {
  Entry& e = Lookup(key);
  if (!e.pixels) {
    e.pixels = std::make_unique<Texture2D>(e.info.width, e.info.height);
    if (e.paint) e.paint(*e.pixels);
    Bleed(*e.pixels);
  }
  return *e.pixels;
}

std::vector<std::string> SpriteTable::Keys() {
  std::vector<std::string> keys;
  for (auto& [k, e] : GetTable()) keys.push_back(k);
  return keys;
}

// The key is copied out before the entry is moved into the table, since the move would empty it.
// An entry already under that key is replaced along with its drawn pixels, and the new painter
// runs at the next call to Pixels.
void SpriteTable::Register(SpriteInfo info, Painter paint) {
  Entry e;
  e.info = std::move(info);
  e.paint = std::move(paint);
  std::string key = e.info.key;
  GetTable()[key] = std::move(e);
}

}  // namespace eng
