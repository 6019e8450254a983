#include "engine/core/datetime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/core/clock.h"

namespace eng {
namespace {

constexpr int64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFF;  // bits 0..61
constexpr int64_t kTicksCeiling = 0x4000'0000'0000'0000;  // 2^62
constexpr uint64_t kLocalMask = 0x8000'0000'0000'0000;  // bit 63
constexpr int kKindShift = 62;

constexpr std::array<const char*, 7> kDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days from 1970-01-01 to y-m-d, proleptic Gregorian (H. Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int year;
  int month;
  int day;
};

constexpr Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr int64_t kDaysTo0001 = DaysFromCivil(1, 1, 1);  // negative: 0001-01-01 lies before 1970

Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / TimeSpan::TicksPerDay + kDaysTo0001); }

int64_t DateToTicks(int year, int month, int day) {
  return (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDaysTo0001) *
         TimeSpan::TicksPerDay;
}

bool ValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DateTime::DaysInMonth(year, month);
}

bool ValidTime(int hour, int minute, int second, int millisecond) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         millisecond >= 0 && millisecond < 1000;
}

int64_t ClampTicks(int64_t ticks) {
  if (ticks < DateTime::MinTicks) return DateTime::MinTicks;
  if (ticks > DateTime::MaxTicks) return DateTime::MaxTicks;
  return ticks;
}

[[noreturn]] void OutOfRange(const char* what) { throw std::out_of_range(std::string("DateTime: ") + what); }

// Rounds value * scale to whole milliseconds: dates and spans made from fractions keep whole
// milliseconds, so saved values compare and read back exactly.
bool ScaledMillis(double value, double scale, int64_t& millis) {
  if (std::isnan(value)) return false;
  double m = value * scale + (value >= 0 ? 0.5 : -0.5);
  constexpr double kLimit = static_cast<double>(INT64_MAX / TimeSpan::TicksPerMillisecond);
  if (m >= kLimit || m <= -kLimit) return false;
  millis = static_cast<int64_t>(m);
  return true;
}

TimeSpan SpanFrom(double value, double scale) {
  int64_t millis = 0;
  if (std::isnan(value)) return TimeSpan();
  if (!ScaledMillis(value, scale, millis)) return value > 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
  return TimeSpan(millis * TimeSpan::TicksPerMillisecond);
}

void AppendNumber(std::string& out, int64_t value, int min_digits) {
  bool negative = value < 0;
  uint64_t v = negative ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
  char buffer[24];
  int n = 0;
  do {
    buffer[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n < min_digits) buffer[n++] = '0';
  if (negative) out.push_back('-');
  while (n) out.push_back(buffer[--n]);
}

void AppendOffset(std::string& out, TimeSpan offset, int count) {
  int64_t ticks = offset.Ticks();
  out.push_back(ticks < 0 ? '-' : '+');
  if (ticks < 0) ticks = -ticks;
  int64_t hours = ticks / TimeSpan::TicksPerHour;
  int64_t minutes = ticks / TimeSpan::TicksPerMinute % 60;
  AppendNumber(out, hours, count >= 2 ? 2 : 1);
  if (count >= 3) {
    out.push_back(':');
    AppendNumber(out, minutes, 2);
  }
}

int RepeatCount(std::string_view format, size_t pos) {
  size_t end = pos;
  while (end < format.size() && format[end] == format[pos]) ++end;
  return static_cast<int>(end - pos);
}

// Reads a quoted literal starting at the quote; returns its text and advances pos past it.
std::string QuotedLiteral(std::string_view format, size_t& pos) {
  char quote = format[pos++];
  std::string text;
  while (pos < format.size() && format[pos] != quote) {
    if (format[pos] == '\\' && pos + 1 < format.size()) ++pos;
    text.push_back(format[pos++]);
  }
  if (pos < format.size()) ++pos;  // closing quote
  return text;
}

std::string_view ExpandStandard(std::string_view format) {
  if (format.size() != 1) return format;
  switch (format[0]) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M': return "MMMM dd";
    case 'o':
    case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'y':
    case 'Y': return "yyyy MMMM";
    default: return format;
  }
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (LowerAscii(text[pos + i]) != LowerAscii(word[i])) return false;
  return true;
}

}  // namespace

