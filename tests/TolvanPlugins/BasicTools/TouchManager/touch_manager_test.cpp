// The gesture detector driven through real touch input: which gesture a touch becomes (by angle,
// distance through the screen density, hold time and mode), swipe directions, and the velocity of a
// swipe that took no game time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/TouchManager/TouchManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"

namespace {

constexpr float kDt = 0.05f;
const eng::Vec2 kStart{400, 600};

// A scene with one detector and listeners on every event, summarising what a touch produced.
struct Gestures {
  eng::Engine engine;
  TouchManager* detector = nullptr;
  std::vector<std::string> events;
  std::vector<eng::Vec2> velocities;

  explicit Gestures(float dpi = 160) {
    eng::Log::SetConsole(false);
    eng::Screen::SetDpi(dpi);
    detector = eng::GameObject::Create("Touch")->AddComponent<TouchManager>();
    TouchManager::OnSwipeDetected.Add([this](Swipe s, eng::Vec2 v) {
      events.push_back(std::string("swipe:") + SwipeName(s));
      velocities.push_back(v);
    });
    TouchManager::OnHold.Add([this](eng::Vec2) { events.push_back("hold"); });
    TouchManager::OnDrag.Add([this](eng::Vec2, eng::Vec2, DragType t) {
      const char* name = t == DragType::DragBegin ? "drag-begin" : t == DragType::DragEnds ? "drag-ends" : "drag";
      if (events.empty() || events.back() != name) events.push_back(name);
    });
    engine.Step(kDt);
  }

  // Presses at kStart, moves by `move` in `frames` equal steps, stays still for stillAfter seconds,
  // then lifts the finger.
  void Touch(eng::Vec2 move, int frames, float stillAfter = 0) {
    eng::Input::FeedTouch(0, eng::TouchPhase::Began, kStart);
    engine.Step(kDt);
    eng::Vec2 at = kStart;
    for (int f = 1; f <= frames; ++f) {
      at = kStart + move * (static_cast<float>(f) / static_cast<float>(frames));
      eng::Input::FeedTouch(0, eng::TouchPhase::Moved, at);
      engine.Step(kDt);
    }
    Still(stillAfter);
    eng::Input::FeedTouch(0, eng::TouchPhase::Ended, at);
    engine.Step(kDt);
    engine.Step(kDt);
  }

  void Still(float seconds) {
    for (int n = static_cast<int>(std::lround(seconds / kDt)); n > 0; --n) engine.Step(kDt);
  }

