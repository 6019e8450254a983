#pragma once
// Authored ranges, and the bounds the authoring tools apply to them.
#include <cstdint>

struct RangedInt {
  int32_t minValue = 0;
  int32_t maxValue = 0;

  // A whole number from minValue to maxValue, both included, from a new generator made for this
  // call (seeded from the game's generator, so a seeded run replays). Bounds given in the wrong order
  // are taken the other way round.
  int32_t GetRandomValue() const;

  template <class V>
  void Fields(V& v) {
    v("minValue", minValue);
    v("maxValue", maxValue);
  }
};

struct RangedFloat {
  float minValue = 0;
  float maxValue = 0;

  template <class V>
  void Fields(V& v) {
    v("minValue", minValue);
    v("maxValue", maxValue);
  }
};

// The bounds of a ranged field (authoring only; the running game never reads them).
struct MinMaxRangeAttribute {
  float Min = 0;
  float Max = 0;
  constexpr MinMaxRangeAttribute(float min, float max) : Min(min), Max(max) {}
};
