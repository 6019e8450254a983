// Level database: loading the shipped asset of all four languages, the level lookup, the hidden-word
// test and accent folding. Targets: load <= 150 ms and <= 80 MB resident; GetLevelParameters <= 20 us;
// IsHidden <= 1 us.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/ScriptableBBDD/BBDDFormat.h"
#include "TolvanPlugins/ScriptableBBDD/ContentAssets.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

namespace {

long ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
  }
  std::fclose(f);
  return kb;
}

std::string AssetText() {
  auto text = content_assets::ReadFile(content_assets::ResourcesDir() + "/BBDD/BBDD.txt");
  return text ? *text : std::string();
}

// The shipped database and level order, loaded once for the lookup benchmarks.
void LoadShipped() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::Log::SetConsole(false);
  BBDDManager::Initialize(BBDDManager::LoadFromText(AssetText()));
  auto order = content_assets::ReadFile(content_assets::ResourcesDir() + "/LevelOrderDefaults.json");
  auto doc = nlohmann::json::parse(order ? *order : std::string("{}"), nullptr, false);
  ReorderDic::SetRemoteSource({[doc](const std::string& key) -> std::optional<std::string> {
                                 if (!doc.is_object() || !doc.contains(key)) return std::nullopt;
                                 return doc[key].get<std::string>();
                               },
                               nullptr});
  NO_DBREADER::SetLanguageSource([] { return std::string("FR"); });
}

// Reading the file, parsing it and indexing every table: what the module does at start-up.
void BM_LoadAllLanguages(benchmark::State& state) {
  eng::Log::SetConsole(false);
  long before = ResidentKb();
  long peak = 0;
  for (auto _ : state) {
    auto text = content_assets::ReadFile(content_assets::ResourcesDir() + "/BBDD/BBDD.txt");
    auto db = BBDDManager::LoadFromText(*text);
    db->Initialize();
    peak = std::max(peak, ResidentKb() - before);
    benchmark::DoNotOptimize(db);
  }
  state.counters["resident_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_LoadAllLanguages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GetLevelParameters(benchmark::State& state) {
  LoadShipped();
  int level = 1;
  const int max = NO_DBREADER::GetMaxLevel();
  for (auto _ : state) {
    auto p = NO_DBREADER::GetLevelParameters(level);
    benchmark::DoNotOptimize(p);
    level = level % max + 1;
  }
}
BENCHMARK(BM_GetLevelParameters)->Unit(benchmark::kMicrosecond);

void BM_IsHidden(benchmark::State& state) {
  LoadShipped();
  const std::vector<std::string> words = {"maison", "zzzzz", "jouer", "abeille", "retraite", "xylophon"};
  std::size_t i = 0;
  for (auto _ : state) {
    bool hidden = NO_DBREADER::IsHidden(words[i]);
    benchmark::DoNotOptimize(hidden);
    i = (i + 1) % words.size();
  }
}
BENCHMARK(BM_IsHidden)->Unit(benchmark::kNanosecond);

void BM_FoldWord(benchmark::State& state) {
  LoadShipped();
  for (auto _ : state) {
    std::string folded = AccentsDictionary::GetWordWithoutAccents("différé");
    benchmark::DoNotOptimize(folded);
  }
}
BENCHMARK(BM_FoldWord)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
