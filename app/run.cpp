#include "app/run.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TolvanPlugins/Plinkett/UI/CheatManager.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/GameController_VideoPlayer.h"
#include "app/screenshot.h"
#include "app/autoplay.h"
#include "app/data_folder_lock.h"
#include "app/essential_assets.h"
#include "platform/ads/simulated_network.h"
#include "app/gallery/gallery.h"
#include "app/modules.h"
#include "app/status.h"
#include "app/window_loop.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "game/scenes.h"
#include "platform/notifications/local_notifications.h"

namespace app {
namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

// SIGHUP is a closed terminal: the player has gone, as with SIGTERM.
void InstallStopSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnSignal);
}

constexpr double kFrameSeconds = 1.0 / 60.0;

}  // namespace

bool StopRequested() { return g_stop; }

void SetUpGame(eng::Engine& engine, const Options& options) {
  if (!options.data_dir.empty()) eng::Paths::SetPersistentDataPath(options.data_dir);
  if (!options.resources_dir.empty()) eng::Resources::SetRoot(options.resources_dir);
  if (options.seed) eng::Random::Global().Seed(*options.seed);

  ClearStatusFields();
  AddStatusField("scene", [&engine] {
    auto* s = engine.activeScene();
    return s ? s->name() : std::string("none");
  });
  AddStatusField("frames", [&engine] { return std::to_string(engine.frameCount()); });

  // The desktop's notification service; a window run presents due notifications on the desktop.
  auto notifications = std::make_shared<platform::notifications::DesktopNotificationService>(
      options.headless ? std::make_shared<platform::notifications::LogPresenter>()
                       : platform::notifications::MakeDesktopPresenter());
  if (!options.notification_payload.empty())
    notifications->SetLaunchIntent({0, options.notification_payload});
  platform::notifications::SetService(notifications);

  CheatManager::SetDeveloperMode(options.developer);
  GameController_VideoPlayer::SetCaptureMode(options.video_capture);
  RegisterModules();
  AddGameFlowStatus();
  game::RegisterScenes(engine);
  engine.LoadScene(game::kFirstScene, eng::LoadSceneMode::Single);
}

int RunHeadless(eng::Engine& engine, const Options& options) {
  auto next = std::chrono::steady_clock::now();
  const bool paced = options.frames < 0;
  while (!engine.isQuitting() && !g_stop) {
    if (options.frames >= 0 && engine.frameCount() >= options.frames) break;
    engine.Step(kFrameSeconds);
    if (paced) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  int code = 0;
  if (!options.screenshot.empty() && !WriteScreenshot(options.screenshot)) code = 1;
  engine.NotifyQuit();
  std::printf("%s\n", StatusLine().c_str());
  std::fflush(stdout);
  return code;
}

int Run(const Options& given) {
  InstallStopSignals();
  Options options = given;
  // Runs with a window of their own show their refusals in a message box as well.
  const bool tools = !options.gallery_dir.empty() || options.check_text_fit;
  const bool window = !options.headless && options.autoplay <= 0 && !tools;
  // Without a window no one can answer a consent question: headless runs, the level harness and the
  // gallery take the player as outside the EU unless WORDGAME_EU_USER says otherwise.
  if (!window) setenv("WORDGAME_EU_USER", "0", 0);
  if (!options.resources_dir.empty()) eng::Resources::SetRoot(options.resources_dir);
  if (!options.lang.empty()) {
    std::string problem;
    if (auto code = GalleryLanguageCode(options.lang, &problem)) {
      options.lang = *code;
    } else {
      std::fprintf(stderr, "wordgame: --lang %s: %s\n", options.lang.c_str(), problem.c_str());
      return kExitUsage;
    }
  }
  // The gallery and the text-fit check play each screen in a new player's folder of their own; every
  // other run owns its data folder before anything reads or writes there (saves, the crash log, the
  // service records).
  DataFolderLock folder;
  if (!tools) {
    if (!options.data_dir.empty()) eng::Paths::SetPersistentDataPath(options.data_dir);
    folder = DataFolderLock::Take(eng::Paths::persistentDataFolder());
    if (!folder.held()) {
      ReportStartupFailure(folder.Message(), window);
      return folder.state() == DataFolderLock::State::InUse ? kExitAlreadyRunning : kExitUsage;
    }
  }
  if (const std::string missing = EssentialAssetsMessage(EssentialAssetProblems()); !missing.empty()) {
    ReportStartupFailure(missing, window);
    return kExitMissingAssets;
  }
  if (options.check_text_fit) return CheckGalleryTextFit(options);
  if (!options.gallery_dir.empty()) return RunGallery(options);
  // Nobody closes a simulated full-window ad in a run without a window: it closes at its end.
  platform::ads::SimulatedAdNetwork::SetUnattended(options.headless || options.autoplay > 0);
  eng::Engine engine;
  SetUpGame(engine, options);
  if (options.autoplay > 0) return RunAutoplay(engine, options);
  if (!options.headless) {
    int code = RunWindowed(engine, options);
    if (code >= 0) return code;
  }
  return RunHeadless(engine, options);
}

}  // namespace app
