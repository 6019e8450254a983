#include "engine/window/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include <dlfcn.h>
#include <link.h>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "engine/input/input.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/render/sprites.h"
#include "engine/screen/screen.h"

namespace eng {
namespace {

// Fingers held now, numbered from 0 in the order they came down (a lifted finger frees its number).
std::map<SDL_FingerID, int>& Fingers() {
  static std::map<SDL_FingerID, int> fingers;
  return fingers;
}

int FingerNumber(SDL_FingerID id, bool down) {
  auto& f = Fingers();
  auto it = f.find(id);
  if (it != f.end()) return it->second;
  if (!down) return -1;
  int n = 0;
  while (std::any_of(f.begin(), f.end(), [n](const auto& kv) { return kv.second == n; })) ++n;
  f[id] = n;
  return n;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif

// The system's GL driver (a "*_dri.so" that the GL library loads for the renderer) keeps a few
// one-time allocations in its own static storage, and is unloaded when the window's display closes.
// The leak check at exit then finds them unreachable (and cannot even name the unloaded module), so a
// leak-checked window run would always fail on the driver. Keeping the driver loaded to the end keeps
// its allocations reachable; nothing of the game's own is hidden by this.
int KeepDriverLoaded(dl_phdr_info* info, size_t, void*) {
  const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
  constexpr std::string_view kDriver = "_dri.so";
  if (name.size() > kDriver.size() && name.substr(name.size() - kDriver.size()) == kDriver)
    dlopen(std::string(name).c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}

bool IsFullscreenKey(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool others = (key.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) != 0;
  if (key.sym == SDLK_F11) return !alt && !others;
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && alt && !others;
}

int MouseButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

bool Window::IsInvisibleVideoDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

void Window::FitPortrait(int usableW, int usableH, int& w, int& h) {
  // Portrait 9:16 at 90% of the usable height, narrower if the display is narrow.
  h = static_cast<int>(usableH * 0.9f);
  w = h * 9 / 16;
  if (w > usableW * 0.9f) {
    w = static_cast<int>(usableW * 0.9f);
    h = w * 16 / 9;
  }
  if (w < 270 || h < 480) {
    w = 270;
    h = 480;
  }
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  // The input module already treats the mouse as touch 0: no synthesised duplicates.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("no display: ") + SDL_GetError());
  // Without a display SDL falls back to drivers that show nothing (offscreen, dummy): a window there
  // would be a run nobody sees, at the cost of drawing every frame. That is no display.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && IsInvisibleVideoDriver(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail(std::string("no display (only SDL's ") + driver + " video driver, which shows nothing)");
  }

  int w = options.width, h = options.height;
  if (w <= 0 || h <= 0) {
    SDL_Rect usable{0, 0, 1280, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    FitPortrait(usable.w, usable.h, w, h);
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                 (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  std::unique_ptr<Window> win(new Window());
  win->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!win->window_) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail("cannot open a window: " + why);
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  win->renderer_ = SDL_CreateRenderer(win->window_, -1, rflags);
  if (!win->renderer_) win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!win->renderer_) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(win->window_);
    win->window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail("cannot draw in the window: " + why);
  }
  if (kLeakChecked) dl_iterate_phdr(KeepDriverLoaded, nullptr);
  // Set once the renderer exists: making an accelerated renderer can re-create the X11 window,
  // which forgets a minimum given before.
  SDL_SetWindowMinimumSize(win->window_, std::min(w, kMinimumWidth), std::min(h, kMinimumHeight));
  win->painter_ = std::make_unique<Painter>(win->renderer_, 1, 1);
  win->UpdateSize();
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi);
  Fingers().clear();
  if (!options.icon.empty() && SpriteTable::Has(options.icon)) win->SetIcon(SpriteTable::Pixels(options.icon));
  // Typed text reaches the game while a text field has the focus.
  SDL_StopTextInput();
  InputField::TextInputWanted = [](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); };
  Log::Info("Window: " + std::to_string(win->draw_w_) + "x" + std::to_string(win->draw_h_) + " pixels, renderer " +
            win->rendererName());
  return win;
}

Window::~Window() {
  InputField::TextInputWanted = nullptr;
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

const char* Window::rendererName() const {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
  return "none";
}

void Window::UpdateSize() {
  SDL_GetWindowSize(window_, &win_w_, &win_h_);
  if (SDL_GetRendererOutputSize(renderer_, &draw_w_, &draw_h_) != 0) {
    draw_w_ = win_w_;
    draw_h_ = win_h_;
  }
  draw_w_ = std::max(1, draw_w_);
  draw_h_ = std::max(1, draw_h_);
  painter_->Resize(draw_w_, draw_h_);
  Screen::SetWindowSize(draw_w_, draw_h_);
  AreaChanged();
}

void Window::AreaChanged() {
  area_ = Screen::windowArea();
  ApplySafeAreaOverride();
  RefreshPointer();
}

void Window::RefreshPointer() {
  // The pointer stands still while the screen moves under it (a resize, a maximise, full screen,
  // the window moved): its place on the screen is taken again at once, so a drag's line keeps to
  // the finger.
  if (!mouse_) return;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window_, &wx, &wy);
  mouse_ = ToDrawable(static_cast<float>(gx - wx), static_cast<float>(gy - wy));
  Input::FeedWindowMouseMove(*mouse_);
}

void Window::ApplySafeAreaOverride() {
  // The safe area is the whole screen; WORDGAME_SAFE_AREA_INSETS="top,bottom,left,right" (drawable
  // pixels) pretends to be a phone with a notch or bars, for checking screens by hand.
  const int width = Screen::width(), height = Screen::height();
  const char* insets = std::getenv("WORDGAME_SAFE_AREA_INSETS");
  if (!insets || !*insets) return;
  int top = 0, bottom = 0, left = 0, right = 0;
  char extra = 0;
  if (std::sscanf(insets, "%d,%d,%d,%d%c", &top, &bottom, &left, &right, &extra) != 4 || top < 0 || bottom < 0 ||
      left < 0 || right < 0 || top + bottom >= height || left + right >= width) {
    static bool warned = false;
    if (!warned) Log::Warning("WORDGAME_SAFE_AREA_INSETS is not \"top,bottom,left,right\" within the window; ignored");
    warned = true;
    return;
  }
  Screen::SetSafeArea({static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(width - left - right),
                       static_cast<float>(height - top - bottom)});
}

Vec2 Window::ToDrawable(float x, float y) const {
  // Window points to drawable pixels (they differ on high-density displays).
  float sx = win_w_ > 0 ? static_cast<float>(draw_w_) / win_w_ : 1;
  float sy = win_h_ > 0 ? static_cast<float>(draw_h_) / win_h_ : 1;
  return {x * sx, y * sy};
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
bool Window::maximized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }

void Window::SetFullscreen(bool on) {
  if (on == fullscreen()) return;
  if (on) maximized_before_fullscreen_ = maximized();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Window: cannot switch full screen: ") + SDL_GetError());
    return;
  }
  // Leaving full screen gives back the window the player had: the window manager restores its
  // normal size, so a maximised one is maximised again.
  if (!on && maximized_before_fullscreen_) SDL_MaximizeWindow(window_);
  UpdateSize();
}

