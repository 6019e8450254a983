/*
 * Tests the date and time types: calendar fields, arithmetic, spans, the packed 64-bit form, time
 * zones, formatting and parsing. A DateTime holds ticks of 100 ns counted from 0001-01-01 together
 * with a kind, and comparison ignores the kind. Whatever depends on the current time or zone goes
 * through a replaceable global clock, so most tests install a fake one with a fixed moment and
 * offset. The fixture resets that global state before and after each test.
 */
#include "engine/core/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/reset.h"

namespace {

using eng::DateTime;
using eng::DateTimeKind;
using eng::TimeSpan;

// The sign bit of the packed form, set for local times; it makes the packed number negative.
constexpr int64_t kBit63 = static_cast<int64_t>(0x8000'0000'0000'0000ULL);
// Bit 62, which marks UTC in the packed form. Valid tick counts are smaller than this, so flag and
// ticks do not overlap.
constexpr int64_t kTwoTo62 = 0x4000'0000'0000'0000;

class DateTimeTest : public ::testing::Test {
 protected:
  // Puts the system clock back, so a fake left by one test cannot reach the next.
  void SetUp() override { eng::ResetAll(); }
  void TearDown() override { eng::ResetAll(); }
};

TEST_F(DateTimeTest, ComponentsOfKnownDates) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    int64_t ticks;
    eng::DayOfWeek dow;
    int dayOfYear;
  };
  // The rows include both sides of the century rule: 1 March 1900 is day 60 (31 + 28 + 1), and 29
  // February 2000 is day 60 as well (31 + 29).
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 0, eng::DayOfWeek::Monday, 1},
      {1970, 1, 1, 0, 0, 0, 0, 621'355'968'000'000'000, eng::DayOfWeek::Thursday, 1},
      {2000, 2, 29, 13, 45, 30, 250, 630'874'287'302'500'000, eng::DayOfWeek::Tuesday, 60},
      {2024, 12, 31, 23, 59, 59, 999, 638'712'863'999'990'000, eng::DayOfWeek::Tuesday, 366},
      {1900, 3, 1, 0, 0, 0, 0, 599'317'056'000'000'000, eng::DayOfWeek::Thursday, 60},
  };
  for (const auto& c : cases) {
    DateTime d(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    SCOPED_TRACE(d.ToString("o"));
    EXPECT_EQ(d.Ticks(), c.ticks);
    // Rebuilt from the expected ticks and not from d, so reading the fields is tested apart from
    // composing them.
    DateTime back(c.ticks);
    EXPECT_EQ(back.Year(), c.y);
    EXPECT_EQ(back.Month(), c.mo);
    EXPECT_EQ(back.Day(), c.d);
    EXPECT_EQ(back.Hour(), c.h);
    EXPECT_EQ(back.Minute(), c.mi);
    EXPECT_EQ(back.Second(), c.s);
    EXPECT_EQ(back.Millisecond(), c.ms);
    EXPECT_EQ(back.DayOfWeek(), c.dow);
    EXPECT_EQ(back.DayOfYear(), c.dayOfYear);
    EXPECT_EQ(back.Date(), DateTime(c.y, c.mo, c.d));
  }
  EXPECT_EQ(DateTime::MaxValue().ToString("yyyy-MM-dd HH:mm:ss.fffffff"), "9999-12-31 23:59:59.9999999");
  EXPECT_EQ(DateTime::MaxValue().DayOfWeek(), eng::DayOfWeek::Friday);
}

TEST_F(DateTimeTest, InvalidDatesAreRefused) {
  // 1900 is divisible by 100 but not by 400 and so has no 29 February; 2000 is divisible by 400
  // and has one.
  EXPECT_FALSE(DateTime::TryCreate(1900, 2, 29));
  EXPECT_FALSE(DateTime::TryCreate(2023, 4, 31));
  EXPECT_FALSE(DateTime::TryCreate(0, 1, 1));
  EXPECT_FALSE(DateTime::TryCreate(2024, 1, 1, 24, 0, 0));
  EXPECT_TRUE(DateTime::TryCreate(2000, 2, 29));
  // The constructor throws where TryCreate returns an empty result, and arithmetic that leaves the
  // range throws too.
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), std::out_of_range);
}

TEST_F(DateTimeTest, ArithmeticAndSpans) {
  DateTime start(2024, 1, 31, 22, 30, 0, DateTimeKind::Utc);
  EXPECT_EQ(start.AddMonths(1), DateTime(2024, 2, 29, 22, 30, 0));  // clamped to the month's length
  // Thirteen months back crosses two year boundaries and lands in December, which has a 31st, so
  // the day is kept.
  EXPECT_EQ(start.AddMonths(-13), DateTime(2022, 12, 31, 22, 30, 0));
  EXPECT_EQ(start.AddYears(1).AddMonths(1), DateTime(2025, 2, 28, 22, 30, 0));
  // 22:30 plus two hours is 00:30 on 1 February.
  EXPECT_EQ(start.AddHours(2).Day(), 1);
  EXPECT_EQ(start.AddDays(1.5).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(start.AddSeconds(0.0004), start);  // rounded to whole milliseconds
  // Half a millisecond rounds up to one, while the 0.4 ms above rounds down to none.
  EXPECT_EQ(start.AddSeconds(0.0005) - start, TimeSpan::FromMilliseconds(1));

  TimeSpan span = DateTime(2024, 3, 2, 1, 2, 3) - DateTime(2024, 2, 28, 0, 0, 0);
  EXPECT_EQ(span.Days(), 3);  // 2024 is a leap year
  EXPECT_EQ(span.Hours(), 1);
  EXPECT_EQ(span.Minutes(), 2);
  EXPECT_EQ(span.Seconds(), 3);
  EXPECT_DOUBLE_EQ(span.TotalHours(), 3 * 24 + 1 + 2 / 60.0 + 3 / 3600.0);
  EXPECT_EQ(span.ToString(), "3.01:02:03");

  // Each part of a negative span carries the sign, while the text has a single leading minus:
  // -90.5 minutes is -1 h, -30 min, -30 s and prints as -01:30:30.
  TimeSpan negative = -TimeSpan::FromMinutes(90.5);
  EXPECT_EQ(negative.Hours(), -1);
  EXPECT_EQ(negative.Minutes(), -30);
  EXPECT_EQ(negative.Seconds(), -30);
  EXPECT_EQ(negative.ToString(), "-01:30:30");
  EXPECT_EQ(negative.Duration(), TimeSpan::FromSeconds(5430));
  // A value far beyond the range saturates instead of overflowing.
  EXPECT_EQ(TimeSpan::FromSeconds(1e300), TimeSpan::MaxValue());
  // The fraction is printed with seven digits, one per tick place, so 5 ms is .0050000; the
  // whole-second spans above print none.
  EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).ToString(), "1.02:03:04.0050000");
  EXPECT_LT(DateTime(2024, 1, 1), DateTime(2024, 1, 2));
  // Comparison looks at ticks only.
  EXPECT_EQ(DateTime(2024, 1, 1, DateTimeKind::Utc), DateTime(2024, 1, 1, DateTimeKind::Local));
}

