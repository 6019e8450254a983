#include "TolvanPlugins/RotatoryHintSale/RotatoryHintManager.h"

#include <cstdlib>

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/TimeRegionSystem/TimedActivity.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

eng::DateTime RotatoryHintManager::StartTime;
Profile* RotatoryHintManager::profileOverride = nullptr;
bool RotatoryHintManager::initialized = false;
std::unique_ptr<TimedActivity_Hours> RotatoryHintManager::timer;
TimeState RotatoryHintManager::fallbackReset;

namespace {
const bool kReset = eng::OnReset([] {
  RotatoryHintManager::StartTime = eng::DateTime();
  RotatoryHintManager::profileOverride = nullptr;
  RotatoryHintManager::ResetForRun();
});

bool IsUnset(const std::shared_ptr<TimeState>& t) { return !t || t->GMTTime.Ticks() == 0; }
}  // namespace

void RotatoryHintManager::ResetForRun() {
  timer.reset();
  initialized = false;
  fallbackReset = TimeState();
}

eng::DateTime RotatoryHintManager::Epoch() { return eng::DateTime(2020, 10, 11, 0, 0, 0, eng::DateTimeKind::Utc); }

Profile* RotatoryHintManager::profile() { return profileOverride ? profileOverride : Profile::instance(); }

std::shared_ptr<RotatoryRC_Settings> RotatoryHintManager::Settings() { return RemoteConfigManager::RotatorySettings(); }

int RotatoryHintManager::numberOfHints() {
  auto s = Settings();
  return s ? static_cast<int>(s->HintsRotation().size()) : 0;
}
std::vector<std::string> RotatoryHintManager::hintsRotation() {
  auto s = Settings();
  return s ? s->HintsRotation() : std::vector<std::string>{};
}
int RotatoryHintManager::hoursToRotate() {
  auto s = Settings();
  return s ? s->HoursToRotate() : RotatoryRC_Settings().HoursToRotate();
}
float RotatoryHintManager::HintDiscount() {
  auto s = Settings();
  return s ? s->HintDiscount() : RotatoryRC_Settings().HintDiscount();
}

long RotatoryHintManager::HoursSinceStart(eng::DateTime t) {
  const float hours = static_cast<float>((t.AddSeconds(1) - StartTime).TotalHours());
  return static_cast<long>(std::floor(hours));
}

TimeState RotatoryHintManager::ReadResetTime() {
  Profile* p = profile();
  if (!p) {
    if (fallbackReset.GMTTime.Ticks() == 0) fallbackReset = TimeState(StartTime, StartTime, StartTime);
    return fallbackReset;
  }
  if (IsUnset(p->RotatoryResetTime)) p->RotatoryResetTime = std::make_shared<TimeState>(StartTime, StartTime, StartTime);
  return *p->RotatoryResetTime;
}

void RotatoryHintManager::WriteResetTime(const TimeState& t) {
  const long h = hoursToRotate();
  const long k = HoursSinceStart(t.GMTTime);
  const eng::DateTime start = StartTime.AddHours(static_cast<double>(h * (k / h)));
  const TimeState snapped(start, start, start);
  if (Profile* p = profile())
    p->RotatoryResetTime = std::make_shared<TimeState>(snapped);
  else
    fallbackReset = snapped;
}

void RotatoryHintManager::Initialize() {
  ResetForRun();
  auto settings = Settings();
  if (!settings || settings->HintsRotation().empty()) return;
  const long n = static_cast<long>(settings->HintsRotation().size());
  const long h = settings->HoursToRotate();
  const long cycle = n * h;
  const eng::DateTime today = TimeSystem::CreateFakeGMTTime().GMTTime.Date();
  const long hours = static_cast<long>((today - Epoch()).TotalHours());
  long c = hours / cycle;
  if (hours % cycle != 0 && hours < 0) --c;  // the largest multiple not above
  StartTime = Epoch().AddHours(static_cast<double>(c * cycle));

  bool overAtStart = false;
  // The timer leaves the time service's tick signal when it is destroyed; at exit that must happen
  // before the signal itself goes, so a handler registered after the signal was made drops it.
  static const bool dropAtExit = [] {
    std::atexit([] { timer.reset(); });
    return true;
  }();
  (void)dropAtExit;
  timer = std::make_unique<TimedActivity_Hours>(
      static_cast<int>(h), "", [] { return ReadResetTime(); }, [](const TimeState& t) { WriteResetTime(t); }, false,
      true, [&overAtStart](bool) { overAtStart = true; });
  timer->OnActivityIsAvalaible.Add([](bool) { NewSegment(); });
  initialized = true;
  if (overAtStart) NewSegment();
}

void RotatoryHintManager::NewSegment() {
  if (!initialized || !timer) return;
  timer->UpdateLastGivenTime();
  const std::string type = GetCurrentRotateHint();
  if (Profile* p = profile()) {
    p->RotatoryCurrentHint = type;
    p->RotatoryHintsUsed = 0;
  }
  eng::Log::Debug("RotatoryHint CurrentSale: " + type + ", Since: " + LastReset().ToString("t") +
                  " Until: " + NextReset().ToString("t") + " (Now is: " +
                  TimeSystem::CreateFakeGMTTime().GMTTime.ToString("t") + " GMT)");
}

std::string RotatoryHintManager::GetCurrentRotateHint() {
  if (!initialized) return "";
  auto list = hintsRotation();
  if (list.empty()) return "";
  const long n = static_cast<long>(list.size());
  const long h = hoursToRotate();
  const long k = HoursSinceStart(ReadResetTime().GMTTime);
  long index = (k % (n * h)) / h;
  index = std::clamp(index, 0L, n - 1);
  return list[static_cast<size_t>(index)];
}

bool RotatoryHintManager::IsCurrentRotateHintAvalaible() {
  if (!initialized) return false;
  auto s = Settings();
  const int limit = s ? s->AmountOfHintsPerRotation() : 0;
  if (limit <= 0) return true;
  Profile* p = profile();
  return (p ? p->RotatoryHintsUsed : 0) < limit;
}

void RotatoryHintManager::RotatoryHintTaken() {
  if (Profile* p = profile()) ++p->RotatoryHintsUsed;
}

eng::DateTime RotatoryHintManager::LastReset() { return ReadResetTime().GMTTime; }
eng::DateTime RotatoryHintManager::NextReset() { return LastReset().AddHours(hoursToRotate()); }
