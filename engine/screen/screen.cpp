#include "engine/screen/screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reset.h"

namespace eng {
namespace {

struct ScreenState {
  // The window's drawable size; with `fitToWindow` the screen is an area of it, else all of it.
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  bool fitToWindow = false;
  float dpi = Screen::kDefaultDpi;
  bool hasSafeArea = false;
  Rect safeArea;
  ScreenOrientation requested = ScreenOrientation::AutoRotation;
  bool portrait = true, portraitUpsideDown = true, landscapeLeft = true, landscapeRight = true;
};

ScreenState& S() {
  static ScreenState state;
  static bool registered = OnReset([] { state = ScreenState{}; });
  (void)registered;
  return state;
}

bool Allowed(const ScreenState& s, ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::Portrait: return s.portrait;
    case ScreenOrientation::PortraitUpsideDown: return s.portraitUpsideDown;
    case ScreenOrientation::LandscapeLeft: return s.landscapeLeft;
    case ScreenOrientation::LandscapeRight: return s.landscapeRight;
    default: return false;
  }
}

// The shapes each orientation may take, as width / height.
constexpr double kPortraitWidest = 9.0 / 16.0, kPortraitTallest = 9.0 / 21.0;
constexpr double kLandscapeWidest = 21.0 / 9.0, kLandscapeTallest = 16.0 / 9.0;

bool IsPortrait(ScreenOrientation o) {
  return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

// The largest rectangle of a shape between `tallest` and `widest` centred in w x h.
WindowRect Fit(int w, int h, double tallest, double widest) {
  const double aspect = static_cast<double>(w) / h;
  WindowRect r{0, 0, w, h};
  if (aspect > widest) r.width = std::clamp(static_cast<int>(std::lround(h * widest)), 1, w);
  else if (aspect < tallest) r.height = std::clamp(static_cast<int>(std::lround(w / tallest)), 1, h);
  r.x = (w - r.width) / 2;
  r.y = (h - r.height) / 2;
  return r;
}

WindowRect Area(const ScreenState& s, int w, int h) {
  bool portrait = true, landscape = true;
  if (s.requested != ScreenOrientation::AutoRotation && s.requested != ScreenOrientation::Unknown) {
    portrait = IsPortrait(s.requested);
    landscape = !portrait;
  } else if (s.portrait || s.portraitUpsideDown || s.landscapeLeft || s.landscapeRight) {
    portrait = s.portrait || s.portraitUpsideDown;
    landscape = s.landscapeLeft || s.landscapeRight;
  }
  if (portrait == landscape) return {0, 0, w, h};  // both allowed: the window is the screen
  return portrait ? Fit(w, h, kPortraitTallest, kPortraitWidest) : Fit(w, h, kLandscapeTallest, kLandscapeWidest);
}

WindowRect CurrentArea() {
  const auto& s = S();
  if (!s.fitToWindow) return {0, 0, s.width, s.height};
  return Area(s, s.width, s.height);
}

}  // namespace

const char* ScreenOrientationName(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::Portrait: return "Portrait";
    case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight: return "LandscapeRight";
    case ScreenOrientation::AutoRotation: return "AutoRotation";
    default: return "Unknown";
  }
}

int Screen::width() { return CurrentArea().width; }
int Screen::height() { return CurrentArea().height; }
int Screen::windowWidth() { return S().width; }
int Screen::windowHeight() { return S().height; }
WindowRect Screen::windowArea() { return CurrentArea(); }
WindowRect Screen::AreaInWindow(int w, int h) { return Area(S(), std::max(1, w), std::max(1, h)); }

Vec2 Screen::WindowToScreen(Vec2 p) {
  const WindowRect a = CurrentArea();
  return {p.x - a.x, static_cast<float>(a.y + a.height) - p.y};
}
float Screen::dpi() { return S().dpi; }

Rect Screen::safeArea() {
  auto& s = S();
  if (!s.hasSafeArea) return {0, 0, static_cast<float>(width()), static_cast<float>(height())};
  return s.safeArea;
}

Resolution Screen::currentResolution() { return {width(), height(), 60}; }

ScreenOrientation Screen::orientation() {
  auto& s = S();
  if (s.requested != ScreenOrientation::AutoRotation && s.requested != ScreenOrientation::Unknown)
    return s.requested;
  // A desktop window cannot turn: its shape says how it is held. Among the allowed orientations of
  // that shape the usual one wins; when the shape has none allowed, the first allowed one is reported.
  const WindowRect area = CurrentArea();
  const bool landscape = area.width > area.height;
  const ScreenOrientation family[2] = {
      landscape ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait,
      landscape ? ScreenOrientation::LandscapeRight : ScreenOrientation::PortraitUpsideDown};
  for (auto o : family)
    if (Allowed(s, o)) return o;
  for (auto o : {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown, ScreenOrientation::LandscapeLeft,
                 ScreenOrientation::LandscapeRight})
    if (Allowed(s, o)) return o;
  return family[0];
}

ScreenOrientation Screen::requestedOrientation() { return S().requested; }
void Screen::SetOrientation(ScreenOrientation o) { S().requested = o; }

bool Screen::autorotateToPortrait() { return S().portrait; }
bool Screen::autorotateToPortraitUpsideDown() { return S().portraitUpsideDown; }
bool Screen::autorotateToLandscapeLeft() { return S().landscapeLeft; }
bool Screen::autorotateToLandscapeRight() { return S().landscapeRight; }
void Screen::SetAutorotateToPortrait(bool on) { S().portrait = on; }
void Screen::SetAutorotateToPortraitUpsideDown(bool on) { S().portraitUpsideDown = on; }
void Screen::SetAutorotateToLandscapeLeft(bool on) { S().landscapeLeft = on; }
void Screen::SetAutorotateToLandscapeRight(bool on) { S().landscapeRight = on; }

void Screen::SetSize(int width, int height) {
  auto& s = S();
  s.width = std::max(1, width);
  s.height = std::max(1, height);
  s.fitToWindow = false;
}

void Screen::SetWindowSize(int width, int height) {
  SetSize(width, height);
  S().fitToWindow = true;
}

void Screen::SetDpi(float dpi) { S().dpi = dpi > 0 ? dpi : 0; }

void Screen::SetSafeArea(Rect area) {
  S().hasSafeArea = true;
  S().safeArea = area;
}

void Screen::ClearSafeArea() { S().hasSafeArea = false; }

}  // namespace eng
