/*
 * Checks the random generator in layers: the raw 64-bit step, the seeding, the distributions built
 * on top, and the shared global instance. Equal state must give equal output, so most tests rewind
 * a generator by seeding it or setting its state and then compare sequences. The expected values
 * are exact, so drawing one number more or fewer inside a method can change what later calls
 * return.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "engine/core/reset.h"

namespace {

TEST(RandomTest, EngineMatchesThePublishedXoshiro256StarStarOutputs) {
  // The published vector checks the step function; the fixed sequence below checks the seeding and
  // the distributions.
  eng::Random r;
  // Sets the state directly and so bypasses seeding. The first output uses the second word: 2 * 5
  // = 10, rotated left by 7 is 1280, times 9 is 11520. The step then turns that word into 2 ^ (3 ^
  // 1) = 0, which is why the second output is 0.
  r.SetState({1, 2, 3, 4});
  EXPECT_EQ(r.Next(), 11520u);
  EXPECT_EQ(r.Next(), 0u);
  EXPECT_EQ(r.Next(), 1509978240u);
  EXPECT_EQ(r.Next(), 1215971899390074240u);

  // A saved state resumes the same sequence.
  auto saved = r.State();
  uint64_t next = r.Next();
  r.SetState(saved);
  EXPECT_EQ(r.Next(), next);
}

TEST(RandomTest, SameSeedSameSequence) {
  eng::Random a(12345), b(12345), c(12346);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint64_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    // Collected over all draws, since neighbouring seeds may agree on a single draw without being
    // the same sequence.
    differs |= x != c.Next();
  }
  EXPECT_TRUE(differs);
  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

// Fixed outputs for a fixed seed: a change of engine, seeding or distribution shows here, so saved
// seeds and recorded runs keep replaying the same.
TEST(RandomTest, FixedSequenceForAFixedSeed) {
  eng::Random r(42);
  const uint64_t raw[] = {0x15780b2e0c2ec716ULL, 0x6104d9866d113a7eULL, 0xae17533239e499a1ULL,
                          0xecb8ad4703b360a1ULL};
  for (uint64_t expected : raw) EXPECT_EQ(r.Next(), expected);
  // Each reseed returns to the first raw word, about 0.0839 of the full 64-bit range. That agrees
  // with the first integer, 0 out of ten, and with the value 0.08386 below.
  r.Seed(42);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(r.Range(0, 10));
  EXPECT_EQ(ints, (std::vector<int>{0, 3, 6, 9, 9, 7, 7, 8}));
  r.Seed(42);
  EXPECT_FLOAT_EQ(r.Value(), 0.0838629603f);
  std::vector<int> deck = {0, 1, 2, 3, 4, 5, 6, 7};
  r.Seed(42);
  r.Shuffle(deck);
  EXPECT_EQ(deck, (std::vector<int>{7, 1, 6, 3, 5, 4, 2, 0}));
}

TEST(RandomTest, RangesStayInsideTheirBounds) {
  eng::Random r(1);
  std::set<int> seen;
  // Both start outside 0.25 to 0.5 on the far side, so the first draw replaces them.
  float lowest = 1, highest = 0;
  for (int i = 0; i < 2000; ++i) {
    // The integer form excludes its upper bound, while the float form below may return it.
    int v = r.Range(-2, 3);
    EXPECT_GE(v, -2);
    EXPECT_LT(v, 3);
    seen.insert(v);
    float f = r.Value();
    EXPECT_GE(f, 0.0f);
    EXPECT_LT(f, 1.0f);
    float g = r.Range(0.25f, 0.5f);
    EXPECT_GE(g, 0.25f);
    EXPECT_LE(g, 0.5f);
    lowest = std::min(lowest, g);
    highest = std::max(highest, g);
    int reversed = r.Range(5, 2);  // (2, 5]
    EXPECT_GT(reversed, 2);
    EXPECT_LE(reversed, 5);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_LT(lowest, 0.26f);
  EXPECT_GT(highest, 0.49f);
  // An empty range gives back its bound, and a limit of zero gives zero.
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Below(0), 0u);
  EXPECT_EQ(r.Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
  // The width here is 4294967295, which does not fit a signed 32-bit integer.
  int wide = r.Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomTest, ShuffleIsAPermutation) {
  eng::Random r(99);
  std::vector<int> items(50);
  std::iota(items.begin(), items.end(), 0);
  auto shuffled = items;
  r.Shuffle(shuffled);
  EXPECT_NE(shuffled, items);
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, items);
  std::vector<int> none;
  r.Shuffle(none);
}

TEST(RandomTest, GlobalGeneratorIsReseededByTheResetRegistry) {
  eng::ResetAll();
  uint64_t first = eng::Random::Global().Next();
  // The extra draw moves the state on, so the match below can only come from the reset.
  eng::Random::Global().Next();
  eng::ResetAll();
  EXPECT_EQ(eng::Random::Global().Next(), first);
  EXPECT_EQ(first, eng::Random(eng::Random::kDefaultSeed).Next());
}

}  // namespace
