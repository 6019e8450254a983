/*
 * Checks how records are turned into JSON text and back. A record names its members in one
 * template method, Fields, which hands each name and a reference to a visitor; writing and reading
 * both go through it, so the order of the calls is also the order in the text. Reading changes an
 * existing object: absent members keep their values, and a bad member is reported with its path
 * while the others are still read. Dictionaries are stored as two parallel arrays, which has rules
 * of its own for duplicates and unequal lengths.
 */
#include "engine/core/record.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The gap before 7 shows that the numeric value is stored and not the position in the list.
enum class Mode { A = 0, B = 1, C = 7 };
enum Plain : int8_t { kMinus = -3, kPlus = 3 };

struct Base {
  int64_t Save_Time_Binary = 0;
  bool Saveable = true;
  bool FirstSave = false;
  template <class V> void Fields(V& v) {
    v("Save_Time_Binary", Save_Time_Binary);
    v("Saveable", Saveable);
    v("FirstSave", FirstSave);
  }
};

// The non-empty defaults make it visible whether a member was read or was left as constructed.
struct Reward {
  std::string key = "Money";
  int amount = 10;
  template <class V> void Fields(V& v) {
    v("key", key);
    v("amount", amount);
  }
};

struct Profile : Base {
  std::string name = "player";
  std::vector<int> levels;
  Mode mode = Mode::B;
  float speed = 0.1f;
  eng::OrderedMap<std::string, int> Currency;
  std::shared_ptr<Reward> chest;
  template <class V> void Fields(V& v) {
    // Called first so that the base members lead the text. Without this call they would be neither
    // written nor read, as nothing else here visits them.
    Base::Fields(v);
    v("name", name);
    v("levels", levels);
    v("mode", mode);
    v("speed", speed);
    v("Currency", Currency);
    v("chest", chest);
  }
};

struct Holder {
  std::shared_ptr<Reward> shared;
  std::unique_ptr<Reward> unique;
  template <class V> void Fields(V& v) {
    v("shared", shared);
    v("unique", unique);
  }
};

struct Numbers {
  std::vector<float> f;
  std::vector<double> d;
  template <class V> void Fields(V& v) { v("f", f); v("d", d); }
};

// Starts with one entry, so a test can tell a map that was left alone from one that was replaced
// by an empty one.
struct Dict {
  eng::OrderedMap<std::string, int> m{{"kept", 1}};
  template <class V> void Fields(V& v) { v("m", m); }
};

// The narrow members start at 1, so a refused value that was stored after all, or wrapped to 0,
// would show.
struct Small {
  uint8_t u = 1;
  int16_t s = 1;
  int whole = 0;
  template <class V> void Fields(V& v) { v("u", u); v("s", s); v("whole", whole); }
};

struct NonFinite {
  double d = 0;
  template <class V> void Fields(V& v) { v("d", d); }
};

// Checked at compile time: being a class is not enough to count as a record, or strings and maps
// would be visited by member.
static_assert(eng::Record<Profile> && eng::kRecord<Reward> && eng::Record<eng::Vec2>);
static_assert(!eng::Record<int> && !eng::Record<std::string> && !eng::Record<std::map<std::string, int>>);

TEST(RecordTest, WritesCompactTextInVisitingOrderBaseFirst) {
  Profile p;
  p.Save_Time_Binary = -8'000'000'000'000'000'000;
  p.levels = {3, 1, 2};
  p.mode = Mode::C;
  p.Currency["Power"] = 2;
  p.Currency["Money"] = 150;  // insertion order, not key order
  // The text pins several choices at once: an enum is written as its number, a float in its short
  // form and not as 0.10000000149, and the null chest as a default Reward.
  EXPECT_EQ(eng::ToJson(p),
            R"({"Save_Time_Binary":-8000000000000000000,"Saveable":true,"FirstSave":false,"name":"player",)"
            R"("levels":[3,1,2],"mode":7,"speed":0.1,"Currency":{"_keys":["Power","Money"],"_values":[2,150]},)"
            R"("chest":{"key":"Money","amount":10}})");
}

