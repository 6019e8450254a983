#include "engine/screen/screen.h"

#include <algorithm>

#include "engine/core/reset.h"

namespace eng {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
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

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }

Rect Screen::safeArea() {
  auto& s = S();
  if (!s.hasSafeArea) return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  return s.safeArea;
}

Resolution Screen::currentResolution() { return {S().width, S().height, 60}; }

ScreenOrientation Screen::orientation() {
  auto& s = S();
  if (s.requested != ScreenOrientation::AutoRotation && s.requested != ScreenOrientation::Unknown)
    return s.requested;
  // A desktop window cannot turn: its shape says how it is held. Among the allowed orientations of
  // that shape the usual one wins; when the shape has none allowed, the first allowed one is reported.
  const bool landscape = s.width > s.height;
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
}

void Screen::SetDpi(float dpi) { S().dpi = dpi > 0 ? dpi : 0; }

void Screen::SetSafeArea(Rect area) {
  S().hasSafeArea = true;
  S().safeArea = area;
}

void Screen::ClearSafeArea() { S().hasSafeArea = false; }

}  // namespace eng
