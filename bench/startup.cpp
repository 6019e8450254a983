// Start-up: every registered module, from the start-up scene to AllTolvansFinished, with an empty data
// folder. Reports the frames stepped (1/60 s each) and the wall time of the whole start-up.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "TolvanPlugins/Packeter/TolvanController.h"
#include "app/modules.h"
#include "app/status.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "platform/network/reachability.h"

namespace {

void BM_StartUpToAllTolvansFinished(benchmark::State& state) {
  eng::Log::SetConsole(false);
  int64_t frames = 0;
  size_t modules = 0;
  bool finished = false;
  for (auto _ : state) {
    char pattern[] = "/tmp/wordgame-bench-startup-XXXXXX";
    std::string folder = mkdtemp(pattern);
    {
      eng::Engine engine;
      eng::Paths::SetPersistentDataPath(folder);
      platform::network::SetForceOffline(true);  // no network waits: the same work on every machine
      app::ClearStatusFields();
      app::RegisterModules();
      app::StartModules(eng::GameObject::Create("TolvanController"));
      int64_t start = engine.frameCount();
      while (!TolvanController::AllTolvansFinished() && engine.frameCount() - start < 60 * 120)
        engine.Step(1.0 / 60);
      frames = engine.frameCount() - start;
      modules = TolvanController::TolvansReady().size();
      finished = TolvanController::AllTolvansFinished();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["modules_ready"] = static_cast<double>(modules);
  state.counters["finished"] = finished ? 1 : 0;
}
BENCHMARK(BM_StartUpToAllTolvansFinished)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
