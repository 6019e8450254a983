/*
 * Copies a sprite table entry into SpriteDims, replacing a pixelsPerUnit of zero or less with 1,
 * because nativeSize divides by it.
 */
#include "engine/ui/sprite_lookup.h"

#include "engine/render/sprites.h"

namespace eng::ui {

SpriteDims LookupSprite(const std::string& key) {
  const SpriteInfo& info = SpriteTable::Info(key);
  SpriteDims d;
  d.width = info.width;
  d.height = info.height;
  for (int i = 0; i < 4; ++i) d.border[i] = info.border[i];
  d.pixelsPerUnit = info.pixelsPerUnit > 0 ? info.pixelsPerUnit : 1;
  return d;
}

}  // namespace eng::ui
