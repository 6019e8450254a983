#pragma once
// The game's window: an SDL window in portrait, sized to fit the display with the 1080 x 1920
// reference's proportions, resizable down to a minimum at which every screen stays readable, and
// switched to and from desktop full screen with F11 or Alt+Enter (Escape stays the back key). It
// hands the engine what happens to it:
//
//  - its drawable size and dots per inch to eng::Screen, at opening and on every resize, maximise
//    and full-screen switch; the screen is the area of it the allowed orientations give
//    (Screen::windowArea: a portrait area centred in a landscape window), drawn there with the
//    backdrop around it (DrawListRenderer::DrawInWindow);
//  - mouse, touch, keys and text to eng::Input, pointer positions mapped into the screen's area (a
//    press outside it reaches nothing; the mouse is touch 0 there; SDL's synthesised
//    mouse-from-touch and touch-from-mouse events are turned off, so nothing arrives twice);
//  - focus changes as Engine::SetFocused, minimise and restore as Engine::SetPaused (audio pauses
//    with them); closing it asks the engine to quit.
//
//   auto window = eng::Window::Open({}, &error);   // null when there is no display
//   while (window->PumpEvents(engine)) { engine.Step(dt); eng::UIRenderer::Build(list); window->Present(list); }
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture2d.h"
#include "engine/render/painter.h"
#include "engine/screen/screen.h"
#include "engine/ui/draw_list.h"

namespace eng {

class Engine;

struct WindowOptions {
  std::string title = "Word Wheel";  // the game's name, as every screen shows it
  std::string icon = "logo_wheel";   // the sprite shown as the window's icon (the game's emblem)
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

  // Desktop full screen (the screen's area centred in it) or back to the window as it was: a
  // window maximised before comes back maximised.
  void SetFullscreen(bool on);
  bool maximized() const;
  // The window's icon, from a picture (scaled down to at most 128 pixels a side).
  void SetIcon(const Texture2D& picture);
  bool fullscreen() const;

  bool closed() const { return closed_; }
  bool minimized() const { return minimized_; }
  int drawableWidth() const { return draw_w_; }
  int drawableHeight() const { return draw_h_; }
  const char* rendererName() const;
  SDL_Window* sdl() const { return window_; }

  // The portrait size fitting a usable display area (90% of its height, 9:16), at least 270 x 480.
  static void FitPortrait(int usableW, int usableH, int& w, int& h);
  // Whether SDL's video driver of that name shows nothing (offscreen, dummy): no display for a window.
  static bool IsInvisibleVideoDriver(std::string_view driver);
  // The smallest window: 405 x 720 (3/8 of the reference, where the smallest labels are still
  // readable), or the first size when the display only fits a smaller one.
  static constexpr int kMinimumWidth = 405, kMinimumHeight = 720;

 private:
  Window() = default;
  void UpdateSize();
  void ApplySafeAreaOverride();
  Vec2 ToDrawable(float windowX, float windowY) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  Texture2D last_frame_;
  int win_w_ = 0, win_h_ = 0, draw_w_ = 0, draw_h_ = 0;
  WindowRect area_;              // the screen's area when last applied
  std::optional<Vec2> mouse_;    // the mouse's last window point (drawable pixels)
  void AreaChanged();
  void RefreshPointer();
  std::vector<SDL_Keycode> swallowed_;  // keys held whose press the window took (full screen)
  bool closed_ = false, minimized_ = false, keep_frames_ = false;
  bool maximized_before_fullscreen_ = false;
};

}  // namespace eng
