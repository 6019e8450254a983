#pragma once
// Pointer, touch and keyboard input, read per frame.
//
// The window (or a test) feeds raw events with the Feed* calls; they take effect at the start of the
// next frame, when the engine's input step turns them into this frame's state: what is held, what
// went down or up this frame, the touches with their phases and per-frame movement.
//
// Positions are screen pixels with the origin at the bottom-left and y up (as eng::Screen).
// The mouse is also touch 0 while its left button is held (and in the frame it is released), and a
// real first touch also drives mouse button 0 and the mouse position, so code written for either
// works with both. Escape is the Android back key.
//
// A press and a release of the same button (or finger, or key) fed before one frame are spread over
// two frames: every press is seen down for at least one frame.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 rawPosition;    // where the touch began
  Vec2 deltaPosition;  // movement since the previous frame
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
  bool fromMouse = false;  // the touch is the mouse's left button
};

// Key codes. The numbers are fixed (ASCII for printable keys), so recorded input and settings keep
// their meaning.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Pause = 19,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter = 271,
  UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
  Insert = 277, Home = 278, End = 279, PageUp = 280, PageDown = 281,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306, RightAlt = 307, LeftAlt = 308,
  Menu = 319,
};

class Input {
 public:
  // ---- reading (this frame) ----
  static Vec3 mousePosition();
  static Vec2 mouseScrollDelta();
  static bool mousePresent() { return true; }
  // Buttons: 0 left (primary), 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // Text typed this frame (UTF-8).
  static const std::string& inputString();

  static int touchCount();
  // The touch at an index (0 .. touchCount-1); outside that range a default touch.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool touchSupported() { return true; }
  static bool multiTouchEnabled() { return true; }

  // Every button, key and axis reads as released for the rest of this frame.
  static void ResetInputAxes();

  // ---- keys taken by what covers the screen ----
  // While a capture of `key` stands, its presses go to `onPress` (the newest capture of the key
  // takes them, in the input step of the frame the press shows in) and the key reads as up for
  // everyone else. A press so taken stays hidden until its release, also when the capture ends
  // meanwhile, so what lies beneath never sees half a press. Returns the capture's id.
  static int CaptureKey(KeyCode key, std::function<void()> onPress);
  static void ReleaseKeyCapture(int id);

  // ---- feeding (window, tests) ----
  static void FeedMouseMove(Vec2 position);
  static void FeedMouseButton(int button, bool down, Vec2 position);
  static void FeedMouseWheel(Vec2 delta);
  static void FeedTouch(int fingerId, TouchPhase phase, Vec2 position);
  static void FeedKey(KeyCode key, bool down);
  static void FeedText(std::string_view utf8);
  // The same from a window, at window points (drawable pixels, origin top-left, y down), mapped
  // into the screen's area of the window (Screen::windowArea). A press or touch that begins outside
  // the area reaches nothing, and neither do its moves and its release; a press that began inside
  // is followed outside too, so a drag that leaves the area still ends.
  static void FeedWindowMouseMove(Vec2 windowPoint);
  static void FeedWindowMouseButton(int button, bool down, Vec2 windowPoint);
  static void FeedWindowTouch(int fingerId, TouchPhase phase, Vec2 windowPoint);
  // Drops every fed event not yet taken and releases everything held (focus lost).
  static void ReleaseAll();

  // SDL-style key names ("Escape", "Return", "A", "Left", "F1", "Keypad 5") to key codes.
  static KeyCode KeyFromName(std::string_view name);
  static const char* KeyName(KeyCode key);
  // Window coordinates (origin top-left, y down) to screen coordinates (Screen::WindowToScreen).
  static Vec2 WindowToScreen(float x, float yFromTop);

  // ---- engine ----
  // Takes the events fed since the last frame; called once at the start of every frame.
  static void BeginFrame(float deltaTime);
  // Whether the mouse pointer moved or pressed since the frame before (the event system's mouse
  // pointer is only processed once the mouse has been used).
  static bool mouseUsed();
  static Vec2 mouseDelta();
};

}  // namespace eng
