#pragma once
// Availability of something that resets once a day at a time of day (TimedActivity) or every N hours
// (TimedActivity_Hours), judged on the trusted time of the time service from a stamp its owner keeps.
// With automatic updates the activity checks itself again whenever the time service reports an
// automatic check, and raises OnActivityIsAvalaible when it turns available.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "TolvanPlugins/TimeRegionSystem/TimeState.h"
#include "engine/core/datetime.h"
#include "engine/core/signal.h"

class TimedActivity {
 public:
  using StampGetter = std::function<TimeState()>;
  using StampSetter = std::function<void(const TimeState&)>;
  using FirstCheckCallback = std::function<void(bool consecutiveFailed)>;

  std::string default_resetTime = "00:00";
  std::function<std::string()> resetTime_Getter;
  StampGetter LastGiven_Getter;
  StampSetter LastGiven_Setter;
  bool IsActivityAvalaible = false;
  eng::Signal<bool> OnActivityIsAvalaible;

  TimedActivity(std::string resetTime, StampGetter lastGiven_getter, StampSetter lastGiven_setter, bool InitLastToNow,
                bool autoUpdate, FirstCheckCallback resetedOnFirstCheck = nullptr);
  TimedActivity(std::function<std::string()> resetTimeGetter, StampGetter lastGiven_getter,
                StampSetter lastGiven_setter, bool InitLastToNow, bool autoUpdate,
                FirstCheckCallback resetedOnFirstCheck = nullptr);
  // Stores the three only: no stamp, no first check, no subscription.
  TimedActivity(std::string resetTime, StampGetter lastGiven_getter, StampSetter lastGiven_setter);
  virtual ~TimedActivity();
  TimedActivity(const TimedActivity&) = delete;
  TimedActivity& operator=(const TimedActivity&) = delete;

  // (available, consecutive failed); raises OnActivityIsAvalaible when it turns available, unless avoidEvent.
  virtual std::pair<bool, bool> CheckActivityAvalability(bool avoidEvent);
  virtual void DebugCheat(bool /*failConsecutive*/, bool /*Check*/) {}

  // Marks the activity given now.
  void UpdateLastGivenTime();
  eng::TimeSpan TimeUntilNextActivity();
  bool isConsecutiveFailedNow();
  std::optional<TimeState> LastGivenActivityTime() const;
  void SetLastGivenActivityTime(const TimeState& stamp);
  std::string resetTime_string() const;
  // Today at the reset time of day on the trusted local clock (00:00 when the text does not read).
  eng::DateTime todaysReset() const;
  static TimeState nowState();
  static eng::DateTime now();
  void AutoUpdate(const TimeState& state, TimeType type, bool online);

  // "HH:MM" as a time of day; nothing for a text that does not read as one.
  static std::optional<eng::TimeSpan> ParseTimeOfDay(const std::string& text);

 protected:
  // Steps after the fields are stored: stamp, first check, subscription.
  void SetUp(bool InitLastToNow, bool autoUpdate, const FirstCheckCallback& resetedOnFirstCheck);
  // Steps 4 to 6 of a check once (available, consecutive failed) is known.
  std::pair<bool, bool> Conclude(bool available, bool consecutiveFailed, bool avoidEvent);

 private:
  int auto_update_id_ = 0;
};

class TimedActivity_Hours : public TimedActivity {
 public:
  int hoursToReset = 0;

  TimedActivity_Hours(int hoursToReset, std::string resetTime, StampGetter lastGiven_getter, StampSetter lastGiven_setter,
                      bool InitLastToNow, bool autoUpdate, FirstCheckCallback resetedOnFirstCheck = nullptr);

  std::pair<bool, bool> CheckActivityAvalability(bool avoidEvent) override;
  void DebugCheat(bool, bool) override {}
};
