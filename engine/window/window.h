#pragma once
// The game's window: an SDL window in portrait, sized to fit the display with the 1080 x 1920
// reference's proportions, resizable. It hands the engine what happens to it:
//
//  - mouse, touch, keys and text to eng::Input (the mouse is touch 0 there; SDL's synthesised
//    mouse-from-touch and touch-from-mouse events are turned off, so nothing arrives twice);
//  - its drawable size and dots per inch to eng::Screen, at opening and on every resize;
//  - focus changes as Engine::SetFocused, minimise and restore as Engine::SetPaused (audio pauses
//    with them); closing it asks the engine to quit.
//
//   auto window = eng::Window::Open({}, &error);   // null when there is no display
//   while (window->PumpEvents(engine)) { engine.Step(dt); eng::UIRenderer::Build(list); window->Present(list); }
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/texture2d.h"
#include "engine/render/painter.h"
#include "engine/ui/draw_list.h"

namespace eng {

class Engine;

struct WindowOptions {
  std::string title = "Word Wheel";  // the game's name, as every screen shows it
  int width = 0, height = 0;  // 0: fit the display in portrait
  bool resizable = true;
  bool hidden = false;        // tests
  bool vsync = true;
};

class Window {
 public:
  // Null, with `error` set, when no window can be made (no display, no video driver).
  static std::unique_ptr<Window> Open(const WindowOptions& options = {}, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event; false once the window has been closed.
  bool PumpEvents(Engine& engine);
  // Draws the list and shows it.
  void Present(const DrawList& list);
  // The frame last drawn by Present, as it is on screen.
  const Texture2D& lastFrame() const { return last_frame_; }
  // Keep a copy of each presented frame for lastFrame() (screenshots); off by default.
  void SetKeepFrames(bool on) { keep_frames_ = on; }

  bool closed() const { return closed_; }
  bool minimized() const { return minimized_; }
  int drawableWidth() const { return draw_w_; }
  int drawableHeight() const { return draw_h_; }
  const char* rendererName() const;
  SDL_Window* sdl() const { return window_; }

  // The portrait size fitting a usable display area (90% of its height, 9:16), at least 270 x 480.
  static void FitPortrait(int usableW, int usableH, int& w, int& h);

 private:
  Window() = default;
  void UpdateSize();
  void ApplySafeAreaOverride(int width, int height);
  Vec2 ToScreen(float windowX, float windowY) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  Texture2D last_frame_;
  int win_w_ = 0, win_h_ = 0, draw_w_ = 0, draw_h_ = 0;
  bool closed_ = false, minimized_ = false, keep_frames_ = false;
};

}  // namespace eng