TEST(RecordTest, AbsentMembersKeepConstructorDefaultsAndUnknownOnesAreIgnored) {
  Profile p;
  p.levels = {9};
  std::string error;
  ASSERT_TRUE(eng::FromJson(R"({"name":"Ana","unknown":{"deep":[1,2]},"FirstSave":true})", p, &error)) << error;
  EXPECT_EQ(p.name, "Ana");
  EXPECT_TRUE(p.FirstSave);
  EXPECT_TRUE(p.Saveable);
  // The list was filled before the read, so this also shows that reading does not clear the object
  // first.
  EXPECT_EQ(p.levels, std::vector<int>{9});
  EXPECT_EQ(p.mode, Mode::B);
  EXPECT_EQ(p.chest, nullptr);  // absent: left as the constructor made it
}

TEST(RecordTest, NullPointersAreWrittenAsDefaultObjectsAndCreatedOnRead) {
  Holder h;
  EXPECT_EQ(eng::ToJson(h), R"({"shared":{"key":"Money","amount":10},"unique":{"key":"Money","amount":10}})");
  // Each pointer is null before the read. The new object gets its own defaults first, so the
  // member missing from the text still has a value. A null pointer therefore does not survive
  // being written and read back.
  ASSERT_TRUE(eng::FromJson(R"({"shared":{"amount":5},"unique":{"key":"Bees"}})", h));
  ASSERT_TRUE(h.shared && h.unique);
  EXPECT_EQ(h.shared->amount, 5);
  EXPECT_EQ(h.shared->key, "Money");
  EXPECT_EQ(h.unique->key, "Bees");
}

struct Everything {
  bool b = false;
  int8_t i8 = 0;
  uint8_t u8 = 0;
  int16_t i16 = 0;
  uint32_t u32 = 0;
  int64_t i64 = 0;
  uint64_t u64 = 0;
  float f = 0;
  double d = 0;
  Plain plain = kMinus;
  std::vector<std::vector<std::string>> grid;
  std::vector<bool> flags;
  std::vector<Reward> rewards;
  std::map<int, double> byInt;
  std::unordered_map<std::string, std::vector<int>> lists;
  eng::OrderedMap<Mode, Reward> byMode;
  eng::Vec2 position;
  eng::Color tint;
  template <class V> void Fields(V& v) {
    v("b", b); v("i8", i8); v("u8", u8); v("i16", i16); v("u32", u32); v("i64", i64); v("u64", u64);
    v("f", f); v("d", d); v("plain", plain); v("grid", grid); v("flags", flags); v("rewards", rewards);
    v("byInt", byInt); v("lists", lists); v("byMode", byMode); v("position", position); v("tint", tint);
  }
};

