#pragma once
// The screen: size in pixels, density, safe area and orientation.
//
// The window (or a test) tells the screen its size; headless runs keep a 1080x1920 portrait phone.
// Orientation follows the shape of the screen when automatic rotation is asked for, restricted to
// the allowed orientations; a fixed orientation is reported as it was asked for.
//
// A desktop window can take any shape, a phone's screen only the orientations the game allows. So
// when the window's shape is of an orientation that is not allowed (a landscape window for a game
// locked to portrait), the screen is the largest area of an allowed shape centred in the window:
// between the 9:16 reference and a 9:21 tall phone for portrait (16:9 to 21:9 for landscape). The
// window draws the screen there and something plain around it, and maps the pointer into it. When
// both orientations are allowed (automatic rotation), the whole window is the screen.
#include "engine/core/math.h"

namespace eng {

// Numbered so that saved settings and remote values keep their meaning (Landscape is LandscapeLeft).
enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
  Landscape = LandscapeLeft,
};

const char* ScreenOrientationName(ScreenOrientation o);

// A rectangle of the window in whole drawable pixels, origin at the window's top-left, y down.
struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const WindowRect&) const = default;
};

struct Resolution {
  int width = 0, height = 0;
  int refreshRate = 60;
};

class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;
  static constexpr float kDefaultDpi = 160;

  static int width();
  static int height();
  static Vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
  // Dots per inch; 0 when the display does not report its density (callers pick their own fallback).
  static float dpi();
  // The part of the screen where nothing is hidden, in pixels (the full screen unless set).
  static Rect safeArea();
  static Resolution currentResolution();

  // The orientation the screen is in now (never AutoRotation).
  static ScreenOrientation orientation();
  // The orientation asked for: a fixed one, or AutoRotation.
  static ScreenOrientation requestedOrientation();
  static void SetOrientation(ScreenOrientation o);

  // The allowed-orientation switches used with AutoRotation (all on at start).
  static bool autorotateToPortrait();
  static bool autorotateToPortraitUpsideDown();
  static bool autorotateToLandscapeLeft();
  static bool autorotateToLandscapeRight();
  static void SetAutorotateToPortrait(bool on);
  static void SetAutorotateToPortraitUpsideDown(bool on);
  static void SetAutorotateToLandscapeLeft(bool on);
  static void SetAutorotateToLandscapeRight(bool on);

  // The window around the screen (equal to the screen unless set with SetWindowSize) and the
  // screen's place in it.
  static int windowWidth();
  static int windowHeight();
  static WindowRect windowArea();
  // A window point (drawable pixels, origin top-left, y down) in screen pixels (y up); points
  // outside the area map outside the screen.
  static Vec2 WindowToScreen(Vec2 windowPoint);
  // The area a window of this size gives the screen under the current allowed orientations.
  static WindowRect AreaInWindow(int windowWidth, int windowHeight);

  // ---- fed by the window and by tests ----
  // The screen is exactly this size (a device; tests); the window is the screen.
  static void SetSize(int width, int height);
  // A desktop window of this drawable size: the screen is its area (windowArea).
  static void SetWindowSize(int width, int height);
  // A density of 0 or less records "not reported" (dpi() then gives 0).
  static void SetDpi(float dpi);
  static void SetSafeArea(Rect area);
  // Back to the full screen.
  static void ClearSafeArea();
};

}  // namespace eng