TEST_F(DateTimeTest, PackedFormOfUnspecifiedAndUtcKeepsTicksAndKind) {
  EXPECT_EQ(DateTime::MinValue().ToBinary(), 0);
  EXPECT_EQ(DateTime::FromBinary(0), DateTime::MinValue());
  DateTime utc(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc);
  // UTC is packed as the ticks plus bit 62; an unspecified kind is packed as the bare ticks.
  EXPECT_EQ(utc.ToBinary(), kTwoTo62 + 638'396'640'000'000'000);
  DateTime plain(2024, 1, 1);
  EXPECT_EQ(plain.ToBinary(), 638'396'640'000'000'000);
  for (DateTime d : {utc, plain, DateTime::MaxValue()}) {
    DateTime back = DateTime::FromBinary(d.ToBinary());
    EXPECT_EQ(back.Ticks(), d.Ticks());
    EXPECT_EQ(back.Kind(), d.Kind());
  }
}

TEST_F(DateTimeTest, PackedLocalStoresUtcTicksAsANegativeNumberAndReadsBackInAnotherZone) {
  // At +2 hours, 12:00 local is 10:00 UTC, and the UTC value is what gets stored.
  auto clock = eng::Clock::UseFake(DateTime(2024, 6, 1, 10, 0, 0, DateTimeKind::Utc), TimeSpan(2, 0, 0));
  DateTime local(2024, 6, 1, 12, 0, 0, DateTimeKind::Local);
  int64_t packed = local.ToBinary();
  EXPECT_LT(packed, 0);
  EXPECT_EQ(packed, kBit63 | DateTime(2024, 6, 1, 10, 0, 0).Ticks());

  // Same zone: the same local time.
  DateTime same = DateTime::FromBinary(packed);
  EXPECT_EQ(same, local);
  EXPECT_EQ(same.Kind(), DateTimeKind::Local);

  // Another zone: the same moment, told in that zone's time.
  clock->SetOffset(-TimeSpan(5, 0, 0));
  DateTime moved = DateTime::FromBinary(packed);
  // 10:00 UTC at -5 hours is 05:00. The clock time differs from the one packed, but the moment is
  // the same.
  EXPECT_EQ(moved, DateTime(2024, 6, 1, 5, 0, 0));
  EXPECT_EQ(moved.ToUniversalTime(), DateTime(2024, 6, 1, 10, 0, 0));
}

TEST_F(DateTimeTest, PackedLocalNearTheStartOfTheRangeWrapsAndComesBack) {
  eng::Clock::UseFake(DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc), TimeSpan(3, 0, 0));
  // Local tick 0 at +3 hours lies before the first representable UTC instant, so its UTC ticks are
  // negative and cannot be stored as they are.
  DateTime earliest(0, DateTimeKind::Local);
  int64_t packed = earliest.ToBinary();
  // UTC ticks of -3 h, stored 2^62 higher, bit 63 set.
  EXPECT_EQ(packed, kBit63 | (kTwoTo62 - 3 * TimeSpan::TicksPerHour));
  // The raised value is larger than MaxTicks, which sets it apart from ordinary ticks; taking 2^62
  // off and adding the 3 hours gives 0 again.
  EXPECT_EQ(DateTime::FromBinary(packed).Ticks(), 0);
}

TEST_F(DateTimeTest, PackedLocalUsesTheOffsetInForceAtThatInstant) {
  // A zone at +1 in winter and +2 from 2024-03-31 01:00 UTC.
  const int64_t change = DateTime(2024, 3, 31, 1, 0, 0).Ticks();
  auto clock = eng::Clock::UseFake(DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc));
  // The offset depends on the UTC instant, so turning a local time into UTC has to find the offset
  // that fits the result.
  clock->SetOffsetFunction([change](int64_t utc) { return TimeSpan(utc < change ? 1 : 2, 0, 0); });

  DateTime winter(2024, 1, 15, 12, 0, 0, DateTimeKind::Local);
  DateTime summer(2024, 7, 15, 12, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(winter.ToBinary() & ~kBit63, DateTime(2024, 1, 15, 11, 0, 0).Ticks());
  // The fake clock stands in January at +1. Using the present offset would give 11:00 here; the
  // offset in July gives 10:00.
  EXPECT_EQ(summer.ToBinary() & ~kBit63, DateTime(2024, 7, 15, 10, 0, 0).Ticks());
  EXPECT_EQ(DateTime::FromBinary(winter.ToBinary()), winter);
  EXPECT_EQ(DateTime::FromBinary(summer.ToBinary()), summer);
  // 01:30 UTC is half an hour after the change, so +2 applies and the local time is 03:30.
  EXPECT_EQ(DateTime(2024, 3, 31, 1, 30, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2024, 3, 31, 3, 30, 0));

  // Back to +1 at 2024-10-27 01:00 UTC: local 02:30 happens twice; it is taken as the first one.
  const int64_t back = DateTime(2024, 10, 27, 1, 0, 0).Ticks();
  clock->SetOffsetFunction([change, back](int64_t utc) { return TimeSpan(utc >= change && utc < back ? 2 : 1, 0, 0); });
  // Local 02:30 is 00:30 UTC at +2 and again 01:30 UTC at +1; the earlier instant is the expected
  // one.
  EXPECT_EQ(DateTime(2024, 10, 27, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(), DateTime(2024, 10, 27, 0, 30, 0));
}

TEST_F(DateTimeTest, DamagedPackedValuesDoNotThrow) {
  // One tick past the last valid value: TryFromBinary returns nothing, and FromBinary falls back
  // to MinValue.
  const int64_t beyond = DateTime::MaxTicks + 1;
  EXPECT_FALSE(DateTime::TryFromBinary(beyond));
  EXPECT_EQ(DateTime::FromBinary(beyond), DateTime::MinValue());
  EXPECT_FALSE(DateTime::TryFromBinary(kTwoTo62 | beyond));
  // All bits set. The test asks just that nothing is thrown and leaves the result open.
  EXPECT_NO_THROW(DateTime::FromBinary(-1));
}

TEST_F(DateTimeTest, NowAndConversionsGoThroughTheCurrentClock) {
  // 23:30 UTC at +1 is already 00:30 on the next day, so UtcNow and Today must disagree about the
  // date.
  auto clock = eng::Clock::UseFake(DateTime(2024, 5, 10, 23, 30, 0, DateTimeKind::Utc), TimeSpan(1, 0, 0));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 5, 10, 23, 30, 0));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::Now(), DateTime(2024, 5, 11, 0, 30, 0));
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::Today(), DateTime(2024, 5, 11));
  // 45 minutes on, UTC passes midnight too: 23:30 becomes 00:15 on the 11th.
  clock->Advance(TimeSpan::FromMinutes(45));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 5, 11, 0, 15, 0));
  // Unspecified counts as local for ToUniversalTime and as UTC for ToLocalTime.
  EXPECT_EQ(DateTime(2024, 5, 11, 1, 0, 0).ToUniversalTime(), DateTime(2024, 5, 11, 0, 0, 0));
  EXPECT_EQ(DateTime(2024, 5, 11, 1, 0, 0).ToLocalTime(), DateTime(2024, 5, 11, 2, 0, 0));
  EXPECT_EQ(DateTime::MaxValue().ToLocalTime(), DateTime::MaxValue());  // clamped

  eng::ResetAll();
  // The reset must bring back the real clock, which the cast recognises by its type.
  EXPECT_NE(dynamic_cast<eng::SystemClock*>(eng::Clock::Get().get()), nullptr);
}

