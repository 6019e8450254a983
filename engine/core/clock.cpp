#include "engine/core/clock.h"

#include <chrono>
#include <ctime>

#include "engine/core/reset.h"

namespace eng {
namespace {

// Ticks of 1970-01-01 00:00:00.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

struct ClockState {
  std::mutex mutex;
  std::shared_ptr<WallClock> system = std::make_shared<SystemClock>();
  std::shared_ptr<WallClock> current = system;
};

ClockState& State() {
  static ClockState state;
  static const bool registered = OnReset([] { Clock::Set(nullptr); });
  (void)registered;
  return state;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int64_t SystemClock::UtcNowTicks() const {
  using namespace std::chrono;
  auto since_epoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return kUnixEpochTicks + since_epoch / 100;
}

TimeSpan SystemClock::UtcOffset(int64_t utcTicks) const {
  // Clamp to the date range so the conversion to seconds cannot overflow.
  if (utcTicks < DateTime::MinTicks) utcTicks = DateTime::MinTicks;
  if (utcTicks > DateTime::MaxTicks) utcTicks = DateTime::MaxTicks;
  std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpochTicks, TimeSpan::TicksPerSecond));
  // localtime_r does not look at TZ again by itself; tzset does, and is cheap when nothing changed.
  tzset();
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return TimeSpan();
  return TimeSpan(static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond);
}

FakeClock::FakeClock() : FakeClock(DateTime(2024, 1, 1, 12, 0, 0, DateTimeKind::Utc)) {}

FakeClock::FakeClock(DateTime utcNow, TimeSpan offset) : now_ticks_(utcNow.Ticks()), offset_(offset) {}

int64_t FakeClock::UtcNowTicks() const {
  std::lock_guard lock(mutex_);
  return now_ticks_;
}

TimeSpan FakeClock::UtcOffset(int64_t utcTicks) const {
  OffsetFunction function;
  {
    std::lock_guard lock(mutex_);
    if (!offset_function_) return offset_;
    function = offset_function_;
  }
  return function(utcTicks);
}

void FakeClock::SetUtcNow(DateTime utcNow) { SetUtcNowTicks(utcNow.Ticks()); }

void FakeClock::SetUtcNowTicks(int64_t ticks) {
  std::lock_guard lock(mutex_);
  now_ticks_ = ticks;
}

void FakeClock::Advance(TimeSpan span) {
  std::lock_guard lock(mutex_);
  now_ticks_ += span.Ticks();
}

void FakeClock::SetOffset(TimeSpan offset) {
  std::lock_guard lock(mutex_);
  offset_ = offset;
  offset_function_ = nullptr;
}

void FakeClock::SetOffsetFunction(OffsetFunction offset) {
  std::lock_guard lock(mutex_);
  offset_function_ = std::move(offset);
}

std::shared_ptr<WallClock> Clock::Get() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.current;
}

void Clock::Set(std::shared_ptr<WallClock> clock) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.current = clock ? std::move(clock) : s.system;
}

std::shared_ptr<FakeClock> Clock::UseFake(DateTime utcNow, TimeSpan offset) {
  auto fake = std::make_shared<FakeClock>(utcNow, offset);
  Set(fake);
  return fake;
}

TimeSpan Clock::LocalOffset(int64_t localTicks) {
  auto clock = Get();
  auto fits = [&](TimeSpan offset) { return clock->UtcOffset(localTicks - offset.Ticks()) == offset; };
  // The offsets in force a day either side bracket any single transition near this time.
  TimeSpan before = clock->UtcOffset(localTicks - TimeSpan::TicksPerDay);
  TimeSpan after = clock->UtcOffset(localTicks + TimeSpan::TicksPerDay);
  bool before_fits = fits(before);
  bool after_fits = fits(after);
  if (before_fits && after_fits) return before > after ? before : after;  // repeated hour: the earlier moment
  if (before_fits) return before;
  if (after_fits) return after;
  // Neither: a skipped hour (take the offset before the change), or a zone with unusual rules.
  TimeSpan guess = clock->UtcOffset(localTicks - clock->UtcOffset(localTicks).Ticks());
  return fits(guess) ? guess : before;
}

}  // namespace eng
