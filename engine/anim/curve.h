#pragma once
// Keyframed float curves and colour gradients, authored as data and evaluated at a point.
//
// A curve is a list of keys (time, value, in and out tangents) joined by cubic Hermite segments;
// before the first key and after the last it holds the end values. Flights, fades and eases read
// curves over [0, 1]. A gradient blends colour keys and alpha keys separately.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key

  Keyframe() = default;
  Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
  }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line through (t0, v0) and (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // An S-shaped ease from (t0, v0) to (t1, v1): flat at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  // The curve's value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;

  // Keeps the keys sorted by time.
  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  bool empty() const { return keys_.empty(); }
  // Time of the last key (0 without keys).
  float duration() const { return keys_.empty() ? 0 : keys_.back().time; }

  // Stored as {"keys": [...]}; keys in any order (they are evaluated in time order).
  template <class V>
  void Fields(V& v) {
    v("keys", keys_);
  }

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

struct GradientColorKey {
  Color color = Color::white();
  float time = 0;
  template <class V>
  void Fields(V& v) {
    v("color", color);
    v("time", time);
  }
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  template <class V>
  void Fields(V& v) {
    v("alpha", alpha);
    v("time", time);
  }
};

enum class GradientMode { Blend = 0, Fixed = 1 };

class Gradient {
 public:
  Gradient() = default;
  // Two colours, start to end (alphas from the colours).
  static Gradient TwoColors(Color start, Color end);
  static Gradient Solid(Color c);

  // Colour at `time` in [0, 1] (clamped). Without keys: opaque white. Blend interpolates between the
  // keys around the time; Fixed takes the first key at or after it.
  Color Evaluate(float time) const;

  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  const std::vector<GradientColorKey>& colorKeys() const { return colors_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas_; }
  GradientMode mode = GradientMode::Blend;

  template <class V>
  void Fields(V& v) {
    v("colorKeys", colors_);
    v("alphaKeys", alphas_);
    v("mode", mode);
  }

 private:
  void Sort();
  std::vector<GradientColorKey> colors_;
  std::vector<GradientAlphaKey> alphas_;
};

}  // namespace eng
