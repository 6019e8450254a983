/*
 * Classifies the first touch on the screen as a swipe, drag or hold and sends the matching signal.
 * Update() calls Detect() while a signal has a listener; Detect() has GetTouchInput() advance a
 * state machine by the touch's phase and then fires the signal for the resulting state, while
 * OnTouch is fired from inside GetTouchInput(). IsSwipingDirection() drives the same machine
 * without needing a listener. The state is static: the start of a touch arms the flags for what it
 * may become, and later phases clear them, so their order matters.
 */
#include "TolvanPlugins/BasicTools/TouchManager/TouchManager.h"

#include <array>
#include <cstdio>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"

eng::Signal<Swipe, eng::Vec2> TouchManager::OnSwipeDetected;
eng::Signal<eng::Vec2, eng::Vec2, DragType> TouchManager::OnDrag;
eng::Signal<eng::Vec2> TouchManager::OnHold;
eng::Signal<eng::Vec2, SimpleTouchType> TouchManager::OnTouch;
eng::Vec2 TouchManager::swipeVelocity;
// Divides distances in pixels, so that the minimum swipe length does not depend on the screen's
// density. Awake() replaces this default when the screen reports its own value.
float TouchManager::dpcm = TouchManager::defaultDPI / TouchManager::dpcmFactor;
float TouchManager::touchStartTime = 0;
float TouchManager::touchEndTime = 0;
// These three flags say what the current touch may still become. Began sets them all; a flag
// cleared later stays cleared until the next touch begins.
bool TouchManager::canBeHold = false;
bool TouchManager::canBeDrag = false;
bool TouchManager::canBeSwipe = false;
// Counts the Moved events of the current touch, so the first few can be ignored before it is
// judged.
int TouchManager::skipMoveCheck = 0;
bool TouchManager::swipeEventFired = false;
Swipe TouchManager::swipeDirection = Swipe::None;
eng::Vec2 TouchManager::firstPressPos;
eng::Vec2 TouchManager::secondPressPos;
TouchType TouchManager::currTouchType = TouchType::None;
eng::Ref<TouchManager> TouchManager::instance_;

namespace {

// The signals and the state are static and would outlive a reset, leaving listeners and a
// half-finished touch behind.
const bool kReset = eng::OnReset([] {
  TouchManager::OnSwipeDetected.Clear();
  TouchManager::OnDrag.Clear();
  TouchManager::OnHold.Clear();
  TouchManager::OnTouch.Clear();
  TouchManager::swipeVelocity = {};
  TouchManager::dpcm = TouchManager::defaultDPI / TouchManager::dpcmFactor;
  TouchManager::touchStartTime = TouchManager::touchEndTime = 0;
  TouchManager::canBeHold = TouchManager::canBeDrag = TouchManager::canBeSwipe = false;
  TouchManager::skipMoveCheck = 0;
  TouchManager::swipeEventFired = false;
  TouchManager::swipeDirection = Swipe::None;
  TouchManager::firstPressPos = TouchManager::secondPressPos = {};
  TouchManager::currTouchType = TouchType::None;
});

// The swipe directions in the order they are tried: the axes first, so that with four directions an
// exact diagonal goes to the vertical axis.
const std::array<std::pair<Swipe, eng::Vec2>, 8> kCardinalDirections{{
    {Swipe::Up, CardinalDirection::Up},
    {Swipe::Down, CardinalDirection::Down},
    {Swipe::Right, CardinalDirection::Right},
    {Swipe::Left, CardinalDirection::Left},
    {Swipe::UpRight, CardinalDirection::UpRight},
    {Swipe::UpLeft, CardinalDirection::UpLeft},
    {Swipe::DownRight, CardinalDirection::DownRight},
    {Swipe::DownLeft, CardinalDirection::DownLeft},
}};

std::string VecText(eng::Vec2 v) {
  char buf[64];
  // snprintf() cuts an overlong text to the buffer instead of writing past it.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
  return buf;
}

}  // namespace

const char* SwipeName(Swipe s) {
  switch (s) {
    case Swipe::Up: return "Up";
    case Swipe::Down: return "Down";
    case Swipe::Left: return "Left";
    case Swipe::Right: return "Right";
    case Swipe::UpLeft: return "UpLeft";
    case Swipe::UpRight: return "UpRight";
    case Swipe::DownLeft: return "DownLeft";
    case Swipe::DownRight: return "DownRight";
    default: return "None";
  }
}