TEST_F(DateTimeTest, SystemClockReadsTheProcessZone) {
  const char* old = std::getenv("TZ");
  // The text is copied because setenv may invalidate the pointer that getenv returned. The
  // optional keeps an unset variable apart from an empty one.
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  eng::SystemClock system;
  // A POSIX zone rule, where hours count westward, so EST5 means UTC-5. Summer time runs from the
  // second Sunday in March to the first Sunday in November.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  TimeSpan winter = system.UtcOffset(DateTime(2024, 1, 15, 12, 0, 0).Ticks());
  TimeSpan summer = system.UtcOffset(DateTime(2024, 7, 15, 12, 0, 0).Ticks());
  setenv("TZ", "UTC0", 1);
  TimeSpan utc = system.UtcOffset(DateTime(2024, 7, 15, 12, 0, 0).Ticks());
  // Tick 0 is in the year 1, long before the Unix epoch, and must still give an offset.
  TimeSpan ancient = system.UtcOffset(0);
  // Restored before the checks, since the variable belongs to the whole process and other tests
  // read it as well.
  if (saved) setenv("TZ", saved->c_str(), 1);
  else unsetenv("TZ");
  EXPECT_EQ(winter, -TimeSpan(5, 0, 0));
  EXPECT_EQ(summer, -TimeSpan(4, 0, 0));
  EXPECT_EQ(utc, TimeSpan());
  EXPECT_EQ(ancient, TimeSpan());
}

