// The level scene's speed, headless on the fixed 1/60 s step, with the whole game started from an
// empty data folder (every module, the real "Game" scene).
//   BM_LevelSceneAtRest: one frame of a level in play with nothing moving (CPU time per frame).
//   BM_LevelSceneMidFlight: one frame while a found word's letters fly to the board and the praise
//     and preview react (the drag itself is not timed; the 20 frames after the release are).
//   BM_AutoplayByPointer: `--autoplay 5` by pointer input, every animation at its real length;
//     items/s is levels per second of wall time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "app/autoplay.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "platform/network/reachability.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string TempFolder(const char* name) {
  std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/" + name + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  return mkdtemp(buf.data());
}

// The game started headless from an empty folder, the splash off.
struct Game {
  explicit Game(const char* name) : folder(TempFolder(name)) {
    eng::Log::SetConsole(false);
    platform::network::SetForceOffline(true);
    RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)["SPLASH"] = std::string(R"({"splashMode":0})");
    options.headless = true;
    options.data_dir = folder;
    options.seed = 3;
    app::SetUpGame(engine, options);
  }
  ~Game() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Steps until the player can drag, tapping through whatever comes over the level (dialogs, the
  // next levels' tutorials, the win pop-up) as a player would.
  bool Ready(int limit = 60 * 60) { return app::WaitForInput(engine, limit); }
  // Drags the next word to find over the wheel (press, slide, release).
  void DragNextWord() {
    auto session = GameFlow_Template::i()->CurrentSession;
    auto* wheel = eng::FindObjectOfType<LetterControlManager>();
    std::string word;
    for (const auto& w : session->Words())
      if (!w.IsCompleted()) {
        word = w._originalWord;
        break;
      }
    std::vector<bool> used(wheel->usedLetters.size(), false);
    bool first = true;
    for (const auto& letter : eng::utf8::Letters(eng::utf8::ToLower(word))) {
      for (size_t k = 0; k < wheel->usedLetters.size(); ++k) {
        if (used[k] || eng::utf8::ToLower(wheel->usedLetters[k]->myChar) != letter) continue;
        used[k] = true;
        const eng::Vec3 p = wheel->usedLetters[k]->transform()->position();
        eng::Input::FeedMouseMove({p.x, p.y});
        if (first) eng::Input::FeedMouseButton(0, true, {p.x, p.y});
        first = false;
        engine.Step(kFrame);
        engine.Step(kFrame);
        break;
      }
    }
    const eng::Vec3 at = eng::Input::mousePosition();
    eng::Input::FeedMouseButton(0, false, {at.x, at.y});
    engine.Step(kFrame);
  }

  std::string folder;
  app::Options options;
  eng::Engine engine;
};

void BM_LevelSceneAtRest(benchmark::State& state) {
  Game game("wordgame-bench-level-rest");
  if (!game.Ready()) {
    state.SkipWithError("no level came into play");
    return;
  }
  game.engine.Step(kFrame * 60);
  for (auto _ : state) game.engine.Step(kFrame);
}
BENCHMARK(BM_LevelSceneAtRest)->Unit(benchmark::kMicrosecond);

void BM_LevelSceneMidFlight(benchmark::State& state) {
  Game game("wordgame-bench-level-flight");
  constexpr int kTimedFrames = 20;
  for (auto _ : state) {
    if (!game.Ready()) {
      state.SkipWithError("no level came into play");
      return;
    }
    game.DragNextWord();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimedFrames; ++i) game.engine.Step(kFrame);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / kTimedFrames);
  }
}
BENCHMARK(BM_LevelSceneMidFlight)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(60);

void BM_AutoplayByPointer(benchmark::State& state) {
  constexpr int kLevels = 5;
  int played = 0;
  for (auto _ : state) {
    Game game("wordgame-bench-autoplay");
    game.options.autoplay = kLevels;
    // The harness prints a line per level: keep the benchmark's own output readable.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    const int code = app::RunAutoplay(game.engine, game.options);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(null);
    close(saved);
    if (code != 0) {
      state.SkipWithError("autoplay failed");
      return;
    }
    played += kLevels;
  }
  state.SetItemsProcessed(played);
}
BENCHMARK(BM_AutoplayByPointer)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