TouchManager* TouchManager::i() {
  (void)kReset;
  // Looks the object up on demand, for callers that come before Awake(). The result may be null,
  // so callers must check it.
  if (!instance_ && eng::Engine::Current()) instance_.Reset(eng::FindObjectOfType<TouchManager>());
  return instance_.get();
}

void TouchManager::Awake() {
  if (!instance_) {
    instance_.Reset(this);
  } else if (instance_.get() != this) {
    // Another instance is already registered, so this one gives way.
    eng::Destroy(this);
  }
  const float dpi = eng::Screen::dpi();
  // A density of zero or less counts as unknown. Using it would make the division in
  // SwipeLongEnough() meaningless.
  dpcm = (dpi > 0 ? dpi : defaultDPI) / dpcmFactor;
}

bool TouchManager::AnyListener() {
  return !OnSwipeDetected.empty() || !OnDrag.empty() || !OnHold.empty() || !OnTouch.empty();
}

void TouchManager::Update() {
  if (AnyListener()) Detect();
}

bool TouchManager::IsSwipingDirection(Swipe direction) {
  Detect();
  return swipeDirection == direction;
}

void TouchManager::FireSwipeOnce() {
  // Detect() can run more than once in a frame, through Update() and IsSwipingDirection(); the
  // flag limits a touch to one swipe event.
  if (!OnSwipeDetected.empty() && !swipeEventFired) OnSwipeDetected.Invoke(swipeDirection, swipeVelocity);
  // Set even when nobody listens, so a listener added later in the same touch does not receive
  // this swipe.
  swipeEventFired = true;
}

void TouchManager::Detect() {
  switch (GetTouchInput()) {
    // Clears the direction, so a finished swipe does not keep answering IsSwipingDirection().
    case TouchType::None: swipeDirection = Swipe::None; break;
    case TouchType::DragBegin: OnDrag.Invoke(secondPressPos, firstPressPos, DragType::DragBegin); break;
    // A finger that rests during a drag keeps this state, so the signal repeats with unchanged
    // positions. The current position goes first, the start second.
    case TouchType::Drag: OnDrag.Invoke(secondPressPos, firstPressPos, DragType::Drag); break;
    case TouchType::DragEnds: OnDrag.Invoke(secondPressPos, firstPressPos, DragType::DragEnds); break;
    case TouchType::Swipe: FireSwipeOnce(); break;
    case TouchType::Hold: OnHold.Invoke(secondPressPos); break;
  }
}

TouchType TouchManager::GetTouchInput() {
  if (eng::Input::touchCount() <= 0) {
    currTouchType = TouchType::None;
    return currTouchType;
  }
  const eng::Touch touch = eng::Input::GetTouch(0);
  const eng::Vec2 pos = touch.position;
  const float now = eng::Time::time();
  switch (touch.phase) {
    case eng::TouchPhase::Began:
      skipMoveCheck = 0;
      swipeEventFired = false;
      canBeSwipe = canBeHold = canBeDrag = true;
      firstPressPos = pos;
      touchStartTime = now;
      currTouchType = TouchType::None;
      if (!OnTouch.empty()) OnTouch.Invoke(pos, SimpleTouchType::TouchBegin);
      break;
    case eng::TouchPhase::Moved:
      switch (Mode) {
        case TouchManagerMode::SwipeNDrag: MovedSwipeNDrag(pos, now); break;
        case TouchManagerMode::OnlySwipe: MovedOnlySwipe(pos, now); break;
        case TouchManagerMode::OnlyDrag: MovedOnlyDrag(pos); break;
      }
      break;
    case eng::TouchPhase::Stationary:
      // Ends a hold at the next Stationary event. The step that reported it cleared canBeHold, so
      // a touch that stays still reports one hold, not one per frame.
      if (!canBeHold && currTouchType == TouchType::Hold) currTouchType = TouchType::None;
      // With a minHoldTime of 0.5 and a touch begun at 2.0, the first Stationary event after 2.5
      // becomes the hold.
      if (currTouchType == TouchType::None && canBeHold && now - touchStartTime > minHoldTime) {
        canBeHold = false;
        secondPressPos = pos;
        touchEndTime = now;
        currTouchType = TouchType::Hold;
      }
      break;
    case eng::TouchPhase::Ended:
      if (currTouchType == TouchType::DragBegin || currTouchType == TouchType::Drag) {
        secondPressPos = pos;
        touchEndTime = now;
        currTouchType = TouchType::DragEnds;
      }
      // Catches a quick flick that ended before the Moved handler had enough events to judge it.
      // Detect() fires the swipe afterwards.
      if (currTouchType == TouchType::None && canBeSwipe && Mode != TouchManagerMode::OnlyDrag) {
        secondPressPos = pos;
        if (SwipeLongEnough()) RecordSwipe(now, false);
      }
      if (!OnTouch.empty()) OnTouch.Invoke(pos, SimpleTouchType::TouchEnd);
      break;
    case eng::TouchPhase::Canceled:
      // A canceled drag still ends with DragEnds, so listeners can finish what they began. No
      // swipe is taken from a canceled touch.
      if (currTouchType == TouchType::DragBegin || currTouchType == TouchType::Drag) {
        secondPressPos = pos;
        touchEndTime = now;
        currTouchType = TouchType::DragEnds;
      }
      break;
  }
  return currTouchType;
}