TEST_F(DateTimeTest, Formatting) {
  // The +2 hours show up in the "o" and "zzz" results, as d is a local time.
  eng::Clock::UseFake(DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc), TimeSpan(2, 0, 0));
  DateTime d(2024, 3, 7, 9, 5, 3, 40, DateTimeKind::Local);
  struct Case {
    const char* format;
    const char* expected;
  };
  // "r" writes the fields as they are and adds GMT without converting. F drops trailing zeros, so
  // 40 ms gives 04; a single F would show the digit 0, so that digit and the dot before it both
  // vanish.
  const Case cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "2024-03-07 09:05:03"},
      {"dd/MM/yyyy H:mm:ss", "07/03/2024 9:05:03"},
      {"G", "03/07/2024 09:05:03"},
      {"r", "Thu, 07 Mar 2024 09:05:03 GMT"},
      {"o", "2024-03-07T09:05:03.0400000+02:00"},
      {"s", "2024-03-07T09:05:03"},
      {"h:mm tt", "9:05 AM"},
      {"dddd d MMMM yy", "Thursday 7 March 24"},
      {"yyyyMMdd'T'HHmmss.fff", "20240307T090503.040"},
      {"ss.FFF|ss.FFFFFFF|HH:mm:ss.F", "03.04|03.04|09:05:03"},
      {"\\H\\H HH \"quoted: HH\"", "HH 09 quoted: HH"},
      {"zzz", "+02:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(d.ToString(c.format), c.expected) << c.format;
  EXPECT_EQ(d.ToString(), "2024-03-07 09:05:03");
  EXPECT_EQ(DateTime(2024, 3, 7, 15, 0, 0, DateTimeKind::Utc).ToString("o"), "2024-03-07T15:00:00.0000000Z");
  // On the twelve-hour clock midnight is written as 12, not 00.
  EXPECT_EQ(DateTime(2024, 3, 7, 0, 0, 0).ToString("hh tt"), "12 AM");
}

