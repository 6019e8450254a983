// The game flow's speed.
//   BM_StartToFirstLevelInPlay: from an empty data folder, the start-up scene with every module, the
//     splash off, stepped without pacing until the first level is in play (wall time; frames counted).
//   BM_LevelsAtSessionLevel: levels played through the game flow at the session level (start, every
//     word judged, experience, finish, merge, history, both saves) with no scene changes; items/s is
//     levels per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/LevelReorderDic/LevelReorderDicInitializer.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "app/autoplay.h"
#include "app/modules.h"
#include "app/status.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/scenes.h"
#include "platform/network/reachability.h"

namespace {

// A folder in memory when the machine has one, so that disk flushes do not dominate.
std::string TempFolder(const char* name) {
  std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/" + name + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  return mkdtemp(buf.data());
}

void SplashOff() {
  RemoteConfigManager_Template::Predictions_Replacemens.emplace();
  (*RemoteConfigManager_Template::Predictions_Replacemens)["SPLASH"] = std::string(R"({"splashMode":0})");
}

void BM_StartToFirstLevelInPlay(benchmark::State& state) {
  eng::Log::SetConsole(false);
  int64_t frames = 0;
  bool inPlay = false;
  for (auto _ : state) {
    std::string folder = TempFolder("wordgame-bench-first-level");
    {
      eng::Engine engine;
      eng::Paths::SetPersistentDataPath(folder);
      platform::network::SetForceOffline(true);
      SplashOff();
      app::ClearStatusFields();
      app::RegisterModules();
      game::RegisterScenes(engine);
      engine.LoadScene(game::kFirstScene, eng::LoadSceneMode::Single);
      inPlay = app::WaitForLevelInPlay(engine, 60 * 60);
      frames = engine.frameCount();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["in_play"] = inPlay ? 1 : 0;
}
BENCHMARK(BM_StartToFirstLevelInPlay)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LevelsAtSessionLevel(benchmark::State& state) {
  eng::Log::SetConsole(getenv("BENCH_LOG") != nullptr);
  std::string folder = TempFolder("wordgame-bench-levels");
  {
    eng::Engine engine;
    eng::Paths::SetPersistentDataPath(folder);
    BBDDManager::Initialize(BBDDManager::LoadFromResources());
    LevelReorderDicInitializer().Initialize({});
    NO_DBREADER::SetLanguageSource([] { return std::string("EN"); });
    eng::SceneManager::Register("Game", [](eng::Scene&) {});
    auto gb = std::make_shared<GameBehaviour>();
    gb->VersionCode = 47;
    gb->UseMenuLevels = false;
    // A mode that loads nothing: the levels follow each other without scene changes.
    gb->MenuToGame_LoadingScreen = gb->GameToGame_LoadingScreen = static_cast<LoadingMode>(9);
    auto* shared = eng::GameObject::Create("Shared");
    auto* flow = shared->AddComponent<GameFlow>();
    flow->Initialize(gb, nullptr);
    int levels = 0;
    for (auto _ : state) {
      flow->GoToGame(-1);
      app::PlayCurrentLevel(*flow, levels % 3 == 0);
      ++levels;
    }
    state.SetItemsProcessed(levels);
    state.counters["history"] = static_cast<double>(flow->Profile()->LevelHistory().size());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LevelsAtSessionLevel)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