void TouchManager::MovedSwipeNDrag(eng::Vec2 pos, float now) {
  canBeHold = false;
  // With CheckSwipeAfterFrames at 3, the first two Moved events return here and the third is
  // judged. They have ruled out a hold all the same.
  if (++skipMoveCheck < CheckSwipeAfterFrames) return;
  // The states are tested from the latest to the earliest, so a touch advances by one drag state
  // per call and Detect() gets to see DragBegin before Drag.
  if (currTouchType == TouchType::Drag && canBeDrag) secondPressPos = pos;
  if (currTouchType == TouchType::DragBegin && canBeDrag) {
    secondPressPos = pos;
    currTouchType = TouchType::Drag;
    canBeSwipe = false;
  }
  if (currTouchType == TouchType::None) {
    secondPressPos = pos;
    // The first judged move decides: far enough from the start it is a swipe, otherwise a drag
    // begins and a swipe is ruled out for this touch.
    if (canBeSwipe && SwipeLongEnough()) {
      RecordSwipe(now, true);
    } else {
      if (canBeDrag) currTouchType = TouchType::DragBegin;
      canBeSwipe = false;
    }
  }
  // RecordSwipe() has just cleared canBeSwipe, so this runs in the same call as the swipe. The
  // rest of the touch is then either ignored or treated as a new drag.
  if (currTouchType == TouchType::Swipe && !canBeSwipe) {
    secondPressPos = pos;
    if (CancelDragAfterSwipe) {
      canBeDrag = false;
      currTouchType = TouchType::None;
    } else {
      currTouchType = TouchType::DragBegin;
    }
  }
  if (!ContinuousSwipeCheck) canBeSwipe = false;
}

void TouchManager::MovedOnlySwipe(eng::Vec2 pos, float now) {
  canBeHold = false;
  if (++skipMoveCheck < CheckSwipeAfterFrames) return;
  if (currTouchType == TouchType::None && canBeSwipe) {
    secondPressPos = pos;
    // A move that is still too short leaves the state at None. With ContinuousSwipeCheck on, later
    // moves are measured again from the same starting point.
    if (SwipeLongEnough()) RecordSwipe(now, true);
  }
  if (currTouchType == TouchType::Swipe && !canBeSwipe) {
    secondPressPos = pos;
    currTouchType = TouchType::None;
  }
  if (!ContinuousSwipeCheck) canBeSwipe = false;
}

void TouchManager::MovedOnlyDrag(eng::Vec2 pos) {
  canBeHold = false;
  // The counter is not compared here, so a drag can begin at the first Moved event.
  ++skipMoveCheck;
  if (currTouchType == TouchType::Drag && canBeDrag) secondPressPos = pos;
  if (currTouchType == TouchType::DragBegin && canBeDrag) {
    secondPressPos = pos;
    currTouchType = TouchType::Drag;
  }
  if (currTouchType == TouchType::None) {
    secondPressPos = pos;
    if (canBeDrag) currTouchType = TouchType::DragBegin;
  }
}

bool TouchManager::SwipeLongEnough() const {
  // Measures the straight line from the start, not the path travelled: 100 pixels at a dpcm of 40
  // count as 2.5.
  return eng::Vec2::Distance(firstPressPos, secondPressPos) / dpcm >= minSwipeLength;
}