TEST(RecordTest, EveryKindReadsBackToTheSameValue) {
  Everything e;
  e.b = true;
  // The integers sit at the ends of their types where possible: 4'000'000'000 is too large for a
  // signed 32-bit integer, and the unsigned 64-bit maximum is too large for a signed one.
  e.i8 = -128;
  e.u8 = 255;
  e.i16 = -32768;
  e.u32 = 4'000'000'000u;
  e.i64 = std::numeric_limits<int64_t>::min();
  e.u64 = std::numeric_limits<uint64_t>::max();
  e.f = 1.0f / 3.0f;
  // The sum is 0.30000000000000004, so it comes back equal only if enough digits are written.
  e.d = 0.1 + 0.2;
  e.plain = kPlus;
  e.grid = {{"a", "ñ"}, {}, {"\"quoted\"\n"}};
  // std::vector<bool> hands out proxies instead of bool references, so it is a special case for
  // code that visits list elements by reference.
  e.flags = {true, false, true};
  e.rewards = {Reward{"Bees", 2}, Reward{}};
  e.byInt = {{-1, 2.5}, {4, 1e-300}};
  e.lists = {{"x", {1, 2}}};  // one entry: the order of an unordered map is its own
  // C (7) goes in before A (0), so insertion order differs from key order; the checks below expect
  // 7 first in both the map and the text.
  e.byMode[Mode::C] = Reward{"Power", 1};
  e.byMode[Mode::A] = Reward{"Money", 3};
  e.position = {1.5f, -2.25f};
  e.tint = {0.2f, 0.4f, 0.6f, 0.8f};

  std::string text = eng::ToJson(e);
  Everything back;
  std::string error;
  ASSERT_TRUE(eng::FromJson(text, back, &error)) << error;
  // Comparing the texts also covers members without a check of their own, such as the rewards. The
  // direct comparisons then catch a value that was already wrong when first written.
  EXPECT_EQ(eng::ToJson(back), text);
  EXPECT_EQ(back.i64, e.i64);
  EXPECT_EQ(back.u64, e.u64);
  EXPECT_EQ(back.f, e.f);
  EXPECT_EQ(back.d, e.d);
  EXPECT_EQ(back.grid, e.grid);
  EXPECT_EQ(back.flags, e.flags);
  EXPECT_EQ(back.byInt, e.byInt);
  EXPECT_EQ(back.lists, e.lists);
  EXPECT_EQ(back.position, e.position);
  EXPECT_EQ(back.tint, e.tint);
  ASSERT_EQ(back.byMode.size(), 2u);
  EXPECT_EQ(back.byMode.begin()->first, Mode::C);
  EXPECT_EQ(back.byMode.at(Mode::A).amount, 3);
  EXPECT_NE(text.find(R"("position":{"x":1.5,"y":-2.25})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("byMode":{"_keys":[7,0],)"), std::string::npos) << text;
}

TEST(RecordTest, FloatsAndDoublesSurviveTheTextExactly) {
  Numbers n;
  // Covers the largest and smallest magnitudes a float can hold. The literal 16777217 is 2^24 + 1,
  // which a float cannot represent, so the stored value is already 16777216.
  n.f = {0.1f, 1e-7f, 3.4028235e38f, -0.0f, std::numeric_limits<float>::denorm_min(), 16777217.0f, 123.456f};
  n.d = {0.1, 1.0 / 3.0, 5e-324, 1.7976931348623157e308, -2.5};
  Numbers back;
  ASSERT_TRUE(eng::FromJson(eng::ToJson(n), back));
  EXPECT_EQ(back.f, n.f);
  EXPECT_EQ(back.d, n.d);
  // Negative zero compares equal to zero, so the list comparison above cannot notice a lost sign.
  EXPECT_TRUE(std::signbit(back.f[3]));
}

TEST(RecordTest, NumbersIgnoreTheCLocale) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
  // Copied into a string, because later setlocale calls may overwrite the buffer that the returned
  // pointer refers to.
  std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  for (const char* name : names)
    if (std::setlocale(LC_ALL, name)) {
      chosen = name;
      break;
    }
  if (!chosen) GTEST_SKIP() << "no locale with a decimal comma is installed";
  // Changes the C++ global locale as well, since newly created streams take their number format
  // from it.
  std::locale previous_global = std::locale::global(std::locale(chosen));

  Profile p;
  p.speed = 2.75f;
  std::string text = eng::ToJson(p);
  Profile back;
  back.speed = 0;
  // 1.25e1 is 12.5. A parser that expected a decimal comma would stop after the 1.
  bool ok = eng::FromJson(R"({"speed":1.25e1})", back);
  Profile again;
  bool ok2 = eng::FromJson(text, again);

  // Both locales are restored before any expectation runs, which is why the results are kept in ok
  // and ok2. The C locale comes last, because setting a named C++ global locale also sets the C
  // one.
  std::locale::global(previous_global);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_NE(text.find(R"("speed":2.75)"), std::string::npos) << text;
  EXPECT_TRUE(ok && ok2);
  EXPECT_EQ(back.speed, 12.5f);
  EXPECT_EQ(again.speed, 2.75f);
}

