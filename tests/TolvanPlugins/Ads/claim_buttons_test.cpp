// A claim panel's two buttons switched through their animators one after the other: the video
// button first when switching on, the plain one first when switching off, and two calls closer than
// the wait each setting its own value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/Ads/Modules/Rewardeds/DeactivateRouletteButtonsWithAnim.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

struct Sample {
  double at;  // seconds after the first call
  bool normal, rewarded;
};
struct FaderCase {
  const char* name;
  bool startOn;
  // Both lists must be in rising time order, because the loop walks each with one index that never
  // goes back.
  std::vector<std::pair<double, bool>> calls;  // (seconds after the start, flag)
  std::vector<Sample> samples;
};

TEST(ClaimButtonsFader, SwitchesTheButtonsOneAfterTheOther) {
  // A flag reaches its first button between 0.2 and 0.3 s after the call and its second between
  // 0.3 and 0.55 s. In the third case the on call at 0 s and the off call at 0.1 s interleave:
  // video on, plain off, plain on by 0.55 s, video off by 0.65 s, so the buttons end in opposite
  // states.
  const FaderCase cases[] = {
      {"OnTheVideoFirst", false, {{0, true}}, {{0.2, false, false}, {0.3, false, true}, {0.55, true, true}}},
      {"OffThePlainFirst", true, {{0, false}}, {{0.2, true, true}, {0.3, false, true}, {0.55, false, false}}},
      {"TwoCallsCloserThanTheWaitCross",
       false,
       {{0, true}, {0.1, false}},
       {{0.3, false, true}, {0.4, false, true}, {0.55, true, true}, {0.65, true, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::SetConsole(false);
    eng::Engine engine;
    auto controller = std::make_shared<eng::AnimatorController>();
    eng::AnimatorParameter active;
    active.name = "Active";
    controller->parameters.push_back(active);
    eng::AnimatorLayer layer;
    eng::AnimatorState idle;
    idle.name = "Idle";
    layer.states.push_back(idle);
    controller->layers.push_back(layer);
    auto* panel = eng::GameObject::Create("Panel");
    auto* fader = panel->AddComponent<DeactivateRouletteButtonsWithAnim>();
    fader->NormalAnimator = eng::GameObject::Create("Normal")->AddComponent<eng::Animator>();
    fader->RewardedAnimator = eng::GameObject::Create("Video")->AddComponent<eng::Animator>();
    // The animators share one controller, yet each holds its own "Active" value, which lets the
    // two buttons differ.
    for (auto* a : {fader->NormalAnimator, fader->RewardedAnimator}) {
      a->SetController(controller);
      a->SetBool("Active", c.startOn);
    }
    double now = 0;
    size_t nextCall = 0, nextSample = 0;
    while (nextSample < c.samples.size()) {
      while (nextCall < c.calls.size() && c.calls[nextCall].first <= now + 1e-9) fader->SetActive(c.calls[nextCall++].second);
      // The 1e-9 margin absorbs the rounding of repeatedly adding 0.01, which could otherwise make
      // a sample one step late. Calls due at the same moment have already been made above.
      if (c.samples[nextSample].at <= now + 1e-9) {
        const Sample& s = c.samples[nextSample++];
        EXPECT_EQ(fader->NormalAnimator->GetBool("Active"), s.normal) << "plain button at " << s.at << " s";
        EXPECT_EQ(fader->RewardedAnimator->GetBool("Active"), s.rewarded) << "video button at " << s.at << " s";
        // Time does not move here, so further samples due at this moment are read first.
        continue;
      }
      engine.Step(1.0 / 100);
      now += 1.0 / 100;
    }
  }
}

}  // namespace
