#pragma once
// Where the levels map's tiles come from. A tile is a group of levels numbered from 1; each tile has
// an ordered list of level ids, or no list at all (such a tile is locked everywhere). The level
// database reader answers its tile queries from the source it was given, and reports no tiles while
// it has none (the shipped game gives none, so the map stays dormant). The reset registry clears it.
//
//   NO_DBREADER::SetTileSource(std::make_shared<TileTable>(TileTable{{{1, 2, 3}, {4, 5}, std::vector<int>{}}}));
//   NO_DBREADER::GetMaxTile();        // 3
//   NO_DBREADER::GetLevelsAtTile(2);  // {4, 5}
#include <optional>
#include <vector>

class TileSource {
 public:
  virtual ~TileSource() = default;
  // The number of tiles (numbered 1 .. MaxTile); 0 for none.
  virtual int MaxTile() const = 0;
  // The tile's level ids in order; none for a tile outside 1 .. MaxTile or without a list.
  virtual std::optional<std::vector<int>> LevelsAtTile(int tile) const = 0;
};

// A fixed list of tiles: entry i is tile i + 1.
class TileTable : public TileSource {
 public:
  std::vector<std::optional<std::vector<int>>> tiles;

  TileTable() = default;
  explicit TileTable(std::vector<std::optional<std::vector<int>>> t) : tiles(std::move(t)) {}
  int MaxTile() const override { return static_cast<int>(tiles.size()); }
  std::optional<std::vector<int>> LevelsAtTile(int tile) const override {
    if (tile < 1 || tile > MaxTile()) return std::nullopt;
    return tiles[static_cast<size_t>(tile - 1)];
  }
};