// ---- TimeSpan ----

TimeSpan TimeSpan::FromMilliseconds(double value) { return SpanFrom(value, 1); }
TimeSpan TimeSpan::FromSeconds(double value) { return SpanFrom(value, 1000); }
TimeSpan TimeSpan::FromMinutes(double value) { return SpanFrom(value, 60'000); }
TimeSpan TimeSpan::FromHours(double value) { return SpanFrom(value, 3'600'000); }
TimeSpan TimeSpan::FromDays(double value) { return SpanFrom(value, 86'400'000); }

std::string TimeSpan::ToString() const {
  std::string out;
  uint64_t t = ticks_ < 0 ? static_cast<uint64_t>(-(ticks_ + 1)) + 1 : static_cast<uint64_t>(ticks_);
  if (ticks_ < 0) out.push_back('-');
  uint64_t days = t / TicksPerDay;
  if (days) {
    AppendNumber(out, static_cast<int64_t>(days), 1);
    out.push_back('.');
  }
  AppendNumber(out, static_cast<int64_t>(t / TicksPerHour % 24), 2);
  out.push_back(':');
  AppendNumber(out, static_cast<int64_t>(t / TicksPerMinute % 60), 2);
  out.push_back(':');
  AppendNumber(out, static_cast<int64_t>(t / TicksPerSecond % 60), 2);
  if (uint64_t fraction = t % TicksPerSecond) {
    out.push_back('.');
    AppendNumber(out, static_cast<int64_t>(fraction), 7);
  }
  return out;
}

// ---- DateTime: construction and components ----

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  if (ticks < MinTicks || ticks > MaxTicks) OutOfRange("ticks out of range");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind) {
  auto made = TryCreate(year, month, day, hour, minute, second, millisecond, kind);
  if (!made) OutOfRange("component out of range");
  *this = *made;
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
  if (!ValidDate(year, month, day) || !ValidTime(hour, minute, second, millisecond)) return std::nullopt;
  DateTime d;
  d.ticks_ = DateToTicks(year, month, day) + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
             second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
  d.kind_ = kind;
  return d;
}

DateTime DateTime::UtcNow() { return DateTime(ClampTicks(Clock::Get()->UtcNowTicks()), DateTimeKind::Utc); }
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().Date(); }

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::Year() const { return CivilOf(ticks_).year; }
int DateTime::Month() const { return CivilOf(ticks_).month; }
int DateTime::Day() const { return CivilOf(ticks_).day; }

DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<eng::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  Civil c = CivilOf(ticks_);
  return static_cast<int>((ticks_ - DateToTicks(c.year, 1, 1)) / TimeSpan::TicksPerDay) + 1;
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

// ---- arithmetic ----

