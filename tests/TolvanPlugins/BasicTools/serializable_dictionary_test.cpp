// The serializable dictionary: the two-array stored form and the dictionary operations.
#include <gtest/gtest.h>

#include <utility>

#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "engine/core/record.h"

namespace {

using Map = SerializedCurrencyDictionary;

struct Holder {
  Map Currency;
  template <class V>
  void Fields(V& v) {
    v("Currency", Currency);
  }
};

TEST(SerializableDictionaryTest, NeverWrittenMapIsEmptyAndStoresTwoEmptyArrays) {
  Map m;
  EXPECT_EQ(m.Count(), 0);
  EXPECT_FALSE(m.ContainsKey("Money"));
  EXPECT_EQ(std::as_const(m).begin(), std::as_const(m).end());
  EXPECT_THROW(m.Item("Money"), KeyNotFoundException);
  // Starts at 5 so that the reset to 0 on a failed look-up can be seen.
  int out = 5;
  EXPECT_FALSE(m.TryGetValue("Money", out));
  EXPECT_EQ(out, 0);
  EXPECT_EQ(eng::ToJson(Holder{}), R"({"Currency":{"_keys":[],"_values":[]}})");
  // The look-ups and the iteration above did not create the inner dictionary; Keys, called next,
  // does.
  EXPECT_FALSE(m.HasInner());
  EXPECT_TRUE(m.Keys().empty());
  EXPECT_TRUE(m.HasInner()) << "Keys creates the inner dictionary";
}

TEST(SerializableDictionaryTest, StoreThenLoadKeepsEntriesAndOrder) {
  Holder h;
  h.Currency.Add("Money", 100);
  h.Currency.Add("Bees", 3);
  // Set appends a key that is missing and overwrites one that is present without moving it: Money
  // stays first while its value goes from 100 to 120.
  h.Currency.Set("Power", 1);
  h.Currency.Set("Money", 120);
  const std::string text = eng::ToJson(h);
  EXPECT_EQ(text, R"({"Currency":{"_keys":["Money","Bees","Power"],"_values":[120,3,1]}})");
  Holder back;
  ASSERT_TRUE(eng::FromJson(text, back));
  EXPECT_EQ(back.Currency.Keys(), (std::vector<std::string>{"Money", "Bees", "Power"}));
  EXPECT_EQ(back.Currency.Item("Money"), 120);
  // Add refuses a key that is already there, where Set would overwrite it.
  EXPECT_THROW(h.Currency.Add("Bees", 1), DuplicateKeyException);
}

TEST(SerializableDictionaryTest, LoadedArraysFollowTheStoredFormRules) {
  struct Case {
    const char* json;
    std::vector<std::pair<std::string, int>> expected;
  };
  // The keys decide which entries exist. A repeated key keeps its first position and takes its
  // last value, so a, b, a with 1, 2, 3 gives a=3, b=2. A key without a value gets 0, and a
  // surplus value is dropped. When the values array is absent altogether, the map stays empty
  // instead of giving a=0.
  const Case cases[] = {
      {R"({"Currency":{"_keys":["a","b","a"],"_values":[1,2,3]}})", {{"a", 3}, {"b", 2}}},
      {R"({"Currency":{"_keys":["a","b","c"],"_values":[1,2]}})", {{"a", 1}, {"b", 2}, {"c", 0}}},
      {R"({"Currency":{"_keys":["a","b"],"_values":[1,2,3]}})", {{"a", 1}, {"b", 2}}},
      {R"({"Currency":{"_keys":["a"]}})", {}},
  };
  for (auto& c : cases) {
    Holder h;
    ASSERT_TRUE(eng::FromJson(c.json, h)) << c.json;
    std::vector<std::pair<std::string, int>> got(h.Currency.begin(), h.Currency.end());
    EXPECT_EQ(got, c.expected) << c.json;
  }
}

TEST(SerializableDictionaryTest, SerializationCallbacksRebuildFromTheArrays) {
  Map m;
  m._keys = {"x", "y", "x"};
  // One value short on purpose: x first gets 1, y gets 2, then the second x at position 2 finds no
  // value and resets x to 0.
  m._values = {1, 2};
  m.OnAfterDeserialize();
  EXPECT_EQ(m.Item("x"), 0) << "the last position of x has no value";
  EXPECT_EQ(m.Item("y"), 2);
  // The arrays are emptied once the dictionary is rebuilt, and OnBeforeSerialize fills them again
  // with one entry for each key.
  EXPECT_TRUE(m._keys.empty());
  m.OnBeforeSerialize();
  EXPECT_EQ(m._keys, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(m._values, (std::vector<int>{0, 2}));
  EXPECT_TRUE(m.Contains({"y", 2}));
  // Contains with a pair compares the value too, so the right key with a wrong value is no match.
  EXPECT_FALSE(m.Contains({"y", 3}));
  EXPECT_TRUE(m.Remove(std::pair<std::string, int>{"y", 2}));
  EXPECT_EQ(m.Count(), 1);
}

TEST(SerializableDictionaryTest, CopyHoldsTheSameEntriesAndSharesNothing) {
  Map a;
  a.Add("k1", 1);
  a.Add("k2", 2);
  Map b = a;
  // Changing the copy after it was made shows that a write to b does not reach a.
  b.Set("k1", 9);
  EXPECT_EQ(a.Item("k1"), 1);
  EXPECT_EQ(b.Keys(), a.Keys());
}

}  // namespace
