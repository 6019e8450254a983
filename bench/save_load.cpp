// The save container: save and load of a profile-sized record with 1,000 history entries (target: at
// most 5 ms each), next to the cipher alone and to `openssl enc` on the same bytes as the reference.
// A save flushes two files and the folder to the disk: its wall time is mostly the disk's; the
// variant without the flushes shows the container's own work.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/Data.h"
#include "TolvanPlugins/BasicTools/SaveLoadFramework/SaveSettings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/crypto/aes.h"

namespace {

struct HistoryEntry {
  int32_t level = 0;
  int32_t tile = 0;
  int32_t beaten = 0;
  bool aborted = false;
  int64_t started = 0;
  int64_t finished = 0;
  std::vector<std::string> words;
  template <class V>
  void Fields(V& v) {
    v("level", level);
    v("tile", tile);
    v("beaten", beaten);
    v("aborted", aborted);
    v("started", started);
    v("finished", finished);
    v("words", words);
  }
};

class BenchProfile : public Data<BenchProfile> {
 public:
  std::string SAVE_FILE() const override { return "ProfileFile.dat"; }
  int32_t coins = 0;
  std::vector<HistoryEntry> history;
  std::vector<std::string> hidden;
  template <class V>
  void Fields(V& v) {
    Data::Fields(v);
    v("coins", coins);
    v("history", history);
    v("hidden", hidden);
  }
};

BenchProfile MakeProfile() {
  BenchProfile p;
  p.coins = 12345;
  for (int i = 0; i < 1000; ++i) {
    HistoryEntry e;
    e.level = i + 1;
    e.tile = i / 10;
    e.beaten = 1 + i % 3;
    e.started = 638400000000000000 + i * 1000000LL;
    e.finished = e.started + 900000000;
    e.words = {"CASA", "SACA", "ASA", "CAS"};
    p.history.push_back(e);
  }
  for (int i = 0; i < 50; ++i) p.hidden.push_back("PALABRA" + std::to_string(i));
  return p;
}

// An engine with a fresh data folder and the shipped cipher settings.
struct World {
  World() {
    eng::Log::SetConsole(false);
    char pattern[] = "/tmp/wordgame-bench-save-XXXXXX";
    folder = mkdtemp(pattern);
    eng::Paths::SetPersistentDataPath(folder);
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  eng::Engine engine;
  std::string folder;
};

void BM_Save(benchmark::State& state) {
  World w;
  BenchProfile p = MakeProfile();
  for (auto _ : state) p.Save();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(w.folder + "/ProfileFile.dat"));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The same without waiting for the disk (the steps and their order unchanged): what the flushes cost.
void BM_Save_WithoutDiskFlush(benchmark::State& state) {
  World w;
  data_detail::SetDurableWrites(false);
  BenchProfile p = MakeProfile();
  for (auto _ : state) p.Save();
  data_detail::SetDurableWrites(true);
}
BENCHMARK(BM_Save_WithoutDiskFlush)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  World w;
  BenchProfile p = MakeProfile();
  p.Save();
  size_t entries = 0;
  for (auto _ : state) {
    BenchProfile loaded = BenchProfile().Load();
    entries = loaded.history.size();
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The JSON text and the cipher without the files.
void BM_JsonAndCipherOnly(benchmark::State& state) {
  World w;
  BenchProfile p = MakeProfile();
  const auto& settings = SaveSettings::Current();
  for (auto _ : state) {
    std::string text = eng::ToJson(p);
    auto bytes = Rijndael().Encrypt(text, settings->Key);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_JsonAndCipherOnly)->Unit(benchmark::kMillisecond);

// The reference: `openssl enc -aes-256-cbc` on the same bytes (process start included).
void BM_OpensslEncReference(benchmark::State& state) {
  World w;
  BenchProfile p = MakeProfile();
  const std::string in = w.folder + "/plain.json";
  {
    std::FILE* f = std::fopen(in.c_str(), "wb");
    std::string text = eng::ToJson(p);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  const auto& settings = SaveSettings::Current();
  auto hex = [](const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
      out += d[c >> 4];
      out += d[c & 15];
    }
    return out;
  };
  const std::string command = "openssl enc -aes-256-cbc -K " + hex(settings->Key) + " -iv " + hex(settings->IV) +
                              " -in " + in + " -out " + w.folder + "/cipher.bin";
  if (std::system("openssl version > /dev/null 2>&1") != 0) {
    state.SkipWithError("openssl not installed");
    return;
  }
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("openssl failed");
  }
}
BENCHMARK(BM_OpensslEncReference)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