void TouchManager::RecordSwipe(float now, bool inMovedPhase) {
  // The caller must have set secondPressPos to the current position first, since direction and
  // velocity both come from it.
  const eng::Vec2 delta = secondPressPos - firstPressPos;
  currTouchType = TouchType::Swipe;
  touchEndTime = now;
  // A touch that lasted no game time (time stopped, or began and ended within one frame of frozen
  // time) has no measurable speed: report zero instead of an infinite or undefined velocity.
  const float duration = touchEndTime - touchStartTime;
  // In pixels per second: 300 pixels to the right in 0.2 seconds gives (1500, 0).
  swipeVelocity = duration > 0 ? delta / duration : eng::Vec2{};
  swipeDirection = GetSwipeDirByTouch(delta);
  if (inMovedPhase) {
    canBeSwipe = false;
    // Must fire now, because the Moved handlers replace the Swipe state before Detect() looks at
    // it.
    if (ContinuousSwipeCheck) FireSwipeOnce();
  }
}

Swipe TouchManager::GetSwipeDirByTouch(eng::Vec2 swipe) const {
  const float length = swipe.magnitude();
  // A movement of almost no length becomes the zero vector, which avoids a division by zero and
  // ends as Swipe::None.
  const eng::Vec2 v = length > 1e-5f ? swipe / length : eng::Vec2{};
  switch (touchDirectionsForSwipe) {
    case TouchDirectionsForSwipe::horizontalDirections:
      // Only the sign of x counts, so even a mostly vertical swipe gives Left or Right unless x is
      // exactly zero.
      return v.x < 0 ? Swipe::Left : v.x > 0 ? Swipe::Right : Swipe::None;
    case TouchDirectionsForSwipe::verticalDirections:
      return v.y < 0 ? Swipe::Down : v.y > 0 ? Swipe::Up : Swipe::None;
    default:
      // The first match wins, so the order of the table settles overlaps.
      for (const auto& [swipeDir, cardinal] : kCardinalDirections)
        if (IsDirection(v, cardinal)) return swipeDir;
      return Swipe::None;
  }
}

bool TouchManager::IsDirection(eng::Vec2 direction, eng::Vec2 cardinal) const {
  // Despite their names, the limits are compared with a dot product, which for unit vectors is the
  // cosine of the angle between them. A larger limit therefore means a narrower sector: 0.906
  // would allow about 25 degrees to either side.
  const float threshold =
      touchDirectionsForSwipe == TouchDirectionsForSwipe::eightDirections ? eightDirAngle : fourDirAngle;
  return eng::Vec2::Dot(direction, cardinal) > threshold;
}

// ---- tester ----

void TouchManager_tester::OnEnable() {
  if (!TouchManager::i()) return;
  // Subscribing is enough to start detection, since Update() does its work only while a signal has
  // a listener.
  drag_ = TouchManager::OnDrag.Add([](eng::Vec2 current, eng::Vec2 start, DragType type) {
    const char* head = type == DragType::DragBegin ? "Drag BEGINS: " : type == DragType::DragEnds ? "Drag ENDED: " : "Drag: ";
    eng::Log::Info(std::string(head) + VecText(current) + " started at: " + VecText(start));
  });
  swipe_ = TouchManager::OnSwipeDetected.Add([](Swipe dir, eng::Vec2 velocity) {
    eng::Log::Info(std::string("SWIPE: ") + SwipeName(dir) + " vel: " + VecText(velocity));
  });
  hold_ = TouchManager::OnHold.Add([](eng::Vec2 pos) { eng::Log::Info("Hold Click: " + VecText(pos)); });
  touch_ = TouchManager::OnTouch.Add([](eng::Vec2 pos, SimpleTouchType type) {
    eng::Log::Info(std::string(type == SimpleTouchType::TouchBegin ? "Touch Begin at " : "Touch ended at ") + VecText(pos));
  });
}

void TouchManager_tester::OnDisable() {
  TouchManager::OnDrag.Remove(drag_);
  TouchManager::OnSwipeDetected.Remove(swipe_);
  TouchManager::OnHold.Remove(hold_);
  TouchManager::OnTouch.Remove(touch_);
  // Forgets the old subscriptions, so another OnDisable() without an OnEnable() between does not
  // pass stale ids to Remove().
  drag_ = swipe_ = hold_ = touch_ = 0;
}
