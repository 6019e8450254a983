// The game window on a real X server: a private Xvfb started for the test (or the desktop's display
// when there is one). Skipped when no X server can be had.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/ui/draw_list.h"
#include "engine/window/window.h"
#include "tests/engine/window/virtual_display.h"


namespace {

class Listener : public eng::Behaviour {
 public:
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  void OnApplicationFocus(bool focused) override { focuses.push_back(focused); }
  std::vector<bool> pauses, focuses;
};

void PushWindowEvent(eng::Window& w, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w.sdl());
  e.window.event = what;
  SDL_PushEvent(&e);
}

TEST(WindowTest, PortraitSizeFitsTheDisplay) {
  struct Case {
    int usableW, usableH, w, h;
  };
  const Case cases[] = {
      {1920, 1080, 546, 972},   // a landscape desktop: 90% of the height, 9:16
      {600, 2000, 540, 960},    // a narrow display: 90% of the width
      {200, 300, 270, 480},     // tiny: the smallest window
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    eng::Window::FitPortrait(c.usableW, c.usableH, w, h);
    EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
  }
}

TEST(WindowTest, OpensDrawsAndPassesInputAndLifeEventsToTheEngine) {
  testing_window::VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no X server could be started (install xvfb)";
  eng::Engine engine;
  auto* listener = eng::GameObject::Create("listener")->AddComponent<Listener>();
  std::string error;
  auto window = eng::Window::Open({}, &error);
  if (!window) GTEST_SKIP() << "no window: " << error;

  // The screen is the window's drawable, in portrait.
  EXPECT_EQ(eng::Screen::width(), window->drawableWidth());
  EXPECT_EQ(eng::Screen::height(), window->drawableHeight());
  EXPECT_GT(window->drawableHeight(), window->drawableWidth());

  // Drawing: a cleared frame reads back in its colour.
  window->SetKeepFrames(true);
  eng::DrawList list;
  list.width = window->drawableWidth();
  list.height = window->drawableHeight();
  eng::DrawCommand clear;
  clear.kind = eng::DrawCommand::Kind::Clear;
  clear.clearColor = eng::Color(1, 0, 0);
  list.commands.push_back(clear);
  window->Present(list);
  ASSERT_FALSE(window->lastFrame().empty());
  EXPECT_GT(window->lastFrame().Pixel(10, 10).r, 0.95f);
  EXPECT_LT(window->lastFrame().Pixel(10, 10).g, 0.05f);

  // Input: a left click at the window's top-left corner and the Escape key (after whatever the
  // server itself sent, such as the pointer entering the window).
  for (int i = 0; i < 5; ++i) {
    SDL_Delay(20);
    window->PumpEvents(engine);
  }
  engine.Step(1.0 / 60);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(window->sdl());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 0;
  e.button.y = 0;
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.windowID = e.button.windowID;
  k.key.keysym.sym = SDLK_ESCAPE;
  k.key.state = SDL_PRESSED;
  SDL_PushEvent(&k);
  ASSERT_TRUE(window->PumpEvents(engine));
  engine.Step(1.0 / 60);
  EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
  EXPECT_TRUE(eng::Input::GetKeyDown(eng::KeyCode::Escape));
  // The top-left of the window is the top of the screen (y up).
  EXPECT_NEAR(eng::Input::mousePosition().y, eng::Screen::height(), 1.5f);

  // Minimise and restore pause the game; losing focus is told too.
  listener->pauses.clear();
  listener->focuses.clear();
  PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED);
  window->PumpEvents(engine);
  EXPECT_TRUE(engine.paused());
  EXPECT_TRUE(window->minimized());
  PushWindowEvent(*window, SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED);
  window->PumpEvents(engine);
  EXPECT_FALSE(engine.paused());
  EXPECT_EQ(listener->pauses, (std::vector<bool>{true, false}));
  ASSERT_FALSE(listener->focuses.empty());
  EXPECT_FALSE(listener->focuses.front());
  EXPECT_TRUE(listener->focuses.back());

  // Closing the window asks the game to quit.
  PushWindowEvent(*window, SDL_WINDOWEVENT_CLOSE);
  EXPECT_FALSE(window->PumpEvents(engine));
  EXPECT_TRUE(engine.quitRequested());
}

void PushKey(eng::Window& w, SDL_Keycode key, Uint16 mod, bool down) {
  SDL_Event k{};
  k.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  k.key.windowID = SDL_GetWindowID(w.sdl());
  k.key.keysym.sym = key;
  k.key.keysym.mod = mod;
  k.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&k);
}

// Pumps until the window reports the expected full-screen state and size (the X server answers in
// its own time).
bool SettleTo(eng::Window& window, eng::Engine& engine, bool fullscreen) {
  for (int i = 0; i < 100; ++i) {
    window.PumpEvents(engine);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.sdl(), &w, &h);
    if (window.fullscreen() == fullscreen && (!fullscreen || (w == 1280 && h == 1024))) return true;
    SDL_Delay(20);
  }
  return false;
}

// A window on a private display (or the desktop's); the test is skipped when none can be had.
class WindowOnADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display.ok()) GTEST_SKIP() << "no X server could be started (install xvfb)";
    std::string error;
    window = eng::Window::Open({}, &error);
    if (!window) GTEST_SKIP() << "no window: " << error;
  }
  testing_window::VirtualDisplay display;
  eng::Engine engine;
  std::unique_ptr<eng::Window> window;
};

