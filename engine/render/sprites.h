#pragma once
// The sprite-key table. A sprite is an RGBA picture made on first use plus how it stretches: a sprite
// with borders is nine-sliced (its corners keep their size), one without is stretched over its
// rectangle. Drawings are SVG files a designer edits, resources/sprites/<key>.svg, rasterised with
// anti-aliasing at the size resources/sprites/sprites.json gives (themes "bg_*", "button", "panel",
// "letter_tile", "logo_wheel", "splash_card"; docs/look.md); the rest are procedural (shapes with
// smooth edges), and a file replaces a procedural sprite of the same key.
//
// Procedural keys: "" and "white" (plain white), "square", "UISprite", "rounded", "rounded_small", "pill",
// "circle", "ring", "ring_thin", "circle_soft", "gradient_v", "gradient_h", "shine", "star", "heart",
// "coin", "bee", "check", "cross", "arrow_left", "arrow_right", "arrow_up", "arrow_down", "lock",
// "gear", "play", "pause", "home", "hint", "rocket", "bullseye", "chest", "gift", "calendar",
// "trophy", "sound_on", "sound_off", "music_on", "music_off", "video", "flame", "exp", "letter_tile",
// "slot", "background", "shadow_soft". An unknown key draws as "UISprite", so any authored key still shows.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture2d.h"

namespace eng {

struct SpriteInfo {
  std::string key;
  int width = 0, height = 0;  // picture size in pixels
  // Nine-slice borders in picture pixels: left, bottom, right, top. All zero: stretched.
  float border[4] = {0, 0, 0, 0};
  // Picture pixels per reference unit: a border of b pixels is drawn b / pixelsPerUnit units wide.
  float pixelsPerUnit = 1;
  // Size in reference units at which the sprite looks as designed (an image's native size).
  Vec2 nativeSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
  bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

class SpriteTable {
 public:
  using Painter = std::function<void(Texture2D&)>;

  // The sprite for a key; an unknown key gives the "UISprite" entry (whose key field says so).
  static const SpriteInfo& Info(std::string_view key);
  static bool Has(std::string_view key);
  // The sprite's pixels, made on first use and kept.
  static const Texture2D& Pixels(std::string_view key);
  static std::vector<std::string> Keys();
  // Adds or replaces a sprite (a game may add its own procedural pictures).
  static void Register(SpriteInfo info, Painter paint);
};

}  // namespace eng
