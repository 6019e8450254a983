// The game in a real window on a private X server: a new player's level 1 comes into play, its words
// dragged across the wheel with synthesized mouse events are found, and the win pop-up's button leads
// on to level 2. Skipped when no X server can start.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "TolvanPlugins/BasicTools/Tutorial/Tutorial.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/Plinkett/UI/PopUpWin.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "app/autoplay.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/net/http.h"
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
  // Presses on the word's first tile, moves over the others and releases, by window events.
  bool DragWord(const std::string& word) {
    auto* wheel = eng::FindObjectOfType<LetterControlManager>();
    if (!wheel) return false;
    std::vector<bool> used(wheel->usedLetters.size(), false);
    bool pressed = false;
    SDL_Point last{0, 0};
    for (const auto& letter : eng::utf8::Letters(eng::utf8::ToLower(word))) {
      bool found = false;
      for (size_t k = 0; k < wheel->usedLetters.size() && !found; ++k) {
        if (used[k] || eng::utf8::ToLower(wheel->usedLetters[k]->myChar) != letter) continue;
        used[k] = found = true;
        last = WindowPoint(wheel->usedLetters[k]->transform()->position());
        PushMotion(last);
        if (!pressed) PushButton(true, last);
        pressed = true;
        Frame();
        Frame();
      }
      if (!found) return false;
    }
    PushButton(false, last);
    Frame();
    return pressed;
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

TEST_F(LevelWindowTest, ANewPlayerPlaysLevelOneWithTheMouseAndGoesOnToLevelTwo) {
  if (!display.ok()) GTEST_SKIP() << "no X server could be started (install xvfb)";
  app::Options options;
  options.data_dir = dir.string();
  options.seed = 3;
  eng::net::HttpClient::SetNetworkOff(true);  // the run must not depend on this machine's network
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
  const std::string first = session->Words().front()._originalWord;
  ASSERT_TRUE(DragWord(first));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_TRUE(session->Words().front().IsCompleted()) << first << " was not found";

  // The rest of level 1, then the win pop-up's button, by the mouse: level 2 comes into play.
  for (size_t w = 1; w < session->Words().size(); ++w) {
    for (int i = 0; i < 120 && !app::ReadyForInput(); ++i) Frame();
    ASSERT_TRUE(DragWord(session->Words()[w]._originalWord));
    for (int i = 0; i < 10; ++i) Frame();
  }
  PopUpWin* win = nullptr;
  for (int i = 0; i < 600 && !(win && win->Clickable()); ++i) {
    win = dynamic_cast<PopUpWin*>(PopUp::GetAdvancedPopUp(PopUp::WIN_ADV_POPUP));
    Frame();
  }
  ASSERT_TRUE(win && win->Clickable()) << "no win pop-up after the last word";
  eng::Transform* button = nullptr;
  std::function<void(eng::Transform*)> find = [&](eng::Transform* t) {
    if (t->gameObject()->name() == "Continue") button = t;
    for (int k = 0; k < t->childCount() && !button; ++k) find(t->GetChild(k));
  };
  find(win->transform());
  ASSERT_NE(button, nullptr);
  const SDL_Point at = WindowPoint(button->position());
  PushMotion(at);
  PushButton(true, at);
  Frame();
  PushButton(false, at);
  Frame();
  bool next = false;
  for (int i = 0; i < 60 * 30 && !next; ++i) {
    Frame();
    // Level 2 shows the hint's tutorial first; a click anywhere closes it once it stands still.
    for (auto* tutorial : Tutorial::ActiveTutorials()) {
      if (!tutorial->Entered() || tutorial->isAnimating()) continue;
      const SDL_Point middle = WindowPoint({eng::Screen::width() * 0.5f, eng::Screen::height() * 0.5f, 0});
      PushMotion(middle);
      PushButton(true, middle);
      Frame();
      PushButton(false, middle);
      break;
    }
    auto* flow = GameFlow_Template::i();
    // Level 2 may open with its own guide over the wheel; the level being in play is what counts.
    next = flow->CurrentSession && flow->CurrentSession->Parameters().ID == 2 && app::LevelInPlay();
  }
  EXPECT_TRUE(next) << "level 2 did not come into play after the continue button";
}

}  // namespace
