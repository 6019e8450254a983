#include "engine/core/random.h"

#include "engine/core/reset.h"

namespace eng {
namespace {

constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t state = seed;
  for (auto& word : s_) word = SplitMix64(state);
}

void Random::SetState(const std::array<uint64_t, 4>& state) {
  if (state == std::array<uint64_t, 4>{}) {
    Seed(0);
  } else {
    s_ = state;
  }
}

uint64_t Random::Next() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

uint64_t Random::Below(uint64_t bound) {
  if (bound == 0) return 0;
  // Lemire's multiply-and-reject: unbiased, usually one draw.
  unsigned __int128 m = static_cast<unsigned __int128>(Next()) * bound;
  uint64_t low = static_cast<uint64_t>(m);
  if (low < bound) {
    const uint64_t threshold = (0 - bound) % bound;
    while (low < threshold) {
      m = static_cast<unsigned __int128>(Next()) * bound;
      low = static_cast<uint64_t>(m);
    }
  }
  return static_cast<uint64_t>(m >> 64);
}

float Random::Value() { return static_cast<float>(Next() >> 40) * 0x1.0p-24f; }

double Random::NextDouble() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

int Random::Range(int min, int maxExclusive) {
  if (min == maxExclusive) return min;
  if (min < maxExclusive) {
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(Below(span)));
  }
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(min) - maxExclusive);
  return static_cast<int>(min - static_cast<int64_t>(Below(span)));
}

float Random::Range(float min, float maxInclusive) {
  // 24 bits spread over [0, 1] with both ends reachable.
  float t = static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
  float value = min + (maxInclusive - min) * t;
  // Rounding must not step past either end.
  float lo = min < maxInclusive ? min : maxInclusive;
  float hi = min < maxInclusive ? maxInclusive : min;
  return value < lo ? lo : (value > hi ? hi : value);
}

Random& Random::Global() {
  static Random global;
  static const bool registered = OnReset([] { global.Seed(kDefaultSeed); });
  (void)registered;
  return global;
}

}  // namespace eng
