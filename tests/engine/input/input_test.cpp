#include "engine/input/input.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/screen/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void Step() { engine.Step(1.0 / 60); }
  Engine engine;
};

TEST_F(InputTest, APressAndReleaseFedTogetherAreSeenOverTwoFrames) {
  Input::FeedMouseButton(0, true, {10, 20});
  Input::FeedMouseButton(0, false, {10, 20});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec3{10, 20, 0}));
}

TEST_F(InputTest, TheMouseIsTouchZeroWhileItsButtonIsHeld) {
  EXPECT_EQ(Input::touchCount(), 0);
  Input::FeedMouseButton(0, true, {100, 100});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{}));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::FeedMouseMove({130, 90});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{30, -10}));
  EXPECT_EQ(Input::GetTouch(0).rawPosition, (Vec2{100, 100}));
  Input::FeedMouseButton(0, false, {130, 90});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, RealTouchesHavePhasesAndTheFirstDrivesThePrimaryButton) {
  Input::FeedTouch(4, TouchPhase::Began, {10, 10});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vec3{10, 10, 0}));
  Input::FeedTouch(9, TouchPhase::Began, {50, 50});
  Input::FeedTouch(4, TouchPhase::Moved, {15, 12});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{5, 2}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Input::FeedTouch(4, TouchPhase::Ended, {15, 12});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 9);
  EXPECT_EQ(Input::GetTouch(7).phase, TouchPhase::Began);  // outside the list: a default touch
}

TEST_F(InputTest, KeysAndTheBackKey) {
  EXPECT_EQ(Input::KeyFromName("Escape"), KeyCode::Escape);
  EXPECT_EQ(Input::KeyFromName("AC Back"), KeyCode::Escape);
  EXPECT_EQ(Input::KeyFromName("a"), KeyCode::A);
  EXPECT_EQ(Input::KeyFromName("F11"), KeyCode::F11);
  EXPECT_EQ(Input::KeyFromName("Keypad 7"), KeyCode::Keypad7);
  EXPECT_EQ(Input::KeyFromName("Left"), KeyCode::LeftArrow);
  EXPECT_EQ(Input::KeyFromName("F13"), KeyCode::None);
  EXPECT_EQ(Input::KeyFromName(""), KeyCode::None);

  Input::FeedKey(KeyCode::Escape, true);
  Input::FeedText("é");
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_EQ(Input::inputString(), "é");
  Input::ResetInputAxes();  // read as released for the rest of the frame
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Input::inputString(), "");
  Input::ReleaseAll();  // focus lost: what is held is let go
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

// What covers the screen takes the back key: the newest capture gets the press, nobody else sees
// any of it, and a press taken stays hidden to its release even when the capture ends on it.
TEST_F(InputTest, ACapturedKeyGoesToTheNewestCaptureAndIsHiddenToItsRelease) {
  std::vector<std::string> heard;
  const int under = Input::CaptureKey(KeyCode::Escape, [&] { heard.push_back("under"); });
  int over = 0;
  over = Input::CaptureKey(KeyCode::Escape, [&] {
    heard.push_back("over");
    Input::ReleaseKeyCapture(over);  // it closes on the press, as an ad does
  });
  auto hidden = [] {
    return !Input::GetKeyDown(KeyCode::Escape) && !Input::GetKey(KeyCode::Escape) && !Input::GetKeyUp(KeyCode::Escape) &&
           !Input::anyKey() && !Input::anyKeyDown();
  };
  Input::FeedKey(KeyCode::Escape, true);
  Step();
  EXPECT_EQ(heard, std::vector<std::string>{"over"});
  EXPECT_TRUE(hidden());
  Input::FeedKey(KeyCode::Escape, false);
  Step();
  EXPECT_TRUE(hidden()) << "the release of a taken press";
  Step();

  Input::FeedKey(KeyCode::Escape, true);  // the capture beneath takes the next one
  Input::FeedKey(KeyCode::A, true);       // other keys pass
  Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"over", "under"}));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  Input::ReleaseKeyCapture(under);
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "still held from the taken press";
  Input::FeedKey(KeyCode::Escape, false);
  Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  Input::FeedKey(KeyCode::Escape, true);  // no capture: the game reads it again
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(InputTest, WindowPointsMapIntoTheScreensAreaAndPressesOutsideItReachNothing) {
  // A portrait game in a 1920 x 1080 window: the screen is 608 x 1080 from x = 656.
  Screen::SetAutorotateToLandscapeLeft(false);
  Screen::SetAutorotateToLandscapeRight(false);
  Screen::SetWindowSize(1920, 1080);

  // A press in the left band, moved into the area and released there: no press, no release, no touch.
  Input::FeedWindowMouseButton(0, true, {100, 500});
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 0);
  Input::FeedWindowMouseMove({700, 500});
  Input::FeedWindowMouseButton(0, false, {700, 500});
  Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec3{44, 580, 0}));  // moves still tell where the pointer is

  // A press inside lands at its screen point (y up); dragged out into the right band, it is
  // followed there and its release still comes.
  Input::FeedWindowMouseButton(0, true, {956, 80});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vec3{300, 1000, 0}));
  Input::FeedWindowMouseMove({1800, 80});
  Input::FeedWindowMouseButton(0, false, {1800, 80});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec3{1144, 1000, 0}));

  // Fingers: one that lands in a band is ignored for its whole life; one inside is a touch.
  Input::FeedWindowTouch(3, TouchPhase::Began, {1900, 10});
  Input::FeedWindowTouch(4, TouchPhase::Began, {700, 10});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  Input::FeedWindowTouch(3, TouchPhase::Moved, {900, 10});
  Input::FeedWindowTouch(3, TouchPhase::Ended, {900, 10});
  Step();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
}

TEST_F(InputTest, EachEngineStartsWithNothingHeld) {
  Input::FeedMouseButton(0, true, {1, 1});
  Step();
  EXPECT_TRUE(Input::GetMouseButton(0));
  Engine fresh;
  fresh.Step(1.0 / 60);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace eng