TEST_F(WindowOnADisplay, HasAReadableMinimumAndSwitchesFullScreenWithF11AndAltEnterButNotEscape) {
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(window->sdl(), &minW, &minH);
  EXPECT_EQ(minW, eng::Window::kMinimumWidth);
  EXPECT_EQ(minH, eng::Window::kMinimumHeight);

  // A portrait game, as the game's screen watcher sets it.
  eng::Screen::SetAutorotateToLandscapeLeft(false);
  eng::Screen::SetAutorotateToLandscapeRight(false);
  PushKey(*window, SDLK_F11, KMOD_NONE, true);
  PushKey(*window, SDLK_F11, KMOD_NONE, false);
  ASSERT_TRUE(SettleTo(*window, engine, true));
  // The whole display; the screen is its centred portrait area.
  EXPECT_EQ(eng::Screen::windowWidth(), window->drawableWidth());
  EXPECT_EQ(eng::Screen::windowArea(), eng::Screen::AreaInWindow(window->drawableWidth(), window->drawableHeight()));
  EXPECT_LT(eng::Screen::width(), eng::Screen::windowWidth());
  engine.Step(1.0 / 60);
  EXPECT_FALSE(eng::Input::GetKeyDown(eng::KeyCode::F11));  // taken by the window

  // Escape stays the back key: full screen stays on.
  PushKey(*window, SDLK_ESCAPE, KMOD_NONE, true);
  window->PumpEvents(engine);
  engine.Step(1.0 / 60);
  EXPECT_TRUE(eng::Input::GetKeyDown(eng::KeyCode::Escape));
  EXPECT_TRUE(window->fullscreen());

  // Alt+Enter switches back to the window; the game sees no Return.
  PushKey(*window, SDLK_RETURN, KMOD_LALT, true);
  PushKey(*window, SDLK_RETURN, KMOD_LALT, false);
  ASSERT_TRUE(SettleTo(*window, engine, false));
  engine.Step(1.0 / 60);
  EXPECT_FALSE(eng::Input::GetKeyDown(eng::KeyCode::Return));
  EXPECT_FALSE(eng::Input::GetKeyUp(eng::KeyCode::Return));
  // A plain Return still reaches the game.
  PushKey(*window, SDLK_RETURN, KMOD_NONE, true);
  window->PumpEvents(engine);
  engine.Step(1.0 / 60);
  EXPECT_TRUE(eng::Input::GetKeyDown(eng::KeyCode::Return));
  EXPECT_FALSE(window->fullscreen());
}

}  // namespace

namespace {

// Pumps (with the X server's time to answer) until `done` holds; false after about two seconds.
bool PumpUntil(eng::Window& window, eng::Engine& engine, const std::function<bool()>& done) {
  for (int i = 0; i < 100; ++i) {
    window.PumpEvents(engine);
    if (done()) return true;
    SDL_Delay(20);
  }
  return done();
}

// A resize moves the screen's area under a pointer that stands still: the game reads the pointer
// at its new place on the screen at once, without waiting for it to move (a drag's line follows).
TEST_F(WindowOnADisplay, AStillPointerIsReadAtItsNewPlaceOnTheScreenAfterAResize) {
  eng::Screen::SetAutorotateToLandscapeLeft(false);
  eng::Screen::SetAutorotateToLandscapeRight(false);
  // Where the pointer really is on the screen (a window manager may move the window as it resizes).
  auto expected = [this] {
    int gx = 0, gy = 0, wx = 0, wy = 0, w = 0, h = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window->sdl(), &wx, &wy);
    SDL_GetWindowSize(window->sdl(), &w, &h);
    const float sx = static_cast<float>(window->drawableWidth()) / w, sy = static_cast<float>(window->drawableHeight()) / h;
    return eng::Screen::WindowToScreen({static_cast<float>(gx - wx) * sx, static_cast<float>(gy - wy) * sy});
  };
  SDL_WarpMouseInWindow(window->sdl(), 60, 300);
  ASSERT_TRUE(PumpUntil(*window, engine, [&] {
    engine.Step(1.0 / 60);
    return std::abs(eng::Input::mousePosition().x - expected().x) < 1.5f;
  }));
  const eng::Vec3 before = eng::Input::mousePosition();

  SDL_SetWindowSize(window->sdl(), 1200, 900);  // wider than portrait: the area moves right
  ASSERT_TRUE(PumpUntil(*window, engine, [&] { return window->drawableWidth() > window->drawableHeight(); }));
  for (int i = 0; i < 5; ++i) {  // what else the server has to say about it
    SDL_Delay(20);
    window->PumpEvents(engine);
  }
  engine.Step(1.0 / 60);
  const eng::Vec2 now = expected();
  EXPECT_NEAR(eng::Input::mousePosition().x, now.x, 1.5f);
  EXPECT_NEAR(eng::Input::mousePosition().y, now.y, 1.5f);
  EXPECT_GT(std::abs(eng::Input::mousePosition().x - before.x), 10) << "the area moved under the pointer";
}

// Full screen and back gives the window the player had: maximised stays maximised. It needs a window
// manager to maximise at all (a bare X server has none).
TEST_F(WindowOnADisplay, LeavingFullScreenGivesBackAMaximisedWindow) {
  SDL_MaximizeWindow(window->sdl());
  if (!PumpUntil(*window, engine, [&] { return window->maximized(); }))
    GTEST_SKIP() << "no window manager maximises windows on this display";
  window->SetFullscreen(true);
  ASSERT_TRUE(PumpUntil(*window, engine, [&] { return window->fullscreen(); }));
  window->SetFullscreen(false);
  ASSERT_TRUE(PumpUntil(*window, engine, [&] { return !window->fullscreen(); }));
  EXPECT_TRUE(PumpUntil(*window, engine, [&] { return window->maximized(); }));
}

}  // namespace
