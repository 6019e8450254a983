#pragma once
// The prize wheel's loot tables: the remote record "ROULETTE" (tables of weighted slices, each a prize
// in the reward text form, and a progression that picks a table by level), read once per run and
// rebuilt on every remote update.
//
//   auto table = RouletteLootManager::GetLootTable(levelID);   // shares recomputed from the weights
//   int k = table.Draw(eng::Random::Global().Value());          // the slice a uniform draw picks
//
// A record that cannot drive a wheel (no tables, no slices, weights summing to 0 or less, no
// progression) is refused with an error and the built-in table is used; slices whose prize string
// gives no reward, or whose weight is negative, are left out of their table.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/IntVector.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"

namespace Template::UI::Utils::Roulette {

class Roulette_Loot {
 public:
  IntVector id;
  int32_t tier = 0;
  std::string reward_string;
  int32_t chances = 0;
  float chances_float = 0;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("tier", tier);
    v("reward_string", reward_string);
    v("chances", chances);
    v("chances_float", chances_float);
  }

  IntVector ID() const { return id; }
  int Tier() const { return tier; }
  int Chances() const { return chances; }
  float Chances_float() const { return chances_float; }
  // The slice's prize: the first reward of its prize string, read on first use and kept; none
  // (logged) when the string gives no reward.
  const RewardData* Reward() const;

 private:
  mutable bool read_ = false;
  mutable std::optional<RewardData> reward_;
};

class Roulette_Loot_Table {
 public:
  int32_t id = 0;
  std::vector<Roulette_Loot> loots;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("loots", loots);
  }
  int ID() const { return id; }
  const std::vector<Roulette_Loot>& Loots() const { return loots; }

  // Each slice's share = its weight / the sum of the weights (in floating point).
  void FixChances();
  // The first slice whose running total of shares exceeds `r`; 0 when none does.
  int Draw(float r) const;
};

struct RouletteProgresionID {
  std::string Language;
  int32_t ID = 0;
  template <class V>
  void Fields(V& v) {
    v("Language", Language);
    v("ID", ID);
  }
};

class Roulette_Progression {
 public:
  RouletteProgresionID id;
  int32_t min_level = 0;
  int32_t roulette_id = 0;
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("min_level", min_level);
    v("roulette_id", roulette_id);
  }
  int MinLevel() const { return min_level; }
  int Roulette_ID() const { return roulette_id; }

  Roulette_Progression() = default;
  // The text form "minLevel|tableID" of the step numbered `index` of a language's set; a part that
  // is not a whole number reads -1, and a text with no part logs an error.
  Roulette_Progression(const std::string& serialized, const std::string& language, int index);
};

// A language's progression in one text: the language, then its steps, separated by ";"
// ("ALL;0|1;100|2").
class Roulette_Progression_Set {
 public:
  std::string Language;
  std::vector<Roulette_Progression> steps;

  explicit Roulette_Progression_Set(const std::string& serialized);
  // The table of the last step, by min_level, whose min_level is below the level id (the first
  // step's when none is; 0 without steps).
  int GetRouletteID(int levelID) const;
};

// A slice's weight and tier in one text, "weightTtier" ("30T2"); a part that is not a whole number
// reads -1.
class Roulette_Tier {
 public:
  int32_t Chances = -1;
  int32_t Tier = -1;
  explicit Roulette_Tier(const std::string& serialized);
};

class Roulette_Data {
 public:
  static inline const std::string RC_KEY = "ROULETTE";
  std::vector<Roulette_Loot_Table> tables;
  std::vector<Roulette_Progression> progression;
  template <class V>
  void Fields(V& v) {
    v("tables", tables);
    v("progression", progression);
  }
  // One wheel of coins and helps, used when the remote record cannot drive a wheel.
  static Roulette_Data BuiltIn();
};

class RouletteLootManager {
 public:
  // The record in use: the remote one with its unusable slices left out and its progression sorted
  // by min_level (ties keep their order), or the built-in one when the remote one is refused.
  static const Roulette_Data& data();
  static const std::map<int, Roulette_Loot_Table>& LootTables();
  static const std::vector<Roulette_Progression>& Progression() { return data().progression; }

  // The table id of the last progression step whose min_level is below the level id (the first
  // step's table when none is).
  static int GetRouletteID(int levelID);
  // The table for the level with its shares recomputed; an unknown id logs an error and takes the
  // first table.
  static Roulette_Loot_Table GetLootTable(int levelID);

  static void RegenerateData();
  static void RegenerateLootTables();
  // Checks a record; returns the usable form, or nothing (with the reason) when it must be refused.
  static std::optional<Roulette_Data> Validate(const Roulette_Data& record, std::string* why);
  // A whole number, or -1.
  static int GetIntFromString(const std::string& text);
  // Rebuild on every remote update (installed once by the economy screens).
  static void ListenToRemoteUpdates();
};

}  // namespace Template::UI::Utils::Roulette
