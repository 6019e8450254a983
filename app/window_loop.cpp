#include "app/window_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/status.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/texture2d.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_renderer.h"
#include "engine/window/window.h"
#include "platform/notifications/local_notifications.h"
#include "platform/share/share_sheet.h"
#include "platform/url/url_opener.h"

namespace app {
namespace {

std::atomic<bool> g_interrupted{false};

void OnSignal(int) { g_interrupted = true; }

// Restores the previous handlers when the loop ends.
struct SignalScope {
  using Handler = void (*)(int);
  Handler oldInt, oldTerm, oldHup;
  SignalScope()
      : oldInt(std::signal(SIGINT, OnSignal)), oldTerm(std::signal(SIGTERM, OnSignal)), oldHup(std::signal(SIGHUP, OnSignal)) {}
  ~SignalScope() {
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    std::signal(SIGHUP, oldHup);
  }
};

constexpr double kFixedFrame = 1.0 / 60.0;

}  // namespace

int RunWindowed(eng::Engine& engine, const Options& options) {
  std::string error;
  auto window = eng::Window::Open({}, &error);
  if (!window) {
    // The run goes on headless; one line says so, since nothing will show.
    std::fprintf(stderr, "wordgame: %s; running headless\n", error.c_str());
    return -1;
  }
  SignalScope signals;
  g_interrupted = false;
  window->SetKeepFrames(!options.screenshot.empty());
  eng::Audio::OpenMixer();
  // A player's window opens links in the desktop's browser; counted runs (tests, screenshots) only
  // record them.
  if (options.frames < 0) platform::url::SetOpener(std::make_shared<platform::url::DesktopUrlOpener>());
  // Shares go to the desktop's clipboard.
  platform::share::SetClipboardWriter([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
  // A click on a desktop notification brings the game's window back.
  auto notifications = std::dynamic_pointer_cast<platform::notifications::DesktopNotificationService>(
      platform::notifications::Current());
  if (notifications) {
    SDL_Window* sdl = window->sdl();
    notifications->OnClicked = [sdl] {
      SDL_RestoreWindow(sdl);
      SDL_RaiseWindow(sdl);
    };
  }

  // A counted run (--frames) steps a fixed 1/60 s, as the headless run does, so it shows the same
  // frames; otherwise frames follow the real clock (at most 0.1 s a frame).
  const bool counted = options.frames >= 0;
  eng::DrawList list;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!engine.isQuitting() && !g_interrupted) {
    if (counted && engine.frameCount() >= options.frames) break;
    auto frameStart = Clock::now();
    if (!window->PumpEvents(engine)) break;
    if (window->minimized() && !counted) {
      // Paused like an app in the background: no frames until restored; due notifications still show.
      platform::notifications::Current()->Poll(eng::DateTime::Now());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      last = Clock::now();
      continue;
    }
    double dt = counted ? kFixedFrame
                        : std::clamp(std::chrono::duration<double>(frameStart - last).count(), 0.0, 0.1);
    last = frameStart;
    engine.Step(dt);
    eng::UIRenderer::Build(list);
    window->Present(list);
    int fps = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : 60;
    std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / fps));
  }

  int code = 0;
  if (!options.screenshot.empty()) {
    std::string why;
    if (window->lastFrame().empty()) {
      why = "no frame was drawn";
    } else {
      eng::WritePng(options.screenshot, window->lastFrame(), &why);  // sets `why` when it fails
    }
    if (!why.empty()) {
      std::fprintf(stderr, "wordgame: --screenshot %s: %s\n", options.screenshot.c_str(), why.c_str());
      code = 1;
    }
  }
  engine.NotifyQuit();
  if (notifications) notifications->OnClicked = nullptr;
  platform::share::SetClipboardWriter(nullptr);
  std::printf("%s\n", StatusLine().c_str());
  std::fflush(stdout);
  eng::Audio::CloseMixer();
  return code;
}

}  // namespace app
