/*
 * Plays a small state machine, written as JSON, on a stepped clock and checks which state, events
 * and property values come out at which frame. The fixture parses the panel data, puts an animator
 * and an event receiver on one object, and logs each event with its frame number. Tests then
 * change parameters or jump to a state, step some frames and compare. A parameter change shows in
 * the state after the next step, while Play shows at once, so the frame counts depend on which of
 * the two a test uses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace {

// A pop-up panel: "Hidden" until "active", then "Enter" (0.5 s, an event at its end), "Stay"
// (looping, 1 s, an event at 0.25 of each loop), and "Exit" (0.4 s) when "active" goes off.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "parameters": [{"name": "active", "type": 4}, {"name": "abort", "type": 4, "defaultBool": true},
                 {"name": "go", "type": 9}],
  "layers": [{
    "name": "Base", "defaultState": "Hidden",
    "states": [
      {"name": "Hidden", "transitions": [{"destination": "Enter", "conditions": [{"parameter": "active", "mode": 1}]}]},
      {"name": "Enter", "clip": {"name": "PanelIn", "length": 0.5,
                                 "events": [{"time": 0.5, "functionName": "Animator_FireInEnds"}],
                                 "tracks": [{"property": "localScale",
                                             "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 2},
                                                                {"time": 0.5, "value": 1, "inTangent": 2}]}}]},
       "transitions": [{"destination": "Stay", "hasExitTime": true, "exitTime": 1}], "behaviours": ["ClearAbort"]},
      {"name": "Stay", "clip": {"name": "PanelStay", "length": 1, "loop": true,
                                "events": [{"time": 0.25, "functionName": "Tick"}]},
       "transitions": [{"destination": "Exit", "duration": 0.25, "conditions": [{"parameter": "active", "mode": 2}]}]},
      {"name": "Exit", "clip": {"name": "PanelOut", "length": 0.4,
                                "events": [{"time": 0, "functionName": "Started"},
                                           {"time": 0.4, "functionName": "Animator_FireOutEnds"}]}},
      {"name": "pulse", "speed": 2, "clip": {"name": "Pulse", "length": 1}}
    ],
    "anyStateTransitions": [{"destination": "pulse", "conditions": [{"parameter": "go", "mode": 1}]}]
  }]
})";

// Turns off "abort", which the data sets to true by default, so a test can tell from the parameter
// that the Enter state was entered. The data refers to it by its registered name.
class ClearAbort : public eng::StateMachineBehaviour {
 public:
  void OnStateEnter(eng::Animator& a, const eng::AnimatorStateInfo&, int) override { a.SetBool("abort", false); }
};

// An empty receiver for the events, separate from the animator so that a test can destroy it
// alone.
class Owner : public eng::Behaviour {};

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    eng::StateMachineBehaviour::Register("ClearAbort", [] { return std::make_unique<ClearAbort>(); });
    std::string error;
    controller = eng::AnimatorController::Parse(kPanel, &error);
    // ASSERT cannot be used in a constructor, so after a failed parse the set-up still goes on,
    // with a null controller.
    EXPECT_TRUE(controller) << error;
    obj = eng::GameObject::Create("panel");
    owner = obj->AddComponent<Owner>();
    anim = obj->AddComponent<eng::Animator>();
    anim->SetController(controller);
    // Each event is logged as name@frame, such as "Tick@9", so one comparison checks order, timing
    // and count. The handlers are tied to `owner`, and their delivery ends with it.
    for (const char* name : {"Animator_FireInEnds", "Animator_FireOutEnds", "Tick", "Started"})
      anim->AddEventHandler(owner, name, [this, name] { events.push_back(std::string(name) + "@" + std::to_string(frame)); });
  }
  // Steps of 1/8 s: exact in binary, so event frames are exact.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the step, so an event fired in the first step carries frame 1.
      ++frame;
      engine.Step(0.125);
    }
  }
  std::string State() const { return anim->GetCurrentAnimatorStateInfo(0).name; }

  eng::Engine engine;
  std::shared_ptr<const eng::AnimatorController> controller;
  eng::GameObject* obj;
  Owner* owner;
  eng::Animator* anim;
  std::vector<std::string> events;
  int frame = 0;
};

TEST_F(AnimatorTest, BoolParameterDrivesTheStatesAndEventsFireAtTheirClipTimes) {
  EXPECT_EQ(State(), "Hidden");
  Frames(2);
  EXPECT_EQ(State(), "Hidden");
  anim->SetBool("active", true);
  Frames(1);  // frame 3: the transition to Enter is taken
  EXPECT_EQ(State(), "Enter");
  Frames(4);  // frames 4..7 play the 0.5 s clip: its end event comes with frame 7
  EXPECT_EQ(events, (std::vector<std::string>{"Animator_FireInEnds@7"}));
  EXPECT_EQ(State(), "Stay");  // its exit time was reached in the same frame
  // Stay begins at frame 7, so 0.25 s is two frames later, at 9, and a loop of 1 s is eight
  // frames: 17, then 25. The run ends at frame 26, before a fourth tick at 33.
  Frames(19);  // the loop's event at 0.25 s comes in each 1 s loop
  EXPECT_EQ(events, (std::vector<std::string>{"Animator_FireInEnds@7", "Tick@9", "Tick@17", "Tick@25"}));
}

// The transition lasts 0.25 s, two frames. Until it is over the source state stays the current one
// and the target is reported as the next; afterwards Exit is current and there is no next clip.
TEST_F(AnimatorTest, TransitionReportsTheNextClipUntilItsDurationHasPassed) {
  anim->Play("Stay");
  Frames(1);
  anim->SetBool("active", false);  // already false: Stay -> Exit starts at once
  Frames(1);
  ASSERT_TRUE(anim->IsInTransition(0));
  auto current = anim->GetCurrentAnimatorClipInfo(0);
  auto next = anim->GetNextAnimatorClipInfo(0);
  ASSERT_EQ(current.size(), 1u);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(current[0].clip->name, "PanelStay");
  EXPECT_EQ(next[0].clip->name, "PanelOut");
  EXPECT_EQ(next[0].clip->length, 0.4f);
  Frames(2);  // 0.25 s of blending
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_EQ(State(), "Exit");
  EXPECT_TRUE(anim->GetNextAnimatorClipInfo(0).empty());
}

TEST_F(AnimatorTest, PlayJumpsByNameAtANormalisedTimeAndUnknownStatesChangeNothing) {
  // Half of the 0.4 s clip is 0.2 s. The frames bring it to 0.325 and then 0.45, so the end event
  // comes with frame 2.
  anim->Play("Exit", 0, 0.5f);
  EXPECT_EQ(State(), "Exit");
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  Frames(1);  // the event at 0 is behind the start point and does not fire
  Frames(1);  // 0.2 + 0.25 passes 0.4
  EXPECT_EQ(events, (std::vector<std::string>{"Animator_FireOutEnds@2"}));

  eng::LogCapture log;
  anim->Play("NoSuchState");
  EXPECT_EQ(State(), "Exit");
  EXPECT_TRUE(log.Contains("NoSuchState", eng::LogLevel::Warning));
}

TEST_F(AnimatorTest, SpeedsScaleTimeAndTimeScaleStopsIt) {
  anim->SetSpeed(2);
  anim->SetBool("active", true);
  Frames(1);
  Frames(2);  // 0.5 s of clip in two frames at double speed
  EXPECT_EQ(events, (std::vector<std::string>{"Animator_FireInEnds@3"}));
  engine.SetTimeScale(0);
  float before = anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
  Frames(5);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
  // Unscaled time ignores the time scale of 0, so the same animator moves again without the scale
  // being restored.
  anim->updateMode = eng::AnimatorUpdateMode::UnscaledTime;
  Frames(1);
  EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
}

TEST_F(AnimatorTest, StateBehavioursAreToldOnEnterAndTriggersAreConsumed) {
  EXPECT_TRUE(anim->GetBool("abort"));
  anim->SetBool("active", true);
  Frames(1);
  EXPECT_FALSE(anim->GetBool("abort"));  // ClearAbort, named in the data, ran on entering Enter

  // The any-state transition leaves Enter before its exit time. Taking it resets the trigger,
  // which would otherwise still read as true.
  anim->SetTrigger("go");
  Frames(1);
  EXPECT_EQ(State(), "pulse");
  EXPECT_FALSE(anim->GetBool("go"));
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).speed, 2);
}

TEST_F(AnimatorTest, PropertyTracksMoveTheObject) {
  anim->SetBool("active", true);
  Frames(1);
  // Both tangents are 2, the slope of 1 over 0.5 s, so the curve is a straight line and its middle
  // is exactly half.
  Frames(2);  // 0.25 s into a curve from 0 to 1 over 0.5 s
  EXPECT_NEAR(obj->transform()->localScale().x, 0.5f, 1e-4f);
  EXPECT_NEAR(obj->transform()->localScale().y, 0.5f, 1e-4f);
}

// The data names no default state and Play is not called, so the animator starts in its single
// state. Two steps of 0.25 s along a line of slope 1 give an alpha of 0.5.
TEST(AnimatorPropertyTest, AlphaTracksDriveTheCanvasGroup) {
  eng::Engine engine;
  std::string error;
  auto controller = eng::AnimatorController::Parse(R"({"layers": [{"states": [{"name": "Fade",
      "clip": {"name": "FadeIn", "length": 1, "tracks": [{"property": "alpha",
      "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}]}}]}}]}]})",
                                                   &error);
  ASSERT_TRUE(controller) << error;
  auto* obj = eng::GameObject::Create("panel");
  auto* group = obj->AddComponent<eng::CanvasGroup>();
  obj->AddComponent<eng::Animator>()->SetController(controller);
  engine.Step(0.25);
  engine.Step(0.25);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, EventsWithoutALiveReceiverWarnInsteadOfCalling) {
  // Playing from the start makes the event at time 0 due in the first frame, unlike a start
  // halfway through the clip.
  anim->Play("Exit");
  eng::DestroyImmediate(owner);
  eng::LogCapture log;
  Frames(1);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.Contains("AnimationEvent 'Started'", eng::LogLevel::Warning));
}

TEST_F(AnimatorTest, ReactivationStartsOverFromTheDefaults) {
  anim->SetBool("active", true);
  // One frame enters Enter and two more play 0.25 s of its 0.5 s, so the panel is switched off
  // mid-clip, with "active" on and "abort" already cleared.
  Frames(3);
  EXPECT_EQ(State(), "Enter");
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_EQ(State(), "Hidden");
  EXPECT_FALSE(anim->GetBool("active"));
  EXPECT_TRUE(anim->GetBool("abort"));

  anim->keepStateOnDisable = true;
  anim->Play("Stay");
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_EQ(State(), "Stay");
}

// Covers valid JSON of the wrong shape as well as text that is not JSON; both give an empty
// controller.
TEST(AnimatorControllerTest, BrokenDataGivesNoController) {
  std::string error;
  EXPECT_FALSE(eng::AnimatorController::Parse("{\"layers\": 3}", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(eng::AnimatorController::Parse("{not json", &error));
}

}  // namespace
