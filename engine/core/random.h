#pragma once
// The game's one random generator. Every random draw goes through an eng::Random so a seed replays a
// run exactly. The engine (xoshiro256**, seeded through splitmix64) and every distribution are our own
// code, so the same seed gives the same draws on every compiler and standard library.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Random {
 public:
  static constexpr uint64_t kDefaultSeed = 0x5EED'0F'C0FFEEULL;

  Random() { Seed(kDefaultSeed); }
  explicit Random(uint64_t seed) { Seed(seed); }

  void Seed(uint64_t seed);

  // The whole generator state, to save and resume a sequence. An all-zero state (which would give
  // zeros forever) is taken as Seed(0).
  std::array<uint64_t, 4> State() const { return s_; }
  void SetState(const std::array<uint64_t, 4>& state);

  // The raw 64-bit output.
  uint64_t Next();
  // Uniform in [0, bound); 0 when bound is 0. Unbiased.
  uint64_t Below(uint64_t bound);

  // Uniform in [0, 1).
  float Value();
  double NextDouble();

  // Uniform in [min, maxExclusive); min when the two are equal; when min > maxExclusive, uniform in
  // (maxExclusive, min], so a range given in either order still draws inside it.
  int Range(int min, int maxExclusive);
  // Uniform in [min, maxInclusive], both ends included (either order).
  float Range(float min, float maxInclusive);

  // Fisher-Yates, from the last element down.
  template <class T>
  void Shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) {
      size_t j = static_cast<size_t>(Below(i));
      using std::swap;
      swap(items[i - 1], items[j]);
    }
  }

  // The process-wide generator (main thread). The reset registry reseeds it with kDefaultSeed.
  static Random& Global();

 private:
  std::array<uint64_t, 4> s_;
};

}  // namespace eng
