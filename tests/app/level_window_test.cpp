// The game in a real window on a private X server: a new player's level 1 comes into play and a word
// dragged across the wheel with synthesized mouse events is found. Skipped when no X server can start.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "app/autoplay.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/window/window.h"
#include "tests/engine/window/virtual_display.h"

namespace {

class LevelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetConsole(false);
    dir = std::filesystem::temp_directory_path() / ("wordgame-level-window-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // One frame of the window loop.
  void Frame() {
    window->PumpEvents(engine);
    engine.Step(1.0 / 60);
  }
  // The window point over a screen point (screen pixels are y up).
  SDL_Point WindowPoint(eng::Vec3 screen) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdl(), &w, &h);
    const float sx = static_cast<float>(w) / eng::Screen::width();
    const float sy = static_cast<float>(h) / eng::Screen::height();
    return {static_cast<int>(screen.x * sx), static_cast<int>((eng::Screen::height() - screen.y) * sy)};
  }
  void PushButton(bool down, SDL_Point p) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window->sdl());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
  }
  void PushMotion(SDL_Point p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window->sdl());
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = p.x;
    e.motion.y = p.y;
    SDL_PushEvent(&e);
  }

  std::filesystem::path dir;
  // Declared first: the X server outlives the window.
  testing_window::VirtualDisplay display;
  eng::Engine engine;
  std::unique_ptr<eng::Window> window;
};

TEST_F(LevelWindowTest, AWordDraggedWithTheMouseIsFound) {
  if (!display.ok()) GTEST_SKIP() << "no X server could be started (install xvfb)";
  app::Options options;
  options.data_dir = dir.string();
  options.seed = 3;
  app::SetUpGame(engine, options);
  std::string error;
  window = eng::Window::Open({}, &error);
  if (!window) GTEST_SKIP() << "no window: " << error;

  int frames = 0;
  for (; frames < 60 * 60 && !app::ReadyForInput(); ++frames) {
    for (auto* dialog : eng::FindObjectsOfType<PopUpObject>())
      if (dialog->InUse() && dialog->ButtonsActive) dialog->ButtonYes();
    Frame();
  }
  ASSERT_TRUE(app::ReadyForInput()) << "level 1 did not come into play";

  auto session = GameFlow_Template::i()->CurrentSession;
  const WordData word = session->Words().front();
  auto* wheel = eng::FindObjectOfType<LetterControlManager>();
  ASSERT_NE(wheel, nullptr);
  std::vector<bool> used(wheel->usedLetters.size(), false);
  bool pressed = false;
  for (const auto& letter : eng::utf8::Letters(eng::utf8::ToLower(word._originalWord))) {
    for (size_t k = 0; k < wheel->usedLetters.size(); ++k) {
      if (used[k] || eng::utf8::ToLower(wheel->usedLetters[k]->myChar) != letter) continue;
      used[k] = true;
      const SDL_Point p = WindowPoint(wheel->usedLetters[k]->transform()->position());
      PushMotion(p);
      if (!pressed) PushButton(true, p);
      pressed = true;
      Frame();
      Frame();
      break;
    }
  }
  ASSERT_TRUE(pressed);
  const eng::Vec3 last = eng::Input::mousePosition();
  PushButton(false, WindowPoint(last));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_TRUE(session->Words().front().IsCompleted()) << word._originalWord << " was not found";
}

}  // namespace