TEST_F(DateTimeTest, HttpDateHeader) {
  auto parsed = DateTime::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, DateTime(1994, 11, 6, 8, 49, 37));
  EXPECT_EQ(parsed->Kind(), DateTimeKind::Utc);
  // Names are matched without regard to case, as the invariant culture does.
  EXPECT_TRUE(DateTime::ParseHttpDate("thu, 29 FEB 2024 23:59:59 GMT"));

  // The format is strict: exact widths, full times, the literal GMT, a real date with its matching
  // weekday, and nothing before or after.
  const char* malformed[] = {
      "",
      "Mon, 06 Nov 1994 08:49:37 GMT",   // the day name disagrees with the date
      "Sun, 6 Nov 1994 08:49:37 GMT",    // two digits required
      "Sun, 06 Nov 1994 08:49:37 UTC",
      "Sun, 06 Nov 1994 08:49:37 GMT ",  // trailing text
      " Sun, 06 Nov 1994 08:49:37 GMT",
      "Sun, 06 Nov 1994 08:49 GMT",
      "Sun, 06 Nov 1994 24:00:00 GMT",
      "Thu, 30 Feb 2024 08:49:37 GMT",
      "Sun, 06 Xyz 1994 08:49:37 GMT",
      "Sunday, 06 Nov 1994 08:49:37 GMT",
      "Sun, 06 Nov 94 08:49:37 GMT",
  };
  for (const char* text : malformed) EXPECT_FALSE(DateTime::ParseHttpDate(text)) << '"' << text << '"';
  // The explicit length of 31 takes in the NUL and the x after the 29 valid characters; a view
  // made from the bare literal would stop at the NUL and be accepted.
  EXPECT_FALSE(DateTime::ParseHttpDate(std::string_view("Sun, 06 Nov 1994 08:49:37 GMT\0x", 31)));
}

TEST_F(DateTimeTest, ParseExactReadsWhatToStringWrites) {
  eng::Clock::UseFake(DateTime(2024, 8, 20, 0, 0, 0, DateTimeKind::Utc));
  DateTime d(2031, 12, 5, 18, 7, 9, 123);
  // Each format keeps the full date, the time and all three millisecond digits, so reading the
  // text back can give the same value. The second needs tt, as 18 is written as 6.
  for (const char* format : {"yyyy-MM-dd HH:mm:ss.fff", "dd/MM/yyyy h:mm:ss.FFF tt", "dddd, MMMM d yyyy HH:mm:ss.fff"}) {
    auto back = DateTime::ParseExact(d.ToString(format), format);
    ASSERT_TRUE(back) << format << ": " << d.ToString(format);
    EXPECT_EQ(*back, d) << format;
  }
  // Without date parts, today's date (of the current clock).
  EXPECT_EQ(DateTime::ParseExact("07:30", "HH:mm"), DateTime(2024, 8, 20, 7, 30, 0));
  // HH demands two digits, while H below also takes one.
  EXPECT_FALSE(DateTime::ParseExact("7:30", "HH:mm"));
  EXPECT_EQ(DateTime::ParseExact("7:30", "H:mm"), DateTime(2024, 8, 20, 7, 30, 0));
}

}  // namespace