// The stored form of dictionaries: two parallel arrays.
TEST(RecordTest, DictionariesFollowTheStoredFormRules) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, int>> expected;
  };
  // A repeated key keeps its first place and takes the later value, so a, b, a with 1, 2, 3 gives
  // a = 3, then b = 2. A key without a value gets 0, and a value without a key is dropped.
  const Case cases[] = {
      {R"({"m":{"_keys":["a","b","a"],"_values":[1,2,3]}})", {{"a", 3}, {"b", 2}}},  // last value wins
      {R"({"m":{"_keys":["a","b","c"],"_values":[1,2]}})", {{"a", 1}, {"b", 2}, {"c", 0}}},
      {R"({"m":{"_keys":["a","b"],"_values":[1,2,3]}})", {{"a", 1}, {"b", 2}}},
      {R"({"m":{"_keys":[],"_values":[]}})", {}},
      {R"({"m":{"_keys":["a"]}})", {{"kept", 1}}},  // one array only: left as it was
      {R"({"m":{}})", {{"kept", 1}}},
  };
  for (const auto& c : cases) {
    Dict d;
    std::string error;
    ASSERT_TRUE(eng::FromJson(c.text, d, &error)) << c.text << ": " << error;
    std::vector<std::pair<std::string, int>> got(d.m.begin(), d.m.end());
    EXPECT_EQ(got, c.expected) << c.text;
  }
  Dict empty;
  empty.m.clear();
  // An empty map still writes both arrays. With an empty object instead, a reader would leave the
  // old entries in place, as the last case above shows.
  EXPECT_EQ(eng::ToJson(empty), R"({"m":{"_keys":[],"_values":[]}})");
}

TEST(RecordTest, BadInputFailsWithAClearMessageAndKeepsTheRest) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A message starts with the path to the bad value: names are joined by dots and list positions
  // stand in brackets from zero, so "two" is levels[1].
  const Case cases[] = {
      {R"({"name":"x",)", "malformed JSON"},
      {"", "malformed JSON"},
      {"[1,2]", "expected an object, got array"},
      {R"({"levels":[1,"two",3]})", "levels[1]: expected an integer, got string"},
      {R"({"Saveable":1})", "Saveable: expected a boolean, got number"},
      {R"({"mode":1.5})", "mode: expected an integer, got 1.5"},
      {R"({"name":5})", "name: expected a string, got number"},
      {R"({"chest":{"amount":"many"}})", "chest.amount: expected an integer, got string"},
      {R"({"Currency":{"_keys":["a"],"_values":["b"]}})", "Currency._values[0]: expected an integer"},
      {R"({"Currency":{"_keys":"a","_values":[]}})", "Currency._keys: expected an array"},
      {R"({"Save_Time_Binary":1e30})", "Save_Time_Binary: expected an integer"},
  };
  for (const auto& c : cases) {
    Profile p;
    p.levels = {4};
    p.Currency["Money"] = 1;
    std::string error;
    EXPECT_FALSE(eng::FromJson(c.text, p, &error)) << c.text;
    // Looks for a part of the message only, so some of the expected texts leave out its end.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(p.levels, std::vector<int>{4}) << c.text;  // a failed list keeps its old contents
    EXPECT_EQ(p.Currency.at("Money"), 1) << c.text;
  }

  // Other members of a text with one bad member are still read.
  Profile p;
  // The bad list stands between two good members, so reading must go on after the failure. The
  // value 2 has no name in Mode and is accepted, since enums are read as plain integers.
  EXPECT_FALSE(eng::FromJson(R"({"name":"Ana","levels":[true],"mode":2})", p));
  EXPECT_EQ(p.name, "Ana");
  EXPECT_EQ(p.mode, Mode(2));
}

