#pragma once
// A device clock in a chosen time zone and a time service that either has trusted time (the
// device clock is right, so trusted GMT is the UTC instant) or has none (answers with the device
// clock, as offline).
#include <memory>

#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "engine/core/clock.h"

namespace timetest {

class FakeTimeService {
 public:
  ~FakeTimeService() { TimeSystem::MonotonicSeconds = nullptr; }
  // `utc` is the real instant; `zone` the device's offset from UTC.
  void Use(eng::DateTime utc, eng::TimeSpan zone) {
    zone_ = zone;
    clock = eng::Clock::UseFake(utc, zone);
  }
  // The time server answers now: trusted time from here on (its monotonic clock is this service's).
  void Online() {
    TimeSystem::firstOnlineCheckOK = true;
    TimeSystem::gmtOffset = eng::TimeSpan() - zone_;  // trusted GMT minus the device's local reading
    TimeSystem::localOffset = eng::TimeSpan();
    TimeSystem::MonotonicSeconds = [this] { return monotonic_; };
    TimeSystem::MarkTrustedAnswer();
  }
  void Offline() {
    TimeSystem::firstOnlineCheckOK = false;
    TimeSystem::gmtOffset.reset();
    TimeSystem::localOffset.reset();
  }
  // Moves the device to another zone at the same instant (a flight).
  void MoveTo(eng::TimeSpan zone) {
    const bool online = TimeSystem::firstOnlineCheckOK;
    zone_ = zone;
    clock->SetOffset(zone);
    if (online) Online();
  }
  // Time passes (forward only on the monotonic clock; a negative span is the device clock set back).
  void Advance(eng::TimeSpan span) {
    clock->Advance(span);
    if (span > eng::TimeSpan()) monotonic_ += span.TotalSeconds();
  }
  // The device clock set by hand, with no time passing.
  void SetDeviceClockBy(eng::TimeSpan span) { clock->Advance(span); }

  std::shared_ptr<eng::FakeClock> clock;

 private:
  eng::TimeSpan zone_;
  double monotonic_ = 0;
};

}  // namespace timetest
