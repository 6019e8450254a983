#pragma once
// The gesture detector: turns the first touch on the screen (the mouse's left button counts as one)
// into touch begin/end, hold, drag (begin, move, end) and swipe events.
//
// Swipe length is measured in centimetres of screen through the screen's density, so a swipe is the
// same movement of the finger on every device. The detector is one component in a scene; its events
// and state are class-level, and it only reads input while at least one event has a listener.
//
// Use:
//   scene object: AddComponent<TouchManager>() (the first one claims TouchManager::i(), later ones
//   remove themselves);
//   listeners:    int id = TouchManager::OnSwipeDetected.Add([](Swipe dir, eng::Vec2 velocity) {...});
//                 TouchManager::OnSwipeDetected.Remove(id);   // when the listener goes away
//
// In the default SwipeNDrag mode a swipe is a touch released within CheckSwipeAfterFrames - 1 moved
// frames after travelling at least minSwipeLength centimetres, reported once on release; a longer
// movement becomes a drag (DragBegin until the next moved frame, then Drag every frame, DragEnds once
// when the touch ends). A finger held still for more than minHoldTime seconds fires one hold.
// Times are seconds of game time. Swipe velocity is in pixels per second; a swipe that lasted no
// measurable game time (time stopped) reports a zero velocity rather than dividing by zero.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

enum class TouchManagerMode { SwipeNDrag = 0, OnlySwipe = 1, OnlyDrag = 2 };
enum class TouchDirectionsForSwipe { fourDirections = 0, eightDirections = 1, horizontalDirections = 2, verticalDirections = 3 };
enum class Swipe { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, UpLeft = 5, UpRight = 6, DownLeft = 7, DownRight = 8 };
enum class TouchType { None = 0, DragBegin = 1, Drag = 2, DragEnds = 3, Swipe = 4, Hold = 5 };
enum class DragType { Drag = 0, DragBegin = 1, DragEnds = 2 };
enum class SimpleTouchType { TouchBegin = 0, TouchEnd = 1 };

const char* SwipeName(Swipe s);

// Direction vectors of the swipes; the diagonals are not normalised.
struct CardinalDirection {
  static constexpr eng::Vec2 Up{0, 1};
  static constexpr eng::Vec2 Down{0, -1};
  static constexpr eng::Vec2 Right{1, 0};
  static constexpr eng::Vec2 Left{-1, 0};
  static constexpr eng::Vec2 UpRight{1, 1};
  static constexpr eng::Vec2 UpLeft{-1, 1};
  static constexpr eng::Vec2 DownRight{1, -1};
  static constexpr eng::Vec2 DownLeft{-1, -1};
};

class TouchManager : public eng::Behaviour {
 public:
  // ---- settings (authored) ----
  TouchManagerMode Mode = TouchManagerMode::SwipeNDrag;
  float minSwipeLength = 3;  // centimetres a finger must travel for a swipe
  float minHoldTime = 1;     // seconds a still finger needs for a hold
  TouchDirectionsForSwipe touchDirectionsForSwipe = TouchDirectionsForSwipe::fourDirections;
  bool CancelDragAfterSwipe = true;
  int CheckSwipeAfterFrames = 10;  // moved frames before the moved phase starts judging
  bool ContinuousSwipeCheck = false;

  static constexpr float eightDirAngle = 0.906f;
  static constexpr float fourDirAngle = 0.5f;
  static constexpr float defaultDPI = 72;
  static constexpr float dpcmFactor = 2.54f;

  // ---- events (class-level) ----
  static eng::Signal<Swipe, eng::Vec2> OnSwipeDetected;                  // direction, velocity
  static eng::Signal<eng::Vec2, eng::Vec2, DragType> OnDrag;             // current, starting position
  static eng::Signal<eng::Vec2> OnHold;                                  // position
  static eng::Signal<eng::Vec2, SimpleTouchType> OnTouch;                // position, begin or end

  // ---- class-level state ----
  static eng::Vec2 swipeVelocity;
  static float dpcm;  // dots per centimetre of the screen
  static float touchStartTime, touchEndTime;
  static bool canBeHold, canBeDrag, canBeSwipe;
  static int skipMoveCheck;
  static bool swipeEventFired;
  static Swipe swipeDirection;
  static eng::Vec2 firstPressPos, secondPressPos;  // screen pixels
  static TouchType currTouchType;

  // The detector; found in the loaded scene when no instance holds the slot.
  static TouchManager* i();

  void Awake() override;
  void Update() override;

  bool IsSwiping() const { return swipeDirection != Swipe::None; }
  // Runs one detection step, then compares the swipe direction.
  bool IsSwipingDirection(Swipe direction);
  bool IsSwipingRight() { return IsSwipingDirection(Swipe::Right); }
  bool IsSwipingLeft() { return IsSwipingDirection(Swipe::Left); }
  bool IsSwipingUp() { return IsSwipingDirection(Swipe::Up); }
  bool IsSwipingDown() { return IsSwipingDirection(Swipe::Down); }
  bool IsSwipingDownLeft() { return IsSwipingDirection(Swipe::DownLeft); }
  bool IsSwipingDownRight() { return IsSwipingDirection(Swipe::DownRight); }
  bool IsSwipingUpLeft() { return IsSwipingDirection(Swipe::UpLeft); }
  bool IsSwipingUpRight() { return IsSwipingDirection(Swipe::UpRight); }

  // The direction of a swipe vector under this detector's direction setting (screen y grows upwards).
  Swipe GetSwipeDirByTouch(eng::Vec2 swipe) const;
  // Whether a unit direction lies within the direction setting's angle of a cardinal vector.
  bool IsDirection(eng::Vec2 direction, eng::Vec2 cardinal) const;

  // One detection step: reads the first touch and fires the events it calls for.
  void Detect();

 private:
  static bool AnyListener();
  TouchType GetTouchInput();
  void MovedSwipeNDrag(eng::Vec2 position, float now);
  void MovedOnlySwipe(eng::Vec2 position, float now);
  void MovedOnlyDrag(eng::Vec2 position);
  bool SwipeLongEnough() const;
  void RecordSwipe(float now, bool inMovedPhase);
  static void FireSwipeOnce();

  static eng::Ref<TouchManager> instance_;
};

// Logs every gesture event to the engine's log, for trying the detector out.
class TouchManager_tester : public eng::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int swipe_ = 0, drag_ = 0, hold_ = 0, touch_ = 0;
};
