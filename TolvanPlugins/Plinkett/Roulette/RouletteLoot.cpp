#include "TolvanPlugins/Plinkett/Roulette/RouletteLoot.h"

#include <algorithm>
#include <charconv>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/reset.h"

namespace Template::UI::Utils::Roulette {
namespace {

std::optional<Roulette_Data> g_data;
std::optional<std::map<int, Roulette_Loot_Table>> g_tables;
int g_updateHook = -1;

const bool kReset = eng::OnReset([] {
  g_data.reset();
  g_tables.reset();
  g_updateHook = -1;
});

Roulette_Loot Slice(int table, int index, int tier, const char* prize, int chances) {
  Roulette_Loot l;
  l.id = {table, index};
  l.tier = tier;
  l.reward_string = prize;
  l.chances = chances;
  return l;
}

}  // namespace

const RewardData* Roulette_Loot::Reward() const {
  if (!read_) {
    read_ = true;
    auto rewards = RewardData::Deserialize_Rewards(reward_string);
    if (rewards.empty())
      Trace::LogError("Roulette_Loot.Reward: Reward Deserialization Failed");
    else
      reward_ = rewards.front();
  }
  return reward_ ? &*reward_ : nullptr;
}

void Roulette_Loot_Table::FixChances() {
  double sum = 0;
  for (const auto& l : loots) sum += static_cast<double>(l.chances);
  for (auto& l : loots) l.chances_float = sum > 0 ? static_cast<float>(static_cast<double>(l.chances) / sum) : 0.0f;
}

int Roulette_Loot_Table::Draw(float r) const {
  float total = 0;
  for (size_t k = 0; k < loots.size(); ++k) {
    total += loots[k].chances_float;
    if (total > r) return static_cast<int>(k);
  }
  return 0;
}

Roulette_Data Roulette_Data::BuiltIn() {
  Roulette_Data d;
  Roulette_Loot_Table t;
  t.id = 1;
  t.loots = {Slice(1, 0, 1, "25c", 30), Slice(1, 1, 0, "1h", 20), Slice(1, 2, 2, "50c", 20),
             Slice(1, 3, 0, "1y", 10),  Slice(1, 4, 3, "100c", 10), Slice(1, 5, 0, "1r", 6),
             Slice(1, 6, 4, "250c", 3), Slice(1, 7, 0, "2b", 1)};
  d.tables.push_back(std::move(t));
  Roulette_Progression p;
  p.id = {"ALL", 0};
  p.min_level = 0;
  p.roulette_id = 1;
  d.progression.push_back(p);
  return d;
}

std::optional<Roulette_Data> RouletteLootManager::Validate(const Roulette_Data& record, std::string* why) {
  auto fail = [why](const std::string& reason) -> std::optional<Roulette_Data> {
    if (why) *why = reason;
    return std::nullopt;
  };
  Roulette_Data out;
  out.progression = record.progression;
  for (const auto& table : record.tables) {
    Roulette_Loot_Table kept;
    kept.id = table.id;
    int64_t sum = 0;
    for (const auto& loot : table.loots) {
      if (loot.chances < 0) {
        Trace::LogError("Roulette Loot Manager: slice " + std::to_string(loot.id.X) + "," + std::to_string(loot.id.Y) +
                        " of table " + std::to_string(table.id) + " has a negative weight; it is left out");
        continue;
      }
      const RewardData* prize = loot.Reward();
      if (!prize || (prize->Amount <= 0 && prize->VideoRewarded_Amount <= 0)) {
        Trace::LogError("Roulette Loot Manager: slice " + std::to_string(loot.id.X) + "," + std::to_string(loot.id.Y) +
                        " of table " + std::to_string(table.id) + " has no prize ('" + loot.reward_string +
                        "'); it is left out");
        continue;
      }
      sum += loot.chances;
      kept.loots.push_back(loot);
    }
    if (kept.loots.empty()) return fail("table " + std::to_string(table.id) + " has no slice with a prize");
    if (sum <= 0) return fail("the weights of table " + std::to_string(table.id) + " sum to 0");
    out.tables.push_back(std::move(kept));
  }
  if (out.tables.empty()) return fail("it has no tables");
  if (out.progression.empty()) return fail("it has no progression");
  std::stable_sort(out.progression.begin(), out.progression.end(),
                   [](const Roulette_Progression& a, const Roulette_Progression& b) { return a.min_level < b.min_level; });
  return out;
}

void RouletteLootManager::RegenerateData() {
  g_tables.reset();
  auto remote = RemoteConfigManager::ROULETTE<Roulette_Data>();
  std::string why = "it is missing or unreadable";
  std::optional<Roulette_Data> usable = remote ? Validate(*remote, &why) : std::nullopt;
  if (!usable) {
    Trace::LogError("Roulette Loot Manager: the remote record \"" + Roulette_Data::RC_KEY + "\" is refused (" + why +
                    "); the built-in wheel is used");
    usable = Validate(Roulette_Data::BuiltIn(), nullptr);
  }
  g_data = std::move(usable);
}

void RouletteLootManager::RegenerateLootTables() {
  std::map<int, Roulette_Loot_Table> tables;
  for (const auto& t : data().tables) tables[t.id] = t;
  g_tables = std::move(tables);
}

const Roulette_Data& RouletteLootManager::data() {
  if (!g_data) RegenerateData();
  return *g_data;
}

const std::map<int, Roulette_Loot_Table>& RouletteLootManager::LootTables() {
  if (!g_tables) RegenerateLootTables();
  return *g_tables;
}

namespace {

// The pieces of `text` between `separator`s, empty ones left out.
std::vector<std::string> SplitParts(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t at = text.find(separator, start);
    const std::size_t end = at == std::string::npos ? text.size() : at;
    if (end > start) parts.push_back(text.substr(start, end - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

int PartAt(const std::vector<std::string>& parts, std::size_t i) {
  return i < parts.size() ? RouletteLootManager::GetIntFromString(parts[i]) : -1;
}

// The step whose table applies to the level: the last one, in ascending min_level, below the level.
int PickTable(const std::vector<Roulette_Progression>& sortedSteps, int levelID) {
  for (auto it = sortedSteps.rbegin(); it != sortedSteps.rend(); ++it)
    if (it->min_level < levelID) return it->roulette_id;
  return sortedSteps.empty() ? 0 : sortedSteps.front().roulette_id;
}

}  // namespace

Roulette_Progression::Roulette_Progression(const std::string& serialized, const std::string& language, int index) {
  id.Language = language;
  id.ID = index;
  const auto parts = SplitParts(serialized, '|');
  if (parts.empty()) {
    Trace::LogError("Roulette Progression: Problem deserializing => Failed to Split string: No elements found");
    min_level = roulette_id = -1;
    return;
  }
  min_level = PartAt(parts, 0);
  roulette_id = PartAt(parts, 1);
}

Roulette_Progression_Set::Roulette_Progression_Set(const std::string& serialized) {
  const auto parts = SplitParts(serialized, ';');
  if (parts.empty()) {
    Trace::LogError("Roulette Progression Set: Problem deserializing => Failed to Split string: No elements found");
    return;
  }
  Language = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i)
    steps.emplace_back(parts[i], Language, static_cast<int>(i - 1));
}

int Roulette_Progression_Set::GetRouletteID(int levelID) const {
  std::vector<Roulette_Progression> sorted = steps;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Roulette_Progression& a, const Roulette_Progression& b) { return a.min_level < b.min_level; });
  return PickTable(sorted, levelID);
}

Roulette_Tier::Roulette_Tier(const std::string& serialized) {
  const auto parts = SplitParts(serialized, 'T');
  if (parts.empty()) {
    Trace::LogError("Roulette Tier: Problem deserializing => Failed to Split string: No elements found");
    return;
  }
  Chances = PartAt(parts, 0);
  Tier = PartAt(parts, 1);
}

int RouletteLootManager::GetRouletteID(int levelID) { return PickTable(Progression(), levelID); }

Roulette_Loot_Table RouletteLootManager::GetLootTable(int levelID) {
  const int id = GetRouletteID(levelID);
  const auto& tables = LootTables();
  auto it = tables.find(id);
  if (it == tables.end()) {
    Trace::LogError("Roulette Loot Manager: Failed when fetching Loot Table => Loot Table Dictionary does not have the ID: " +
                    std::to_string(id));
    // Shares are still recomputed: a fallback table must draw by its weights too.
    Roulette_Loot_Table first = data().tables.front();
    first.FixChances();
    return first;
  }
  Roulette_Loot_Table table = it->second;
  table.FixChances();
  return table;
}

int RouletteLootManager::GetIntFromString(const std::string& text) {
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return -1;
  return v;
}

void RouletteLootManager::ListenToRemoteUpdates() {
  if (g_updateHook >= 0) return;
  g_updateHook = RemoteConfigManager_Template::OnUpdated.Add([] {
    RemoteConfigManager::rouletteData.reset();
    RegenerateData();
    RegenerateLootTables();
  });
}

}  // namespace Template::UI::Utils::Roulette
