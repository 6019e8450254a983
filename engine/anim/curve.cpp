/*
 * Evaluates keyframed float curves with cubic Hermite segments, and colour gradients with separate
 * colour and alpha tracks. The constructor, AddKey and SetKeys sort their keys, but Fields exposes
 * the key vectors to a visitor that can leave them in any order. Both Evaluate methods therefore
 * check the order first and, being const, sort and evaluate a copy.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Rise over run: (0, 0) to (2, 4) gives 2, and the Hermite formula then yields 2 at time 1.
  // Equal times would divide by zero, so the slope is 0 there.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({Keyframe(t0, value, 0, 0), Keyframe(t1, value, 0, 0)});
}

void AnimationCurve::AddKey(const Keyframe& key) {
  keys_.push_back(key);
  Sort();
}

void AnimationCurve::Sort() {
  // Stable, so keys sharing a time keep their relative order, which decides the value at that
  // time.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (!std::is_sorted(keys_.begin(), keys_.end(), [](auto& a, auto& b) { return a.time < b.time; })) {
    AnimationCurve sorted(keys_);  // authored out of order
    return sorted.Evaluate(time);
  }
  // NaN compares false with everything, so it would pass both end checks and make upper_bound
  // return end().
  if (std::isnan(time)) time = keys_.front().time;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key strictly later than `time`; the end checks above guarantee a key on both sides.
  // At the shared time of two inner keys, the segment starts from the later one in the list.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // A key with an infinite tangent makes a step (a constant segment).
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
  // EaseInOut(0, 0, 1, 1) at 0.25 leaves only h01: -2 * 0.015625 + 3 * 0.0625 = 0.15625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Gradient Gradient::TwoColors(Color start, Color end) {
  Gradient g;
  // Alpha needs its own keys because Evaluate overwrites the alpha that comes from the colour
  // keys.
  g.SetKeys({{start, 0}, {end, 1}}, {{start.a, 0}, {end.a, 1}});
  return g;
}

Gradient Gradient::Solid(Color c) {
  Gradient g;
  g.SetKeys({{c, 0}}, {{c.a, 0}});
  return g;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  colors_ = std::move(colors);
  alphas_ = std::move(alphas);
  Sort();
}

void Gradient::Sort() {
  std::stable_sort(colors_.begin(), colors_.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(alphas_.begin(), alphas_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {

// Interpolates over keys sorted by time; `get` reads a key's value.
template <class Key, class T, class Get, class Mix>
T Sample(const std::vector<Key>& keys, float t, GradientMode mode, T fallback, Get get, Mix mix) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i) {
    // Stops at the first key at or after t, so keys[i - 1] lies before it.
    if (t > keys[i].time) continue;
    if (mode == GradientMode::Fixed) return get(keys[i]);
    float span = keys[i].time - keys[i - 1].time;
    float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
    return mix(get(keys[i - 1]), get(keys[i]), f);
  }
  return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float time) const {
  auto byTime = [](auto& a, auto& b) { return a.time < b.time; };
  if (!std::is_sorted(colors_.begin(), colors_.end(), byTime) || !std::is_sorted(alphas_.begin(), alphas_.end(), byTime)) {
    Gradient sorted = *this;  // authored out of order
    sorted.Sort();
    return sorted.Evaluate(time);
  }
  float t = std::isnan(time) ? 0 : mathf::Clamp01(time);
  Color c = Sample(colors_, t, mode, Color::white(), [](const GradientColorKey& k) { return k.color; },
                   [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
  c.a = Sample(alphas_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
               [](float a, float b, float f) { return a + (b - a) * f; });
  return c;
}

}  // namespace eng
