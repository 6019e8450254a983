// IntVector, the ranged values and the shared helpers.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <unordered_set>

#include "TolvanPlugins/BasicTools/RangedFloatInt/RangedValues.h"
#include "TolvanPlugins/BasicTools/Utils/Extensions.h"
#include "TolvanPlugins/BasicTools/Utils/IntVector.h"
#include "engine/core/engine.h"
#include "engine/core/record.h"
#include "engine/core/utf8.h"
#include "engine/ui/rect_transform.h"

namespace {

TEST(IntVectorTest, EqualityTextAndHash) {
  EXPECT_TRUE(IntVector(3, 4) == IntVector(3, 4));
  EXPECT_TRUE(IntVector(3, 4) != IntVector(4, 3));
  EXPECT_EQ(IntVector(0, 12).ToString(), "(0,12)");
  EXPECT_EQ(IntVector(-1, 2).ToString(), "(-1,2)");
  EXPECT_EQ(IntVector(7, 9).GetHashCode(), IntVector(7, 9).GetHashCode());
  // Equality is by type as well as content: a string with the same text as ToString is not equal,
  // and a null pointer compares as unequal.
  EXPECT_FALSE(IntVector(1, 1).Equals(std::string("(1,1)")));
  EXPECT_FALSE(IntVector(1, 1).Equals(static_cast<const IntVector*>(nullptr)));
  EXPECT_TRUE(IntVector(1, 1).Equals(IntVector(1, 1)));
  // Relies on equality and the hash agreeing: the repeated (1,2) collapses into one, while (2,1)
  // stays separate because order matters.
  std::unordered_set<IntVector> set{{1, 2}, {1, 2}, {2, 1}};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(eng::ToJson(IntVector(2, -3)), R"({"X":2,"Y":-3})");
}

TEST(IntVectorTest, ArithmeticIsDefinedEverywhere) {
  struct Case {
    IntVector got, expected;
  };
  // Quotients round to the nearest integer with halves going to the even one: 7/2 = 3.5 gives 4,
  // 5/2 = 2.5 gives 2, and -2.5 gives -2. Dividing a nonzero number by zero gives INT_MIN, and 0/0
  // gives 0. Overflow wraps in 32 bits: INT_MAX + 1 is INT_MIN, 65536 * 65536 is 0, and INT_MAX *
  // 2 is -2. INT_MIN has no positive counterpart, so negation, Abs and division by -1 leave it as
  // it is.
  const Case cases[] = {
      {IntVector(7, 2) / IntVector(2, 2), {4, 1}},
      {IntVector(5, 2) / IntVector(2, 4), {2, 0}},
      {IntVector(-5, 3) / IntVector(2, 2), {-2, 2}},
      {IntVector(5, 0) / IntVector(0, 0), {INT_MIN, 0}},
      {IntVector(INT_MIN, 1) / IntVector(-1, 1), {INT_MIN, 1}},
      {IntVector(INT_MAX, 1) + IntVector(1, 1), {INT_MIN, 2}},
      {IntVector(INT_MIN, 0) - IntVector(1, 0), {INT_MAX, 0}},
      {-IntVector(INT_MIN, 5), {INT_MIN, -5}},
      {IntVector(INT_MIN, -7).Abs(), {INT_MIN, 7}},
      {IntVector(65536, 3) * IntVector(65536, 3), {0, 9}},
      {IntVector(INT_MAX, 2) * 2, {-2, 4}},
      {IntVector(-5, 0).Normalize(), {-1, 0}},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.got.ToString() << " vs " << c.expected.ToString();
  // Signs do not count, so (2,-2) is squared. The INT_MIN pair covers the value whose magnitude
  // does not fit in an int.
  EXPECT_TRUE(IntVector(2, -2).isSquared());
  EXPECT_FALSE(IntVector(2, 1).isSquared());
  EXPECT_TRUE(IntVector(INT_MIN, INT_MIN).isSquared());
}

TEST(IntVectorTest, NamedDirectionsAreRestoredByTheResetRegistry) {
  // The named directions are writable static values, so a change would carry over into later
  // tests; constructing an Engine puts them back.
  IntVector::DIR_HORIZONTAL_FW = {5, 5};
  eng::Engine engine;
  EXPECT_EQ(IntVector::DIR_HORIZONTAL_FW, IntVector(1, 0));
  EXPECT_EQ(IntVector::DIR_DIAGONAL_UP_BW, IntVector(-1, -1));
}

TEST(RangedIntTest, DrawsInclusively) {
  eng::Engine engine;
  EXPECT_EQ((RangedInt{3, 3}.GetRandomValue()), 3);
  std::set<int> seen;
  // With 2000 draws over 11 values, missing one is practically impossible, so a size of 11 shows
  // that both 0 and 10 can be drawn.
  for (int i = 0; i < 2000; ++i) seen.insert(RangedInt{0, 10}.GetRandomValue());
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 10);
  // The upper bound is INT_MAX itself, where turning an inclusive limit into an exclusive one by
  // adding 1 would overflow an int.
  int v = RangedInt{INT_MAX - 1, INT_MAX}.GetRandomValue();
  EXPECT_GE(v, INT_MAX - 1);
  // Bounds given in reverse order still give a value between them.
  int swapped = RangedInt{5, 1}.GetRandomValue();
  EXPECT_TRUE(swapped >= 1 && swapped <= 5);
}

TEST(ExtensionsTest, RandomIndexAvoidsExclusionsShorterThanTheList) {
  eng::Engine engine;
  std::vector<char> list{'a', 'b', 'c'};
  // Excluding 0 and 1 from three items leaves index 2 as the sole answer. Excluding all three
  // would leave nothing to draw, so that list is ignored and every index can come up.
  std::vector<int> two{0, 1}, three{0, 1, 2};
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(Extensions::RandomIndex(list, &two), 2);
    seen.insert(Extensions::RandomIndex(list, &three));
  }
  EXPECT_EQ(seen.size(), 3u) << "an exclusion not shorter than the list is ignored";
  EXPECT_EQ(Extensions::RandomIndex(std::vector<int>{}), 0);
  // An empty list is handled in three ways: RandomIndex gives 0, which is not a valid index,
  // Extensions::RandomItem throws, and MusicExtensions::RandomItem returns an empty string.
  EXPECT_THROW(Extensions::RandomItem(std::vector<int>{}), std::out_of_range);
  EXPECT_EQ(MusicExtensions::RandomItem(std::vector<std::string>{}), "");
}

