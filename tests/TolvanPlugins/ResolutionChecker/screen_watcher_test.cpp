// The screen watcher: which orientations are allowed, the order of its notices on size and
// orientation changes, and which watcher speaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/screen/screen.h"
#include "platform/android/android_utils.h"

namespace pa = platform::android;

namespace {

// An engine with a scripted device, listeners on every notice of the watcher, and their log.
class WatcherWorld {
 public:
  WatcherWorld() {
    eng::Log::SetConsole(false);
    fake = std::make_shared<pa::FakeHelperLibrary>();
    pa::SetHelper(fake);
    ResolutionChecker::OnScreenResolutionChanged.Add([this] { log.push_back("size"); });
    ResolutionChecker::OnOrientationChanged.Add([this](Orientation o) { log.push_back("orientation " + Name(o)); });
    ResolutionChecker::OnAfterScreenModeChanged.Add([this](Orientation o) { log.push_back("after " + Name(o)); });
    GEvent_Resolution_ScreenResolutionChanged::RegisterListener({this, &WatcherWorld::OnSize});
    GEvent_Resolution_OrientationChanged::RegisterListener({this, &WatcherWorld::OnOrientation});
    GEvent_Resolution_OrientationChanged_After::RegisterListener({this, &WatcherWorld::OnAfter});
  }
  virtual ~WatcherWorld() {
    GEvent_Resolution_ScreenResolutionChanged::UnregisterListener({this, &WatcherWorld::OnSize});
    GEvent_Resolution_OrientationChanged::UnregisterListener({this, &WatcherWorld::OnOrientation});
    GEvent_Resolution_OrientationChanged_After::UnregisterListener({this, &WatcherWorld::OnAfter});
  }
  static std::string Name(Orientation o) { return o == Orientation::Landscape ? "L" : "P"; }
  void OnSize(GEvent_Resolution_ScreenResolutionChanged&) { log.push_back("bus size"); }
  void OnOrientation(GEvent_Resolution_OrientationChanged& e) { log.push_back("bus " + Name(e.NewOrientation)); }
  void OnAfter(GEvent_Resolution_OrientationChanged_After& e) { log.push_back("bus after " + Name(e.NewOrientation)); }

  ResolutionChecker* MakeWatcher(bool avoidFirstCheck = false) {
    eng::ConstructionScope build;
    auto* w = eng::GameObject::Create("Watcher")->AddComponent<ResolutionChecker>();
    w->AvoidFirstCheck = avoidFirstCheck;
    return w;
  }
  std::string Log() {
    std::string out;
    for (auto& l : log) out += (out.empty() ? "" : ", ") + l;
    log.clear();
    return out;
  }

  eng::Engine engine;
  std::shared_ptr<pa::FakeHelperLibrary> fake;
  std::vector<std::string> log;
};

class Watcher : public ::testing::Test, public WatcherWorld {};

struct ScreenCase {
  const char* name;
  int autoRotate;  // the device's switch; -1: it cannot be read
  Orientation byDefault;
  int width, height;        // at creation
  int width2, height2;      // after the change
  const char* atCreation;
  const char* afterChange;
  bool landscapeAllowed, portraitAllowed;
};

TEST(ScreenWatcher, NoticesFollowTheScreenAndTheAllowedOrientations) {
  const ScreenCase cases[] = {
      {"rotation off keeps a landscape default on a portrait screen", 0, Orientation::Landscape, 1080, 1920, 1080,
       1921, "size, bus size, bus L, orientation L, bus after L, after L", "size, bus size", true, false},
      {"rotation on: turning to landscape gives every notice in order", 1, Orientation::Portrait, 1080, 1920, 1920,
       1080, "size, bus size", "size, bus size, bus L, orientation L, bus after L, after L", true, true},
      {"a resize that keeps the orientation gives only the size notices", 1, Orientation::Portrait, 1080, 1920, 900,
       1600, "size, bus size", "size, bus size", true, true},
      {"a square screen counts as landscape", 1, Orientation::Portrait, 1080, 1920, 1000, 1000, "size, bus size",
       "size, bus size, bus L, orientation L, bus after L, after L", true, true},
      {"a setting that cannot be read counts as rotation on", -1, Orientation::Portrait, 1080, 1920, 2400, 1080,
       "size, bus size", "size, bus size, bus L, orientation L, bus after L, after L", true, true},
      {"rotation off with a portrait default ignores the window's shape", 0, Orientation::Portrait, 1080, 1920, 2400,
       1080, "size, bus size", "size, bus size", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WatcherWorld fresh;  // a fresh engine, watcher, screen and statics per case
    fresh.fake->systemSettings.clear();
    if (c.autoRotate >= 0) fresh.fake->systemSettings["accelerometer_rotation"] = c.autoRotate;
    eng::Screen::SetSize(c.width, c.height);
    ResolutionChecker::InitializeResChecker(c.byDefault);
    fresh.MakeWatcher();
    EXPECT_EQ(fresh.Log(), c.atCreation);
    eng::Screen::SetSize(c.width2, c.height2);
    fresh.engine.Step(0.02);
    EXPECT_EQ(fresh.Log(), c.afterChange);
    EXPECT_EQ(eng::Screen::autorotateToLandscapeLeft(), c.landscapeAllowed);
    EXPECT_EQ(eng::Screen::autorotateToLandscapeRight(), c.landscapeAllowed);
    EXPECT_EQ(eng::Screen::autorotateToPortrait(), c.portraitAllowed);
  }
}

TEST_F(Watcher, OnlyTheFirstWatcherSpeaksAndAvoidFirstCheckWaitsForAChange) {
  ResolutionChecker::InitializeResChecker(Orientation::Portrait);
  auto* first = MakeWatcher(/*avoidFirstCheck=*/true);
  EXPECT_EQ(Log(), "");
  MakeWatcher();  // a second watcher's own check says nothing
  EXPECT_EQ(Log(), "");
  eng::Screen::SetSize(1000, 1800);
  engine.Step(0.02);
  EXPECT_EQ(Log(), "size, bus size");
  EXPECT_EQ(ResolutionChecker::instance(), first);
}

TEST_F(Watcher, AChangeWhileDisabledGoesUnnoticed) {
  ResolutionChecker::InitializeResChecker(Orientation::Portrait);
  auto* w = MakeWatcher(true);
  w->SetEnabled(false);
  eng::Screen::SetSize(1000, 1800);
  engine.Step(0.02);
  w->SetEnabled(true);
  engine.Step(0.02);
  EXPECT_EQ(Log(), "");
  eng::Screen::SetSize(1000, 1700);
  engine.Step(0.02);
  EXPECT_EQ(Log(), "size, bus size");
}

TEST(DesktopAutoRotation, IsOffUnlessTheEnvironmentTurnsItOn) {
  eng::Log::SetConsole(false);
  eng::Engine engine;
  pa::SetHelper(std::make_shared<pa::DesktopHelperLibrary>(pa::DesktopHelperSettings{}));
  EXPECT_FALSE(ResolutionChecker::DeviceAutoRotationIsOn());
  pa::DesktopHelperSettings on;
  on.accelerometerRotation = 1;
  pa::SetHelper(std::make_shared<pa::DesktopHelperLibrary>(on));
  EXPECT_TRUE(ResolutionChecker::DeviceAutoRotationIsOn());
}

}  // namespace
