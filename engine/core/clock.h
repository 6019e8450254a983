#pragma once
// The wall clock: the current UTC time and the local zone's offset at an instant.
//
// Every reading of the date and time goes through Clock::Get(), so tests swap in a FakeClock and run
// the same under any zone, daylight-saving change or date. The reset registry puts the system clock
// back.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/datetime.h"

namespace eng {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Ticks (100 ns since 0001-01-01) of the current UTC time.
  virtual int64_t UtcNowTicks() const = 0;
  // Local time minus UTC at the UTC instant utcTicks.
  virtual TimeSpan UtcOffset(int64_t utcTicks) const = 0;
};

// Real time; the zone is the process's (TZ, else the system's), read through the C library.
class SystemClock : public WallClock {
 public:
  int64_t UtcNowTicks() const override;
  TimeSpan UtcOffset(int64_t utcTicks) const override;
};

// A clock for tests: now is set and advanced by hand; the offset is fixed or a function of the instant
// (a daylight-saving zone). Safe to read from any thread.
class FakeClock : public WallClock {
 public:
  using OffsetFunction = std::function<TimeSpan(int64_t utcTicks)>;

  // Starts at 2024-01-01 12:00:00 UTC with offset zero unless told otherwise.
  FakeClock();
  explicit FakeClock(DateTime utcNow, TimeSpan offset = TimeSpan());

  int64_t UtcNowTicks() const override;
  TimeSpan UtcOffset(int64_t utcTicks) const override;

  // A Local or Unspecified value is taken as UTC ticks as it stands.
  void SetUtcNow(DateTime utcNow);
  void SetUtcNowTicks(int64_t ticks);
  void Advance(TimeSpan span);
  void SetOffset(TimeSpan offset);
  void SetOffsetFunction(OffsetFunction offset);

 private:
  mutable std::mutex mutex_;
  int64_t now_ticks_;
  TimeSpan offset_;
  OffsetFunction offset_function_;
};

class Clock {
 public:
  // The current wall clock (the system clock unless a test set another).
  static std::shared_ptr<WallClock> Get();
  // Replaces the current wall clock; null restores the system clock.
  static void Set(std::shared_ptr<WallClock> clock);
  // Convenience: a FakeClock made current and returned.
  static std::shared_ptr<FakeClock> UseFake(DateTime utcNow, TimeSpan offset = TimeSpan());

  // Local time minus UTC for a local time, through the current clock (the offset in force at the
  // instant that local time names; in a repeated hour, the first of the two).
  static TimeSpan LocalOffset(int64_t localTicks);
};

}  // namespace eng