TEST(ExtensionsTest, ShufflesKeepEveryCharacterWhole) {
  eng::Engine engine;
  // This letter takes two bytes in UTF-8, so a shuffle that moved single bytes could break it.
  EXPECT_EQ(Extensions::Shuffle(std::string("é")), "é");
  EXPECT_EQ(Extensions::Shuffle(std::string()), "");
  std::string shuffled = Extensions::Shuffle(std::string("ñandú"));
  auto letters = eng::utf8::Letters(shuffled);
  // The order is random, so the letters are compared as a multiset: none lost, none doubled, none
  // split.
  std::multiset<std::string> got(letters.begin(), letters.end()), want{"ñ", "a", "n", "d", "ú"};
  EXPECT_EQ(got, want);
  std::vector<int> list{1, 2, 3, 4, 5, 6};
  Extensions::Shuffle(list);
  std::multiset<int> items(list.begin(), list.end());
  EXPECT_EQ(items, (std::multiset<int>{1, 2, 3, 4, 5, 6}));
}

TEST(ExtensionsTest, TimeSpanTexts) {
  struct Case {
    eng::TimeSpan span;
    const char* digital;
    const char* hms;
  };
  // Three arguments are hours, minutes and seconds; four put days in front. The digital form shows
  // days only when there are some, while the other form folds them into hours: 1 day and 2 hours
  // become 26h. That form leaves out zero minutes, so 9 seconds read "00h 09s", and a zero span
  // shrinks to "00s".
  const Case cases[] = {
      {eng::TimeSpan(1, 2, 3, 4), "1d 02:03:04", "26h 03m 04s"},
      {eng::TimeSpan(0, 59, 5), "00:59:05", "00h 59m 05s"},
      {eng::TimeSpan(0, 0, 9), "00:00:09", "00h 09s"},
      {eng::TimeSpan(0, 0, 45), "00:00:45", "00h 45s"},
      {eng::TimeSpan(2, 5, 7), "02:05:07", "02h 05m 07s"},
      {eng::TimeSpan(26, 0, 0), "1d 02:00:00", "26h 00s"},
      {eng::TimeSpan(), "00:00:00", "00s"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Extensions::ToString_DaysToSeconds_digitalFormat(c.span), c.digital);
    EXPECT_EQ(Extensions::ToString_HourToSeconds_hmsFormat(c.span), c.hms);
  }
}

TEST(ExtensionsTest, SetPivotLeavesTheRectangleWhereItWas) {
  eng::Engine engine;
  auto* g = eng::GameObject::Create("panel");
  auto* rect = g->AddComponent<eng::RectTransform>();
  rect->SetPivot({0, 0});
  rect->SetSizeDelta({100, 50});
  rect->SetLocalPosition({10, 20, 3});
  eng::Vec3 before[4];
  rect->GetWorldCorners(before);
  Extensions::SetPivot(rect, {0.5f, 0.5f});
  // Moving the pivot from the corner to the middle of a 100 by 50 rectangle shifts it by (50, 25),
  // so the position must go from (10, 20) to (60, 45) to keep the corners in place. The z value is
  // untouched.
  EXPECT_EQ(rect->localPosition().x, 60);
  EXPECT_EQ(rect->localPosition().y, 45);
  EXPECT_EQ(rect->localPosition().z, 3);
  eng::Vec3 after[4];
  rect->GetWorldCorners(after);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(after[i].x, before[i].x);
    EXPECT_FLOAT_EQ(after[i].y, before[i].y);
  }
  // Changing the width must leave the height at 50.
  Extensions::SetWidth(rect, 200);
  EXPECT_FLOAT_EQ(Extensions::GetWidth(rect), 200);
  EXPECT_FLOAT_EQ(Extensions::GetHeight(rect), 50);
  Extensions::SetPivot(nullptr, {1, 1});  // nothing for a missing transform
}

}  // namespace