DateTime DateTime::AddTicks(int64_t ticks) const {
  if ((ticks > 0 && ticks > MaxTicks - ticks_) || (ticks < 0 && ticks < MinTicks - ticks_))
    OutOfRange("result out of range");
  return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::operator-(TimeSpan span) const {
  if (span.Ticks() == INT64_MIN) OutOfRange("result out of range");
  return AddTicks(-span.Ticks());
}

namespace {
DateTime AddScaled(const DateTime& d, double value, double scale) {
  int64_t millis = 0;
  if (!ScaledMillis(value, scale, millis)) OutOfRange("value out of range");
  constexpr int64_t kMaxMillis = DateTime::MaxTicks / TimeSpan::TicksPerMillisecond + 1;
  if (millis >= kMaxMillis || millis <= -kMaxMillis) OutOfRange("value out of range");
  return d.AddTicks(millis * TimeSpan::TicksPerMillisecond);
}
}  // namespace

DateTime DateTime::AddMilliseconds(double value) const { return AddScaled(*this, value, 1); }
DateTime DateTime::AddSeconds(double value) const { return AddScaled(*this, value, 1000); }
DateTime DateTime::AddMinutes(double value) const { return AddScaled(*this, value, 60'000); }
DateTime DateTime::AddHours(double value) const { return AddScaled(*this, value, 3'600'000); }
DateTime DateTime::AddDays(double value) const { return AddScaled(*this, value, 86'400'000); }

DateTime DateTime::AddMonths(int months) const {
  if (months < -120'000 || months > 120'000) OutOfRange("months out of range");
  Civil c = CivilOf(ticks_);
  int64_t index = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
  int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  int month = static_cast<int>(index - year * 12) + 1;
  if (year < 1 || year > 9999) OutOfRange("result out of range");
  int day = std::min(c.day, DaysInMonth(static_cast<int>(year), month));
  return DateTime(DateToTicks(static_cast<int>(year), month, day) + ticks_ % TimeSpan::TicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
  if (years < -10'000 || years > 10'000) OutOfRange("years out of range");
  return AddMonths(years * 12);
}

// ---- zones ----

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  int64_t offset = Clock::LocalOffset(ticks_).Ticks();
  return DateTime(ClampTicks(ticks_ - offset), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  int64_t offset = Clock::Get()->UtcOffset(ticks_).Ticks();
  return DateTime(ClampTicks(ticks_ + offset), DateTimeKind::Local);
}

int64_t DateTime::ToBinary() const {
  if (kind_ != DateTimeKind::Local) return ticks_ | (static_cast<int64_t>(kind_) << kKindShift);
  // The ticks of the same moment in UTC; values just below zero wrap to the top of the 62-bit range.
  int64_t stored = ticks_ - Clock::LocalOffset(ticks_).Ticks();
  if (stored < 0) stored += kTicksCeiling;
  return static_cast<int64_t>(static_cast<uint64_t>(stored) | kLocalMask);
}

std::optional<DateTime> DateTime::TryFromBinary(int64_t data) {
  int64_t ticks = data & kTicksMask;
  if ((static_cast<uint64_t>(data) & kLocalMask) == 0) {
    if (ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks, static_cast<DateTimeKind>((static_cast<uint64_t>(data) >> kKindShift) & 3));
  }
  // Local: UTC ticks; those stored at the top of the range stand for moments just before 0001-01-01.
  if (ticks > kTicksCeiling - TimeSpan::TicksPerDay) ticks -= kTicksCeiling;
  auto clock = Clock::Get();
  int64_t offset = clock->UtcOffset(ClampTicks(ticks)).Ticks();
  ticks += offset;
  if (ticks < 0) ticks += TimeSpan::TicksPerDay;
  if (ticks < MinTicks || ticks > MaxTicks) return std::nullopt;
  return DateTime(ticks, DateTimeKind::Local);
}

DateTime DateTime::FromBinary(int64_t data) { return TryFromBinary(data).value_or(DateTime()); }

// ---- formatting ----

std::string DateTime::ToString() const { return ToString("yyyy-MM-dd HH:mm:ss"); }

std::string DateTime::ToString(std::string_view format) const {
  format = ExpandStandard(format);
  Civil c = CivilOf(ticks_);
  std::string out;
  size_t pos = 0;
  while (pos < format.size()) {
    char ch = format[pos];
    int count = RepeatCount(format, pos);
    switch (ch) {
      case 'y':
        if (count <= 2) AppendNumber(out, c.year % 100, count);
        else AppendNumber(out, c.year, count);
        break;
      case 'M':
        if (count <= 2) AppendNumber(out, c.month, count);
        else out += (count == 3 ? kMonthAbbreviations : kMonthNames)[c.month - 1];
        break;
      case 'd':
        if (count <= 2) AppendNumber(out, c.day, count);
        else out += (count == 3 ? kDayAbbreviations : kDayNames)[static_cast<int>(DayOfWeek())];
        break;
      case 'H': AppendNumber(out, Hour(), std::min(count, 2)); break;
      case 'h': {
        int h = Hour() % 12;
        AppendNumber(out, h == 0 ? 12 : h, std::min(count, 2));
        break;
      }
      case 'm': AppendNumber(out, Minute(), std::min(count, 2)); break;
      case 's': AppendNumber(out, Second(), std::min(count, 2)); break;
      case 't': {
        const char* designator = Hour() < 12 ? "AM" : "PM";
        out += count == 1 ? std::string(1, designator[0]) : std::string(designator);
        break;
      }
      case 'f':
      case 'F': {
        int digits = std::min(count, 7);
        int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
        for (int i = digits; i < 7; ++i) fraction /= 10;
        std::string text;
        AppendNumber(text, fraction, digits);
        if (ch == 'F') {
          while (!text.empty() && text.back() == '0') text.pop_back();
          if (text.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += text;
        break;
      }
      case 'K':
        if (kind_ == DateTimeKind::Utc) out.push_back('Z');
        else if (kind_ == DateTimeKind::Local) AppendOffset(out, Clock::LocalOffset(ticks_), 3);
        count = 1;
        break;
      case 'z':
        AppendOffset(out, kind_ == DateTimeKind::Utc ? TimeSpan() : Clock::LocalOffset(ticks_), count);
        break;
      case '\'':
      case '"':
        out += QuotedLiteral(format, pos);
        continue;
      case '\\':
        if (pos + 1 < format.size()) out.push_back(format[pos + 1]);
        pos += 2;
        continue;
      case '%':
        // "%d": a one-letter custom pattern; the percent sign itself is not printed.
        pos += 1;
        continue;
      default:
        out.append(static_cast<size_t>(count), ch);
        break;
    }
    pos += static_cast<size_t>(count);
  }
  return out;
}

// ---- parsing ----

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format,
                                             DateTimeKind kind) {
  format = ExpandStandard(format);
  int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0, day_of_week = -1;
  int64_t fraction_ticks = 0;
  int pm = -1;  // -1 no designator, 0 AM, 1 PM
  std::optional<int64_t> offset_ticks;
  size_t in = 0;

  auto digits = [&](int min_count, int max_count, int& value) {
    int n = 0;
    int64_t v = 0;
    while (n < max_count && in < text.size() && text[in] >= '0' && text[in] <= '9') {
      v = v * 10 + (text[in] - '0');
      ++in;
      ++n;
    }
    if (n < min_count) return false;
    value = static_cast<int>(v);
    return true;
  };
  // Fixed-width fields take exactly two digits; one-letter fields one or two.
  auto field = [&](int count, int& value) { return count == 1 ? digits(1, 2, value) : digits(2, 2, value); };
  auto name = [&](const auto& names, int& index) {
    // Longest match first, so "June" is not read as "Jun".
    int best = -1;
    size_t best_length = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      std::string_view candidate = names[i];
      if (candidate.size() > best_length && StartsWithNoCase(text, in, candidate)) {
        best = static_cast<int>(i);
        best_length = candidate.size();
      }
    }
    if (best < 0) return false;
    index = best;
    in += best_length;
    return true;
  };
  auto literal = [&](char c) {
    if (in >= text.size() || text[in] != c) return false;
    ++in;
    return true;
  };
  auto zone = [&]() {
    if (in < text.size() && text[in] == 'Z') {
      ++in;
      offset_ticks = 0;
      return true;
    }
    if (in >= text.size() || (text[in] != '+' && text[in] != '-')) return false;
    bool negative = text[in++] == '-';
    int h = 0, m = 0;
    if (!digits(1, 2, h)) return false;
    if (in < text.size() && text[in] == ':') {
      ++in;
      if (!digits(2, 2, m)) return false;
    }
    if (h > 14 || m > 59) return false;
    int64_t t = h * TimeSpan::TicksPerHour + m * TimeSpan::TicksPerMinute;
    offset_ticks = negative ? -t : t;
    return true;
  };

  size_t pos = 0;
  while (pos < format.size()) {
    char ch = format[pos];
    int count = RepeatCount(format, pos);
    bool ok = true;
    switch (ch) {
      case 'y': {
        int v = 0;
        ok = count <= 2 ? field(count, v) : digits(count, count, v);
        if (ok) year = count <= 2 ? (v <= 29 ? 2000 + v : 1900 + v) : v;
        break;
      }
      case 'M': {
        int index = 0;
        if (count <= 2) ok = field(count, month);
        else if ((ok = name(count == 3 ? kMonthAbbreviations : kMonthNames, index))) month = index + 1;
        break;
      }
      case 'd':
        if (count <= 2) ok = field(count, day);
        else ok = name(count == 3 ? kDayAbbreviations : kDayNames, day_of_week);
        break;
      case 'H': ok = field(std::min(count, 2), hour); break;
      case 'h':
        ok = field(std::min(count, 2), hour) && hour <= 12;
        break;
      case 'm': ok = field(std::min(count, 2), minute); break;
      case 's': ok = field(std::min(count, 2), second); break;
      case 't': {
        if (in < text.size() && (text[in] == 'A' || text[in] == 'a')) pm = 0;
        else if (in < text.size() && (text[in] == 'P' || text[in] == 'p')) pm = 1;
        else ok = false;
        if (ok) {
          ++in;
          if (count >= 2) ok = in < text.size() && LowerAscii(text[in++]) == 'm';
        }
        break;
      }
      case 'f':
      case 'F': {
        int digits_count = std::min(count, 7);
        size_t start = in;
        int v = 0;
        ok = ch == 'f' ? digits(digits_count, digits_count, v) : digits(0, digits_count, v);
        int read = static_cast<int>(in - start);
        int64_t ticks = v;
        for (int i = read; i < 7; ++i) ticks *= 10;
        fraction_ticks = ticks;
        break;
      }
      case 'K':
        if (in < text.size()) zone();  // optional: nothing for an unspecified date-time
        count = 1;
        break;
      case 'z': ok = zone(); break;
      case '\'':
      case '"': {
        for (char c : QuotedLiteral(format, pos))
          if (!literal(c)) return std::nullopt;
        continue;
      }
      case '\\':
        if (pos + 1 >= format.size() || !literal(format[pos + 1])) return std::nullopt;
        pos += 2;
        continue;
      case '%': pos += 1; continue;
      default:
        for (int i = 0; i < count && ok; ++i) ok = literal(ch);
        break;
    }
    if (!ok) return std::nullopt;
    pos += static_cast<size_t>(count);
  }
  if (in != text.size()) return std::nullopt;

  if (year < 0 && month < 0 && day < 0) {
    DateTime today = Today();
    year = today.Year();
    month = today.Month();
    day = today.Day();
  } else {
    if (year < 0) year = Today().Year();
    if (month < 0) month = 1;
    if (day < 0) day = 1;
  }
  if (pm >= 0) {
    if (hour > 12) return std::nullopt;
    hour = hour % 12 + (pm == 1 ? 12 : 0);
  }
  auto result = TryCreate(year, month, day, hour, minute, second, 0, kind);
  if (!result) return std::nullopt;
  DateTime value = DateTime(result->ticks_ + fraction_ticks, kind);
  if (day_of_week >= 0 && static_cast<int>(value.DayOfWeek()) != day_of_week) return std::nullopt;
  if (offset_ticks) {
    int64_t utc = value.ticks_ - *offset_ticks;
    if (utc < MinTicks || utc > MaxTicks) return std::nullopt;
    DateTime as_utc(utc, DateTimeKind::Utc);
    return kind == DateTimeKind::Utc ? as_utc : as_utc.ToLocalTime();
  }
  return value;
}

std::optional<DateTime> DateTime::ParseHttpDate(std::string_view text) {
  return ParseExact(text, "ddd, dd MMM yyyy HH:mm:ss 'GMT'", DateTimeKind::Utc);
}

}  // namespace eng
