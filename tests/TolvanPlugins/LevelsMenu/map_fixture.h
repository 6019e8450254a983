#pragma once
// Tiles for the levels map, and a small builder of level histories; used by the map's tests and by
// the gallery's map screens.
#include <memory>
#include <optional>
#include <vector>

#include "TolvanPlugins/GameFlow/Models/LevelParameters.h"
#include "TolvanPlugins/ScriptableBBDD/TileSource.h"
#include "engine/core/datetime.h"

namespace maptest {

// Tile 1 holds levels 1, 2, 3; tile 2 levels 4, 5; tile 3 none.
inline std::shared_ptr<TileTable> FixtureTiles() {
  return std::make_shared<TileTable>(TileTable{{std::vector<int>{1, 2, 3}, std::vector<int>{4, 5}, std::vector<int>{}}});
}

// The fixture tiles followed by enough tiles to fill more than one page of the map.
inline std::shared_ptr<TileTable> GalleryTiles() {
  auto table = FixtureTiles();
  for (std::vector<int> levels : {std::vector<int>{6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15}, {16, 17, 18},
                                  {19, 20, 21}, {22, 23, 24}, {25, 26, 27}})
    table->tiles.emplace_back(std::move(levels));
  return table;
}

// A level history in play order: each entry finishes a minute after the one before.
class History {
 public:
  // A result for a level of a tile (1.0 is a win at the default threshold).
  History& Play(int level, int tile, float result = 1.0f, bool aborted = false) {
    LevelParameters p;
    p.ID = level;
    p.ParentLevel = tile;
    LevelProfile entry(result, p, level, tile);
    entry.LevelAborted = aborted;
    entry.LevelStarted = entry.LevelFinished = start_.AddMinutes(static_cast<double>(entries_.size()));
    entries_.push_back(entry);
    return *this;
  }
  History& Beat(int level, int tile) { return Play(level, tile, 1.0f); }
  History& Abort(int level, int tile, float result = 1.0f) { return Play(level, tile, result, true); }
  operator std::vector<LevelProfile>() const { return entries_; }

 private:
  std::vector<LevelProfile> entries_;
  eng::DateTime start_ = eng::DateTime::Now().AddHours(-1);
};

}  // namespace maptest