void Window::SetIcon(const Texture2D& picture) {
  if (!window_ || picture.empty()) return;
  // Box-filtered down by a whole factor: a desktop shows icons small, and a big one is a big
  // property on the X server.
  const int factor = std::max(1, (std::max(picture.width, picture.height) + 127) / 128);
  const int w = std::max(1, picture.width / factor), h = std::max(1, picture.height / factor);
  Texture2D icon(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        const uint8_t* row = picture.Row(y * factor + dy) + static_cast<size_t>(x) * factor * 4;
        for (int dx = 0; dx < factor * 4; ++dx) sum[dx % 4] += row[dx];
      }
      uint8_t* out = icon.Row(y) + static_cast<size_t>(x) * 4;
      for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(sum[c] / (factor * factor));
    }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Warning(std::string("Window: cannot make the icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
  SDL_FreeSurface(surface);
}

bool Window::PumpEvents(Engine& engine) {
  auto pause = [&](bool on) {
    if (minimized_ == on) return;
    minimized_ = on;
    Audio::SetPaused(on);
    engine.SetPaused(on);
  };
  auto focus = [&](bool on) {
    if (engine.focused() == on) return;
    if (!on) {
      Input::ReleaseAll();
      swallowed_.clear();  // their releases may go to another window
    }
    engine.SetFocused(on);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != SDL_GetWindowID(window_)) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
          case SDL_WINDOWEVENT_MOVED: RefreshPointer(); break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: pause(true); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED: pause(false); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: focus(false); break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          mouse_ = ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
          Input::FeedWindowMouseMove(*mouse_);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int b = MouseButton(e.button.button);
        if (b >= 0 && e.button.which != SDL_TOUCH_MOUSEID) {
          mouse_ = ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          Input::FeedWindowMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, *mouse_);
        }
        break;
      }
      case SDL_MOUSEWHEEL:
        Input::FeedMouseWheel({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int n = FingerNumber(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (n < 0) break;
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP  ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
        Input::FeedWindowTouch(n, phase, ToDrawable(e.tfinger.x * win_w_, e.tfinger.y * win_h_));
        if (e.type == SDL_FINGERUP) Fingers().erase(e.tfinger.fingerId);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        // F11 and Alt+Enter switch full screen; the game never sees those presses.
        const SDL_Keycode sym = e.key.keysym.sym;
        if (e.type == SDL_KEYDOWN && IsFullscreenKey(e.key.keysym)) {
          swallowed_.push_back(sym);
          SetFullscreen(!fullscreen());
          break;
        }
        if (e.type == SDL_KEYUP) {
          if (auto it = std::find(swallowed_.begin(), swallowed_.end(), sym); it != swallowed_.end()) {
            swallowed_.erase(it);
            break;
          }
        }
        if (KeyCode k = Input::KeyFromName(SDL_GetKeyName(e.key.keysym.sym)); k != KeyCode::None)
          Input::FeedKey(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        Input::FeedText(e.text.text);
        break;
      default:
        break;
    }
  }
  // The allowed orientations can change the screen's area without a resize (the game locks its
  // orientation once its modules start).
  if (Screen::windowArea() != area_) AreaChanged();
  if (closed_) engine.Quit();
  return !closed_;
}

void Window::Present(const DrawList& list) {
  if (!renderer_) return;
  painter_->Clear(Color::black());
  DrawListRenderer::DrawInWindow(list, *painter_);
  if (keep_frames_) {
    Texture2D img(draw_w_, draw_h_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), draw_w_ * 4) == 0)
      last_frame_ = std::move(img);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace eng
