#include "TolvanPlugins/TimeRegionSystem/TimedActivity.h"

#include <exception>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"

TimedActivity::TimedActivity(std::string resetTime, StampGetter lastGiven_getter, StampSetter lastGiven_setter)
    : default_resetTime(std::move(resetTime)),
      LastGiven_Getter(std::move(lastGiven_getter)),
      LastGiven_Setter(std::move(lastGiven_setter)) {}

TimedActivity::TimedActivity(std::string resetTime, StampGetter lastGiven_getter, StampSetter lastGiven_setter,
                             bool InitLastToNow, bool autoUpdate, FirstCheckCallback resetedOnFirstCheck)
    : TimedActivity(std::move(resetTime), std::move(lastGiven_getter), std::move(lastGiven_setter)) {
  SetUp(InitLastToNow, autoUpdate, resetedOnFirstCheck);
}

TimedActivity::TimedActivity(std::function<std::string()> resetTimeGetter, StampGetter lastGiven_getter,
                             StampSetter lastGiven_setter, bool InitLastToNow, bool autoUpdate,
                             FirstCheckCallback resetedOnFirstCheck)
    : TimedActivity(std::string("00:00"), std::move(lastGiven_getter), std::move(lastGiven_setter)) {
  resetTime_Getter = std::move(resetTimeGetter);
  SetUp(InitLastToNow, autoUpdate, resetedOnFirstCheck);
}

TimedActivity::~TimedActivity() {
  if (auto_update_id_) TimeSystem::OnAutoOnlineUpdate.Remove(auto_update_id_);
}

void TimedActivity::SetUp(bool InitLastToNow, bool autoUpdate, const FirstCheckCallback& resetedOnFirstCheck) {
  IsActivityAvalaible = false;
  if (InitLastToNow) UpdateLastGivenTime();
  auto first = CheckActivityAvalability(true);
  if (resetedOnFirstCheck && first.first) resetedOnFirstCheck(first.second);
  if (autoUpdate) {
    auto_update_id_ = TimeSystem::OnAutoOnlineUpdate.Add(
        [this](const TimeState& state, TimeType type, bool online) { AutoUpdate(state, type, online); });
  }
}

std::optional<eng::TimeSpan> TimedActivity::ParseTimeOfDay(const std::string& text) {
  auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  auto number = [](const std::string& part) -> std::optional<int> {
    if (part.empty() || part.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  auto hours = number(text.substr(0, colon));
  auto minutes = number(text.substr(colon + 1));
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return eng::TimeSpan(*hours, *minutes, 0);
}

std::string TimedActivity::resetTime_string() const {
  return resetTime_Getter ? resetTime_Getter() : default_resetTime;
}

eng::DateTime TimedActivity::todaysReset() const {
  eng::TimeSpan timeOfDay = ParseTimeOfDay(resetTime_string()).value_or(eng::TimeSpan());
  return now().Date() + timeOfDay;
}

TimeState TimedActivity::nowState() { return TimeSystem::CreateFakeGMTTime(); }
// Days turn at the player's own reset time, so both the stamp and now are read as trusted local time.
eng::DateTime TimedActivity::now() { return nowState().LocalTime; }

std::optional<TimeState> TimedActivity::LastGivenActivityTime() const {
  if (!LastGiven_Getter) return std::nullopt;
  return LastGiven_Getter();
}

void TimedActivity::SetLastGivenActivityTime(const TimeState& stamp) {
  if (LastGiven_Setter) LastGiven_Setter(stamp);
}

void TimedActivity::UpdateLastGivenTime() {
  IsActivityAvalaible = false;
  SetLastGivenActivityTime(TimeSystem::CreateFakeGMTTime());
}

std::pair<bool, bool> TimedActivity::Conclude(bool available, bool consecutiveFailed, bool avoidEvent) {
  bool before = IsActivityAvalaible;
  IsActivityAvalaible = available;
  if (!before && available && !avoidEvent) OnActivityIsAvalaible.Invoke(consecutiveFailed);
  return {available, consecutiveFailed};
}

std::pair<bool, bool> TimedActivity::CheckActivityAvalability(bool avoidEvent) {
  auto stamp = LastGivenActivityTime();
  bool available = false, failed = false;
  // A stamp ahead of sound trusted time was taken on a clock that ran ahead; kept, it would hold the
  // activity back for as long as that clock ran ahead. It is brought back to now (nothing is given
  // for it), so the activity comes on the next day. The device clock alone never moves it: set back
  // and forth, it must not give twice.
  if (stamp && (stamp->LocalTime - now()).TotalSeconds() > TimeSystem::kFutureStampSeconds &&
      TimeSystem::TrustedNowIsSound()) {
    Trace::LogWarning("TimedActivity: the last time given " + stamp->LocalTime.ToString("yyyy-MM-dd HH:mm") +
                      " lies ahead of the trusted time; it is brought back to now");
    SetLastGivenActivityTime(nowState());
    stamp = LastGivenActivityTime();
  }
  if (stamp) {
    eng::DateTime last = stamp->LocalTime;
    eng::DateTime current = now();
    eng::DateTime lastDay = last.Date(), today = current.Date();
    if (today > lastDay) {
      if ((today - lastDay).Days() == 1) {
        available = current >= todaysReset();
      } else {
        available = true;
        failed = true;
      }
    }
  }
  return Conclude(available, failed, avoidEvent);
}

eng::TimeSpan TimedActivity::TimeUntilNextActivity() {
  auto stamp = LastGivenActivityTime();
  eng::DateTime current = now();
  eng::DateTime reset = todaysReset();
  if (stamp && stamp->LocalTime.Date() == current.Date()) reset = reset + eng::TimeSpan(1, 0, 0, 0);
  return reset - current;
}

bool TimedActivity::isConsecutiveFailedNow() {
  auto stamp = LastGivenActivityTime();
  if (!stamp) return false;
  eng::DateTime lastDay = stamp->LocalTime.Date(), today = now().Date();
  return today > lastDay && (today - lastDay).Days() != 1;
}

void TimedActivity::AutoUpdate(const TimeState&, TimeType, bool) { CheckActivityAvalability(false); }

// ---- every N hours ----

TimedActivity_Hours::TimedActivity_Hours(int hours, std::string resetTime, StampGetter lastGiven_getter,
                                         StampSetter lastGiven_setter, bool InitLastToNow, bool autoUpdate,
                                         FirstCheckCallback resetedOnFirstCheck)
    : TimedActivity(std::move(resetTime), std::move(lastGiven_getter), std::move(lastGiven_setter)), hoursToReset(hours) {
  SetUp(InitLastToNow, autoUpdate, resetedOnFirstCheck);
}

std::pair<bool, bool> TimedActivity_Hours::CheckActivityAvalability(bool avoidEvent) {
  auto stamp = LastGivenActivityTime();
  bool available = false, failed = false;
  if (stamp) {
    eng::DateTime last = stamp->GMTTime;
    eng::DateTime current = nowState().GMTTime;
    eng::TimeSpan wait = eng::TimeSpan::FromHours(hoursToReset);
    // Compared as spans, so a stamp near the ends of the calendar cannot overflow.
    eng::TimeSpan elapsed = current - last;
    available = elapsed >= wait;
    if (available) failed = elapsed.TotalHours() > hoursToReset;
  }
  return Conclude(available, failed, avoidEvent);
}
