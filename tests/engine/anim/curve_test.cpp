/*
 * Checks animation curves and colour gradients by sampling them and comparing the results with
 * values worked out by hand. Curves come from factories, key lists or JSON and are read through
 * Evaluate; gradients get their keys from SetKeys or TwoColors. For both, a time outside the keys
 * gives the value of the nearest end.
 */
#include <gtest/gtest.h>

#include "engine/anim/curve.h"
#include "engine/core/record.h"

namespace {

using eng::AnimationCurve;
using eng::Color;
using eng::Gradient;
using eng::Keyframe;

TEST(AnimationCurveTest, EvaluatesBetweenKeysAndHoldsTheEnds) {
  struct Case {
    const char* what;
    AnimationCurve curve;
    float t, expected;
  };
  // The ease follows 3t^2 - 2t^3, so t = 0.1 gives 0.03 - 0.002 = 0.028, where a straight line
  // would give 0.1.
  const Case cases[] = {
      {"linear, middle", AnimationCurve::Linear(0, 0, 1, 10), 0.25f, 2.5f},
      {"linear, before the first key", AnimationCurve::Linear(0, 0, 1, 10), -3, 0},
      {"linear, after the last key", AnimationCurve::Linear(0, 0, 1, 10), 7, 10},
      {"ease, middle is half way", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease, slow start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f, 0.028f},
      {"constant", AnimationCurve::Constant(0, 1, 3), 0.6f, 3},
      {"no keys", AnimationCurve(), 0.5f, 0},
      // A key with tangents: Hermite through (0,0) slope 2 and (1,1) slope 0.
      {"tangents", AnimationCurve({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)}), 0.5f, 0.75f},
      {"step on an infinite tangent", AnimationCurve({Keyframe(0, 1, 0, INFINITY), Keyframe(1, 5)}), 0.9f, 1},
      {"keys authored out of order", AnimationCurve({Keyframe(1, 10), Keyframe(0, 0, 0, 10)}), 1, 10},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-3f) << c.what;
}

TEST(AnimationCurveTest, ReadsFromJsonInAnyKeyOrder) {
  AnimationCurve curve;
  std::string error;
  ASSERT_TRUE(eng::FromJson(R"({"keys":[{"time":1,"value":4,"inTangent":4},{"time":0,"value":0,"outTangent":4}]})",
                            curve, &error))
      << error;
  // The later key is listed first and must be sorted. Both facing tangents equal the slope from
  // (0,0) to (1,4), so the curve is straight and gives 2 half way.
  EXPECT_NEAR(curve.Evaluate(0.5f), 2, 1e-4f);
  EXPECT_EQ(curve.length(), 2);
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
  Gradient g;
  // Alpha keys are {alpha, time}: alpha falls from 1 to 0 over the first half while colour blends
  // over the whole range.
  g.SetKeys({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 0.5f}});
  Color mid = g.Evaluate(0.5f);
  EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.a, 0, 1e-5f);  // alpha reached 0 at 0.5
  EXPECT_NEAR(g.Evaluate(0.25f).a, 0.5f, 1e-5f);
  // Outside [0, 1] the ends hold.
  EXPECT_EQ(g.Evaluate(-1).r, 1);
  EXPECT_EQ(g.Evaluate(2).b, 1);
}

TEST(GradientTest, FixedModeTakesTheNextKeyAndEmptyIsWhite) {
  Gradient g = Gradient::TwoColors(Color(0, 0, 0), Color(1, 1, 1));
  g.mode = eng::GradientMode::Fixed;
  // Nothing is blended here: 0.3 lies past the key at 0, so the white key at 1 applies.
  EXPECT_EQ(g.Evaluate(0.3f).r, 1);
  EXPECT_EQ(g.Evaluate(0).r, 0);
  EXPECT_EQ(Gradient().Evaluate(0.5f), Color::white());
}

}  // namespace