TEST(RecordTest, IntegersOutOfRangeAreRefused) {
  Small s;
  std::string error;
  // Both members are out of range, 256 above 255 and -40000 below -32768, and the one error string
  // must report both.
  EXPECT_FALSE(eng::FromJson(R"({"u":256,"s":-40000})", s, &error));
  EXPECT_NE(error.find("u: integer 256 out of range"), std::string::npos) << error;
  EXPECT_NE(error.find("s: integer -40000 out of range"), std::string::npos) << error;
  EXPECT_EQ(s.u, 1);
  EXPECT_FALSE(eng::FromJson(R"({"u":-1})", s));
  // A whole number written with a fraction part is still a whole number.
  EXPECT_TRUE(eng::FromJson(R"({"whole":5.0})", s));
  EXPECT_EQ(s.whole, 5);
}

TEST(RecordTest, IllFormedUtf8TextIsWrittenWithoutFailing) {
  Reward r;
  // The byte FF cannot occur in UTF-8. It is written as the replacement character U+FFFD, whose
  // three bytes are EF BF BD, and the text around it stays.
  r.key = "bad\xFFtext";
  std::string text;
  ASSERT_NO_THROW(text = eng::ToJson(r));
  EXPECT_EQ(text, "{\"key\":\"bad\xEF\xBF\xBDtext\",\"amount\":10}");
}

TEST(RecordTest, NonFiniteNumbersAreWrittenAsNullAndReadAsNaN) {
  NonFinite f;
  f.d = std::numeric_limits<double>::infinity();
  EXPECT_EQ(eng::ToJson(f), R"({"d":null})");
  // JSON has no infinity, so null stands in and the original value is lost: the same object that
  // held infinity holds NaN after the read.
  ASSERT_TRUE(eng::FromJson(eng::ToJson(f), f));
  EXPECT_TRUE(std::isnan(f.d));
}

TEST(RecordTest, ParsedJsonCanBeReadAndWrittenDirectly) {
  nlohmann::json parsed = nlohmann::json::parse(R"({"key":"Bees","amount":3})");
  Reward r;
  ASSERT_TRUE(eng::FromJsonValue(parsed, r));
  EXPECT_EQ(r.key, "Bees");
  nlohmann::ordered_json value = eng::ToJsonValue(r);
  // The ordered JSON type keeps the visiting order. The plain type sorts its keys and would begin
  // with "amount".
  EXPECT_EQ(value.begin().key(), "key");
  EXPECT_EQ(value["amount"], 3);
  std::vector<Reward> list;
  // The outermost value may also be a list, in which each element starts from the defaults of
  // Reward.
  ASSERT_TRUE(eng::FromJson(R"([{"amount":1},{"amount":2}])", list));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(eng::ToJson(list), R"([{"key":"Money","amount":1},{"key":"Money","amount":2}])");
}

TEST(RecordTest, OrderedMapKeepsInsertionOrderAcrossErase) {
  eng::OrderedMap<std::string, int> m;
  m["c"] = 1;
  m["a"] = 2;
  m["b"] = 3;
  // The key exists, so nothing is inserted and its value stays 2.
  EXPECT_FALSE(m.try_emplace("a", 9).second);
  EXPECT_EQ(m.erase("a"), 1u);
  EXPECT_EQ(m.erase("a"), 0u);
  // Once erased, the key counts as new and goes to the end instead of back to its old place.
  m["a"] = 4;
  std::vector<std::pair<std::string, int>> got(m.begin(), m.end());
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"c", 1}, {"b", 3}, {"a", 4}}));
  // Erasing "a" moved "b" from third to second place, and lookup by key must still find it.
  EXPECT_EQ(m.at("b"), 3);
  EXPECT_TRUE(m.contains("c"));
  EXPECT_THROW(m.at("zz"), std::out_of_range);
}

}  // namespace
