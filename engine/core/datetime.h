#pragma once
// Date-times and time spans, counted in ticks of 100 ns since 0001-01-01 00:00:00 (proleptic Gregorian).
//
// A DateTime carries a kind (Unspecified, Utc, Local). Comparison and subtraction look at the ticks only,
// whatever the kind. Conversions between UTC and local time use the zone offset of the current wall
// clock (engine/core/clock.h), so tests can run under any zone.
//
// Packed 64-bit form (ToBinary/FromBinary), used by every saved date: bits 0..61 hold the ticks, bits
// 62..63 the kind. A local date stores the ticks of the same moment in UTC (2^62 added when that is
// negative) with bit 63 set, so the stored number is negative; reading it back converts to the zone in
// force at that instant, so a save written in one zone reads back as the same moment in another.
//
// Out-of-range arguments (a 30th of February, a date past 9999-12-31) throw std::out_of_range, in the
// constructors and in arithmetic: such a date is a programming error. TryCreate and the parsers never
// throw, so outside data (saved files, remote values, HTTP headers) goes through them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  constexpr TimeSpan(int hours, int minutes, int seconds)
      : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
      : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
               seconds * TicksPerSecond + milliseconds * TicksPerMillisecond) {}

  // Rounded to the nearest millisecond (whole milliseconds read back exactly); values beyond the range
  // saturate at MinValue/MaxValue (NaN gives Zero).
  static TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
  static TimeSpan FromMilliseconds(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromDays(double value);

  static constexpr TimeSpan Zero() { return TimeSpan(0); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
  static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Whole parts; negative spans give negative parts (as -1:30 has Hours -1 and Minutes -30).
  constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
  constexpr int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }

  constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

  constexpr TimeSpan Duration() const { return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_); }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr TimeSpan& operator+=(TimeSpan o) { ticks_ += o.ticks_; return *this; }
  constexpr TimeSpan& operator-=(TimeSpan o) { ticks_ -= o.ticks_; return *this; }
  constexpr auto operator<=>(const TimeSpan&) const = default;

  // "[-][d.]hh:mm:ss[.fffffff]": the invariant constant form that remote values and saved texts use.
  std::string ToString() const;

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  // Throws std::out_of_range when ticks are outside [MinTicks, MaxTicks].
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // Throws std::out_of_range for a component out of range.
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  // The same, without throwing.
  static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }

  // Through the current wall clock (eng::Clock).
  static DateTime UtcNow();
  static DateTime Now();    // local
  static DateTime Today();  // local, time of day zero

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for an invalid month

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
  eng::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;
  DateTime Date() const;  // the same day at 00:00, same kind
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  // Arithmetic keeps the kind; a result outside the range throws std::out_of_range.
  // Fractional arguments are rounded to the nearest millisecond, so repeated additions do not drift.
  DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  DateTime AddMonths(int months) const;  // the day is clamped to the length of the target month
  DateTime AddYears(int years) const;

  DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime operator-(TimeSpan span) const;
  TimeSpan operator-(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }
  DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
  DateTime& operator-=(TimeSpan span) { return *this = *this - span; }

  // Compares ticks only: a UTC and a local value with the same ticks are equal, whatever their kind.
  constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  constexpr auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

  // Same ticks, another kind.
  static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }

  // Utc stays; Local and Unspecified are taken as local time. Results clamp to the range.
  DateTime ToUniversalTime() const;
  // Local stays; Utc and Unspecified are taken as UTC. Results clamp to the range.
  DateTime ToLocalTime() const;

  // The packed 64-bit form described above. TryFromBinary gives nothing for data whose ticks are out
  // of range; FromBinary gives MinValue for such data (a save with a damaged date still loads).
  int64_t ToBinary() const;
  static std::optional<DateTime> TryFromBinary(int64_t data);
  static DateTime FromBinary(int64_t data);

  // Custom format patterns of the invariant culture: yyyy yy y MMMM MMM MM M dddd ddd dd d HH H hh h
  // mm m ss s f..fffffff F..FFFFFFF tt t K z zz zzz, 'quoted' and "quoted" literals, \c escapes,
  // ':' and '/' as themselves. One-letter standard patterns: "d" "D" "g" "G" "s" "u" "o" "r" "R" "f" "F"
  // "t" "T" "M" "Y".
  std::string ToString(std::string_view format) const;
  // "yyyy-MM-dd HH:mm:ss".
  std::string ToString() const;

  // Parses text that matches the pattern exactly (same specifiers as ToString; numbers of a
  // two-letter specifier take exactly two digits; day and month names are matched without regard to
  // case; a day name must agree with the date). Nothing for any mismatch.
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format,
                                            DateTimeKind kind = DateTimeKind::Unspecified);
  // The HTTP date header, "ddd, dd MMM yyyy HH:mm:ss 'GMT'" (e.g. "Sun, 06 Nov 1994 08:49:37 GMT"), as
  // a UTC date-time.
  static std::optional<DateTime> ParseHttpDate(std::string_view text);

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace eng