  std::string Summary() const {
    std::string out;
    for (const auto& e : events) out += (out.empty() ? "" : " ") + e;
    return out;
  }
};

eng::Vec2 AtAngle(float degrees, float length) {
  const float r = degrees * 3.14159265f / 180.0f;
  return {std::cos(r) * length, std::sin(r) * length};
}

struct GestureCase {
  const char* name;
  float dpi;
  TouchManagerMode mode;
  TouchDirectionsForSwipe directions;
  eng::Vec2 move;
  int movedFrames;
  float stillAfter;
  const char* expected;
};

TEST(TouchGestures, ClassifiesTouchesByAngleDistanceHoldTimeAndMode) {
  using M = TouchManagerMode;
  using D = TouchDirectionsForSwipe;
  const GestureCase cases[] = {
      // 3 cm on a 160-dpi screen is about 189 pixels.
      {"flick of 200 px at 160 dpi is a swipe", 160, M::SwipeNDrag, D::fourDirections, {200, 0}, 3, 0, "swipe:Right"},
      {"flick of 180 px at 160 dpi is too short", 160, M::SwipeNDrag, D::fourDirections, {180, 0}, 3, 0, ""},
      // A screen that reports no density counts as 72 dpi: about 85 pixels.
      {"flick of 90 px on an unreported density is a swipe", 0, M::SwipeNDrag, D::fourDirections, {-90, 0}, 3, 0, "swipe:Left"},
      {"flick of 80 px on an unreported density is too short", 0, M::SwipeNDrag, D::fourDirections, {-80, 0}, 3, 0, ""},
      {"30 degrees above horizontal is Right in four directions", 160, M::SwipeNDrag, D::fourDirections, AtAngle(30, 300), 3, 0, "swipe:Right"},
      {"45 degrees up and right is Up in four directions", 160, M::SwipeNDrag, D::fourDirections, AtAngle(45, 300), 3, 0, "swipe:Up"},
      {"45 degrees up and right is UpRight in eight directions", 160, M::SwipeNDrag, D::eightDirections, AtAngle(45, 300), 3, 0, "swipe:UpRight"},
      {"20 degrees below horizontal is Right in eight directions", 160, M::SwipeNDrag, D::eightDirections, AtAngle(-20, 300), 3, 0, "swipe:Right"},
      {"downward flick is Down with vertical directions", 160, M::SwipeNDrag, D::verticalDirections, {0, -300}, 3, 0, "swipe:Down"},
      {"sideways flick has no direction with vertical directions", 160, M::SwipeNDrag, D::verticalDirections, {300, 0}, 3, 0, "swipe:None"},
      {"flick released on the ninth moved frame is a swipe", 160, M::SwipeNDrag, D::fourDirections, {0, 300}, 9, 0, "swipe:Up"},
      {"slow movement past nine moved frames is a drag", 160, M::SwipeNDrag, D::fourDirections, {300, 0}, 30, 0, "drag-begin drag drag-ends"},
      {"finger still for more than a second is one hold", 160, M::SwipeNDrag, D::fourDirections, {0, 0}, 0, 1.5f, "hold"},
      {"finger still for less than a second is nothing", 160, M::SwipeNDrag, D::fourDirections, {0, 0}, 0, 0.8f, ""},
      {"moving before the hold time prevents the hold", 160, M::SwipeNDrag, D::fourDirections, {5, 0}, 1, 1.5f, ""},
      {"drag-only mode never swipes", 160, M::OnlyDrag, D::fourDirections, {300, 0}, 3, 0, "drag-begin drag drag-ends"},
      {"long fast movement past nine moved frames is neither", 160, M::SwipeNDrag, D::fourDirections, {400, 0}, 15, 0, ""},
      {"swipe-only mode never drags", 160, M::OnlySwipe, D::fourDirections, {300, 0}, 30, 0, ""},
      {"swipe-only mode still swipes on release", 160, M::OnlySwipe, D::fourDirections, {-300, 0}, 3, 0, "swipe:Left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Gestures g(c.dpi);
    g.detector->Mode = c.mode;
    g.detector->touchDirectionsForSwipe = c.directions;
    g.Touch(c.move, c.movedFrames, c.stillAfter);
    EXPECT_EQ(g.Summary(), c.expected);
  }
}

TEST(TouchGestures, SwipeVectorsMapToTheirDirections) {
  using D = TouchDirectionsForSwipe;
  struct Case {
    const char* name;
    D directions;
    eng::Vec2 swipe;
    Swipe expected;
  };
  const Case cases[] = {
      {"four: mostly left", D::fourDirections, {-10, 4}, Swipe::Left},
      {"four: mostly down", D::fourDirections, {3, -10}, Swipe::Down},
      {"four: exact diagonal down-left goes vertical", D::fourDirections, {-5, -5}, Swipe::Down},
      {"eight: down-left diagonal", D::eightDirections, {-5, -5}, Swipe::DownLeft},
      {"eight: up-left diagonal", D::eightDirections, {-5, 6}, Swipe::UpLeft},
      {"eight: down-right diagonal", D::eightDirections, {7, -6}, Swipe::DownRight},
      {"horizontal: steep up-left is Left", D::horizontalDirections, {-1, 10}, Swipe::Left},
      {"horizontal: straight up has no direction", D::horizontalDirections, {0, 10}, Swipe::None},
      {"vertical: shallow up-right is Up", D::verticalDirections, {10, 1}, Swipe::Up},
      {"no movement has no direction", D::fourDirections, {0, 0}, Swipe::None},
  };
  Gestures g;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g.detector->touchDirectionsForSwipe = c.directions;
    EXPECT_EQ(g.detector->GetSwipeDirByTouch(c.swipe), c.expected);
  }
}

TEST(TouchGestures, SwipeVelocityIsPixelsPerSecondAndZeroWhenNoGameTimePassed) {
  {
    Gestures g;
    g.Touch({300, 0}, 3);  // pressed, three moved frames, released: four frames of game time
    ASSERT_EQ(g.Summary(), "swipe:Right");
    EXPECT_NEAR(g.velocities[0].x, 300 / (4 * kDt), 1e-2);
    EXPECT_NEAR(g.velocities[0].y, 0, 1e-4);
  }
  {
    Gestures g;
    eng::Time::SetTimeScale(0);  // game time stands still: the swipe lasts no measurable time
    g.Touch({300, 0}, 3);
    ASSERT_EQ(g.Summary(), "swipe:Right");
    EXPECT_TRUE(std::isfinite(g.velocities[0].x) && std::isfinite(g.velocities[0].y));
    EXPECT_EQ(g.velocities[0].x, 0);
    EXPECT_EQ(TouchManager::swipeVelocity.x, 0);
  }
}

TEST(TouchGestures, NothingIsReadWithoutListenersAndTheTesterLogsEachEvent) {
  eng::Engine engine;
  eng::Log::SetConsole(false);
  auto* go = eng::GameObject::Create("Touch");
  go->AddComponent<TouchManager>();
  engine.Step(kDt);
  eng::Input::FeedTouch(0, eng::TouchPhase::Began, {10, 20});
  engine.Step(kDt);
  EXPECT_EQ(TouchManager::firstPressPos, eng::Vec2{});  // no listener: the touch was not read

  std::vector<std::string> lines;
  int sink = eng::Log::AddSink([&](const eng::LogLine& l) { lines.push_back(l.text); });
  go->AddComponent<TouchManager_tester>();
  eng::Input::FeedTouch(0, eng::TouchPhase::Ended, {10, 20});
  engine.Step(kDt);
  eng::Input::FeedTouch(0, eng::TouchPhase::Began, {100, 100});
  engine.Step(kDt);
  eng::Input::FeedTouch(0, eng::TouchPhase::Moved, {400, 100});
  engine.Step(kDt);
  eng::Input::FeedTouch(0, eng::TouchPhase::Ended, {400, 100});
  engine.Step(kDt);
  eng::Log::RemoveSink(sink);
  const std::vector<std::string> expected = {
      "Touch ended at (10.00, 20.00)", "Touch Begin at (100.00, 100.00)",
      "Touch ended at (400.00, 100.00)", "SWIPE: Right vel: (3000.00, 0.00)"};
  EXPECT_EQ(lines, expected);
}

TEST(TouchGestures, ALaterDetectorRemovesItself) {
  eng::Engine engine;
  auto* first = eng::GameObject::Create("A")->AddComponent<TouchManager>();
  eng::Ref<TouchManager> second(eng::GameObject::Create("B")->AddComponent<TouchManager>());
  engine.Step(kDt);
  EXPECT_EQ(TouchManager::i(), first);
  EXPECT_FALSE(second);
}

}  // namespace
