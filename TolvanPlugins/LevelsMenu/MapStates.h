#pragma once
// The states of the levels map: each tile (a numbered group of levels) and each level in it is
// locked, unlocked or beaten. Worked out afresh from the player's history each time the map opens;
// never saved.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/record.h"

enum class TileStateEnum : int32_t { Locked = 0, Unlocked = 1, Beated = 2 };
enum class LevelStateEnum : int32_t { Locked = 0, Unlocked = 1, Beated = 2 };

class LevelState_Template {
 public:
  int32_t Level_ID = 0;
  float Beated = 0;  // the best result among the level's non-aborted history entries
  LevelStateEnum State = LevelStateEnum::Locked;

  LevelState_Template() = default;
  explicit LevelState_Template(int32_t id) : Level_ID(id) {}
  LevelState_Template(int32_t id, float beated) : Level_ID(id), Beated(beated) {}
  LevelState_Template(int32_t id, LevelStateEnum state, float beated) : Level_ID(id), Beated(beated), State(state) {}
  virtual ~LevelState_Template() = default;
};

class LevelState : public LevelState_Template {
 public:
  using LevelState_Template::LevelState_Template;
};

using LevelStateMap = eng::OrderedMap<int, std::shared_ptr<LevelState>>;

class TileState_Template {
 public:
  int32_t Tile_ID = 0;
  TileStateEnum State = TileStateEnum::Locked;
  LevelStateMap LevelsState_Dictionary;  // in the order of the tile's level list

  TileState_Template() = default;
  explicit TileState_Template(int32_t id) : Tile_ID(id) {}
  TileState_Template(int32_t id, TileStateEnum state) : Tile_ID(id), State(state) {}
  virtual ~TileState_Template() = default;

  // The ids of the beaten levels, in the map's order.
  std::vector<int> CompletedLevels() const {
    std::vector<int> out;
    for (const auto& [id, level] : LevelsState_Dictionary)
      if (level && level->State == LevelStateEnum::Beated) out.push_back(id);
    return out;
  }
  // Every level beaten (so a tile of no levels counts as completed).
  bool AllLevelsCompleted() const { return CompletedLevels().size() == LevelsState_Dictionary.size(); }
};

class TileState : public TileState_Template {
 public:
  using TileState_Template::TileState_Template;
};

using TileStateMap = eng::OrderedMap<int, std::shared_ptr<TileState>>;
