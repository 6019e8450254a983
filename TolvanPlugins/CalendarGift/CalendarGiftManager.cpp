/*
 * Runs calendars of daily rewards: parses each from remote text, works out which day is on offer
 * and when, and moves it on once taken. A CalendarInfo reaches its saved day and taken time
 * through callbacks into the manager, which keeps them in the profile lists. A single take goes
 * from ReclaimReward to ReclaimACalendar, which pays and advances the day.
 * ReclaimAllCalendarsAtOnce uses the same step per calendar but holds payment back with a static
 * flag and pays once at the end.
 */
#include "TolvanPlugins/CalendarGift/CalendarGiftManager.h"

#include <algorithm>
#include <stdexcept>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

eng::Ref<CalendarGiftManager_Template> CalendarGiftManager_Template::_instance;
bool CalendarGiftManager_Template::_doNotGiveRewardsYet = false;

namespace {
const bool kReset = eng::OnReset([] { CalendarGiftManager_Template::ResetStatics(); });

// A calendar never taken: two days ago on every clock, so it is ready at once.
TimeState NeverTaken() {
  const eng::DateTime t = eng::DateTime::Now() - eng::TimeSpan(2, 0, 0, 0);
  return TimeState(t, t, t);
}
}  // namespace

// ---- one calendar ----

std::vector<CalendarInfo::Day> CalendarInfo::ParseDays(const std::string& serializedRewards) {
  // The text after the last comma is a piece too, so "a,,0," gives four days: one with rewards and
  // three empty. An entry's position is its day index, which is why empty pieces must be kept.
  std::vector<Day> days;
  size_t start = 0;
  while (true) {
    const size_t comma = serializedRewards.find(',', start);
    const std::string piece =
        serializedRewards.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (piece.empty() || piece == "0") days.emplace_back(std::nullopt);
    else days.emplace_back(RewardData::Deserialize_Rewards(piece));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return days;
}

CalendarInfo::CalendarInfo(const std::string& serializedRewards, int index, const std::string& reset_time,
                           CalendarInfo_CurrentDay_Getter dayGetter, CalendarInfo_ReclaimCallback reclaim,
                           CalendarInfo_GivenGetter given, CalendarInfo_GivenSetter givenSetter, bool startsReseted,
                           bool resetsOnFinish, bool needsToReclaimEmptyDays)
    : rewardList(ParseDays(serializedRewards)),
      currentDayGetter(std::move(dayGetter)),
      givenGetter(std::move(given)),
      reclaimCallback(std::move(reclaim)),
      calendarGivenSetter(std::move(givenSetter)),
      calendarIndex(index),
      reclaimEmpties(needsToReclaimEmptyDays),
      ResetsOnFinish(resetsOnFinish) {
  // While TimedActivity is being constructed, the timedActivity member is still null and
  // GetReadyState would answer false. An availability notice raised in that time is therefore only
  // noted here and handled after the assignment.
  bool firstAvailable = false;
  timedActivity = std::make_unique<TimedActivity>(
      reset_time, [this] { return GetGivenTime(); }, [this](const TimeState& t) { SetState(t); }, startsReseted, true,
      [&firstAvailable](bool) { firstAvailable = true; });
  if (firstAvailable) CheckForEmptyReward(true);
  // Added after the check above, so a calendar found available during construction does not raise
  // OnCalendarReady for it.
  timedActivity->OnActivityIsAvalaible.Add([this](bool consecutive) { ActivityAvalaibleListener(consecutive); });
}

int CalendarInfo::GetCurrentDay() const { return currentDayGetter ? currentDayGetter(calendarIndex) : 0; }

bool CalendarInfo::GetReadyState() { return timedActivity && timedActivity->CheckActivityAvalability(false).first; }

CalendarReward CalendarInfo::GetRewardForDay(std::optional<int> day) {
  CalendarReward answer;
  const int n = static_cast<int>(rewardList.size());
  // A saved day below 0 cannot come from the game; it reads as the first day.
  const int a = std::max(0, GetCurrentDay());
  int index = std::max(0, day.value_or(a));
  if (n == 0) {
    answer.TimeToReward = TimeSystem::CreateFakeGMTTime().GMTTime;
    return answer;
  }
  // With 7 days, current day 5 and day 8 asked for, a looping calendar gives index 8 % 7 = 1 and d
  // = ((1 - 5) % 7 + 7) % 7 = 3, the steps 5 to 6 to 0 to 1. The + 7 is needed because % keeps the
  // sign of a negative difference. Without looping the index is 6 and d is 1.
  if (index > n - 1) index = ResetsOnFinish ? index % n : n - 1;
  // Whole days from the current day to that one, going round the list.
  const int d = ((index - a) % n + n) % n;
  eng::TimeSpan wait = timedActivity ? timedActivity->TimeUntilNextActivity() : eng::TimeSpan();
  answer.TimeToReward = TimeSystem::CreateFakeGMTTime().GMTTime + wait + eng::TimeSpan(d, 0, 0, 0);
  answer.Rewards = rewardList[static_cast<size_t>(index)];
  answer.DayIndex = index;
  return answer;
}

CalendarReward CalendarInfo::GetNextValidReward() {
  const int n = static_cast<int>(rewardList.size());
  int last = -1;
  // last is set only for a calendar that stays on its final day when that day is empty, because
  // past the last rewarded day the search would meet only empty days. With rewards on days 0 and 2
  // of 5, last is 2; from day 3 the first look-up is empty and 3 > 2 ends the search with Rewards
  // unset. If no day has rewards, last stays -1 and all look-ups are used.
  if (!ResetsOnFinish && n > 0 && !rewardList.back()) {
    for (int k = n - 1; k >= 0; --k)
      if (rewardList[static_cast<size_t>(k)]) {
        last = k;
        break;
      }
  }
  const int b = std::max(0, GetCurrentDay());
  CalendarReward answer;
  for (int k = 0; k < kMaxLookUps; ++k) {
    answer = GetRewardForDay(b + k);
    if (answer.Rewards) return answer;
    if (last >= 0 && b + k > last) return answer;  // no later day has rewards
  }
  Trace::LogError("CalendarGift: Hay un calendario completamente vacio en la serialización!");
  return answer;
}

TimeState CalendarInfo::GetGivenTime() const {
  if (givenGetter) return givenGetter(calendarIndex);
  const eng::DateTime now = eng::DateTime::Now();
  return TimeState(now, now, now);
}

void CalendarInfo::SetState(const TimeState& taken) {
  if (calendarGivenSetter) calendarGivenSetter(calendarIndex, taken);
}

void CalendarInfo::ReclaimReward() {
  // The ready check comes first because the manager's callback, ReclaimACalendar, pays without
  // testing availability itself. The signal comes last, so its listeners find the calendar already
  // moved on.
  if (!GetReadyState()) return;
  if (reclaimCallback) reclaimCallback(calendarIndex, *this);
  OnCalendarReclaimed.Invoke(calendarIndex, *this);
}

// Returns true even when the empty day is left waiting, which keeps ActivityAvalaibleListener from
// raising OnCalendarReady for a day without rewards.
bool CalendarInfo::CheckForEmptyReward(bool activityAvalaible) {
  if (!activityAvalaible) return false;
  if (GetRewardForDay().Rewards) return false;
  if (!reclaimEmpties) ReclaimReward();
  return true;
}

void CalendarInfo::ActivityAvalaibleListener(bool) {
  if (CheckForEmptyReward(true)) return;
  OnCalendarReady.Invoke(calendarIndex, *this);
}

// ---- the manager ----

void CalendarGiftManager_Template::ResetStatics() {
  _instance = {};
  _doNotGiveRewardsYet = false;
}

void CalendarGiftManager_Template::SetInstance(CalendarGiftManager_Template* m) {
  _instance = eng::Ref<CalendarGiftManager_Template>(m);
}

CalendarGiftManager_Template* CalendarGiftManager_Template::Instance() {
  if (auto* m = _instance.get()) return m;
  // Initialize registers the manager only if its calendars build, so _instance is read again
  // instead of returning found. After a failed build nothing is registered, and the next call
  // searches and tries again.
  if (auto* found = eng::FindObjectOfType<CalendarGiftManager>()) found->Initialize();
  return _instance.get();
}

CalendarInfo& CalendarGiftManager_Template::Get_CalendarInfo(int index) {
  auto* m = Instance();
  if (!m)
    throw std::logic_error(
        "CalendarGift: Calendarios está nulo en el método GetCalendarInfo(), ¿lo llamaste antes de inicializar?");
  return m->GetCalendarInfo(index);
}

int CalendarGiftManager_Template::CalendarCount() {
  auto* m = Instance();
  return m ? static_cast<int>(m->_calendars.size()) : 0;
}

std::shared_ptr<CalendarGift_RCSettings> CalendarGiftManager_Template::CalendarGiftRcData() {
  // A null answer is not kept, so a later call asks again; a record once received is reused.
  if (!_rcData) _rcData = _calendarGiftRCData();
  return _rcData;
}

CalendarGiftProfileData& CalendarGiftManager_Template::CalendarGiftProfile() { return _calendarGiftProfile(); }

int CalendarGiftManager_Template::numberOfCalendars() {
  auto rc = CalendarGiftRcData();
  return rc ? static_cast<int>(rc->calendarData.size()) : 0;
}

const std::vector<std::unique_ptr<CalendarInfo>>& CalendarGiftManager_Template::Calendars() {
  if (!built_) InitializeCalendars();
  return _calendars;
}

void CalendarGiftManager_Template::Initialize() {
  if (_instance.get()) return;
  FixCurrentDayList();
  FixTakenList();
  if (InitializeCalendars()) SetInstance(this);
}

bool CalendarGiftManager_Template::InitializeCalendars() {
  // Built in a local list and moved in at the end, so an exception halfway leaves _calendars and
  // built_ as they were.
  std::vector<std::unique_ptr<CalendarInfo>> calendars;
  try {
    auto rc = CalendarGiftRcData();
    if (!rc) throw std::runtime_error("no CALENDAR_GIFT record");
    const bool startsReseted = IsNewProfile() && !rc->startsReclaimable;
    for (int i = 0; i < numberOfCalendars(); ++i) {
      // The callbacks hold this manager's pointer, and those given to TimedActivity hold the
      // calendar's. So the manager must outlive its calendars and each calendar must keep its
      // address; unique_ptr lets the vector grow without moving them.
      auto calendar = std::make_unique<CalendarInfo>(
          rc->calendarData[static_cast<size_t>(i)], i, rc->resetTime,
          [this](int k) { return GetCalendarCurrentDay(k); },
          [this](int k, CalendarInfo& c) { ReclaimACalendar(k, c); }, [this](int k) { return GetCalendarTakenTime(k); },
          [this](int k, const TimeState& t) { SetCalendarTakenTime(k, t); }, startsReseted, rc->resetsOnFinish,
          NeedsToReclaimEmptyDays());
      calendar->OnCalendarReady.Add([this](int k, CalendarInfo& c) { OnCalendarReady(k, c); });
      calendars.push_back(std::move(calendar));
    }
  } catch (const std::exception& e) {
    Trace::LogError(std::string("Initializing Calendars Failed! ") + e.what() + "\n" + "CalendarGiftRCData " +
                    (_rcData ? "is not null" : "is null"));
    return false;
  }
  _calendars = std::move(calendars);
  built_ = true;
  return true;
}

CalendarInfo& CalendarGiftManager_Template::GetCalendarInfo(int index) {
  if (!built_) InitializeCalendars();
  if (!built_)
    throw std::logic_error(
        "CalendarGift: Calendarios está nulo en el método GetCalendarInfo(), ¿lo llamaste antes de inicializar?");
  if (index < 0 || index >= static_cast<int>(_calendars.size()))
    throw std::out_of_range(
        "CalendarGift: En el método GetCalendarInfo() le estamos pasando un argumento de indice de calendario que no "
        "existe");
  return *_calendars[static_cast<size_t>(index)];
}

// Checks against the remote record, not _calendars, because a calendar's constructor can already
// call back through the getters while _calendars is still unfilled.
void CalendarGiftManager_Template::CheckIndex(int index, const char* method) {
  if (index < 0 || index >= numberOfCalendars())
    throw std::out_of_range(std::string("CalendarGift: En el método ") + method +
                            "() le estamos pasando un argumento de indice de calendario que no existe");
}

void CalendarGiftManager_Template::FixCurrentDayList() {
  auto& days = CalendarGiftProfile().calendars_CurrentDay;
  const size_t count = static_cast<size_t>(numberOfCalendars());
  // Padding only: the days of calendars the remote list no longer names stay saved for their return.
  while (days.size() < count) days.push_back(0);
}

void CalendarGiftManager_Template::FixTakenList() {
  auto& taken = CalendarGiftProfile().calendars_Taken;
  const size_t count = static_cast<size_t>(numberOfCalendars());
  while (taken.size() < count) taken.push_back(NeverTaken());
}

int CalendarGiftManager_Template::GetCalendarCurrentDay(int index) {
  // Padding has to come before the index check: it makes an index that passes the check valid in
  // the saved list too, even if the profile held fewer entries.
  FixCurrentDayList();
  FixTakenList();
  CheckIndex(index, "GetCalendarCurrentDay");
  return CalendarGiftProfile().calendars_CurrentDay[static_cast<size_t>(index)];
}

void CalendarGiftManager_Template::SetCalendarCurrentDay(int index, int day) {
  FixCurrentDayList();
  FixTakenList();
  CheckIndex(index, "SetCalendarCurrentDay");
  CalendarGiftProfile().calendars_CurrentDay[static_cast<size_t>(index)] = day;
}

TimeState CalendarGiftManager_Template::GetCalendarTakenTime(int index) {
  FixCurrentDayList();
  FixTakenList();
  CheckIndex(index, "GetCalendarTaken");
  return CalendarGiftProfile().calendars_Taken[static_cast<size_t>(index)];
}

void CalendarGiftManager_Template::SetCalendarTakenTime(int index, const TimeState& taken) {
  FixCurrentDayList();
  FixTakenList();
  CheckIndex(index, "SetCalendarTakenTime");
  CalendarGiftProfile().calendars_Taken[static_cast<size_t>(index)] = taken;
}

void CalendarGiftManager_Template::ReclaimACalendar(int index, CalendarInfo& calendar) {
  FixCurrentDayList();
  FixTakenList();
  const auto rewards = calendar.GetRewardForDay().Rewards;
  lastChestOpened_ = false;
  if (rewards && !_doNotGiveRewardsYet) lastChestOpened_ = GiveRewardsToPlayer(*rewards);
  const int n = static_cast<int>(calendar.rewardList.size());
  int next = GetCalendarCurrentDay(index) + 1;
  // With 7 days, taking day 6 gives next = 7, which becomes 0 on a looping calendar and 6 on one
  // that stays at its end, so that last day is offered again.
  if (next > n - 1) next = calendar.ResetsOnFinish ? 0 : std::max(0, n - 1);
  SetCalendarCurrentDay(index, next);
  if (calendar.timedActivity) calendar.timedActivity->UpdateLastGivenTime();
}

bool CalendarGiftManager_Template::ReclaimAllCalendarsAtOnce() {
  auto* m = Instance();
  if (!m) return false;
  m->FixCurrentDayList();
  m->FixTakenList();
  // Makes ReclaimACalendar advance each calendar without opening a chest, so two calendars with
  // one and two rewards end in a single chest of three. This path bypasses ReclaimReward, so
  // OnCalendarReclaimed is not raised.
  _doNotGiveRewardsYet = true;
  // Cleared on every way out, so a failure cannot leave later days paying nothing.
  struct Clear {
    ~Clear() { _doNotGiveRewardsYet = false; }
  } clear;
  std::vector<RewardData> collected;
  bool taken = false;
  for (auto& calendar : m->_calendars) {
    if (!calendar->GetReadyState()) continue;
    // Has to be read before ReclaimACalendar, after which the current day is already the next one.
    const auto rewards = calendar->GetRewardForDay().Rewards;
    m->ReclaimACalendar(calendar->calendarIndex, *calendar);
    taken = true;
    if (rewards) collected.insert(collected.end(), rewards->begin(), rewards->end());
  }
  // The guard would clear the flag only after the return expression has run, so it is cleared
  // here, before the rewards are given.
  _doNotGiveRewardsYet = false;
  // Nothing taken, nothing to hand over (an empty chest would only flash by).
  return taken && m->GiveRewardsToPlayer(collected);
}

bool CalendarGiftManager_Template::IsAnyCalendarReady() {
  try {
    auto* m = Instance();
    if (!m) return false;
    for (auto& calendar : m->_calendars)
      if (calendar->GetReadyState()) return true;
  } catch (const std::exception& e) {
    Trace::LogWarning(std::string("CalendarGift: ") + e.what());
  }
  return false;
}

void CalendarGiftManager_Template::OnDestroy() {
  // Only the registered manager clears the slot; destroying a duplicate leaves the active one in
  // place.
  if (_instance.get() == this) _instance = {};
}

// ---- the game's manager ----

std::shared_ptr<CalendarGift_RCSettings> CalendarGiftManager::_calendarGiftRCData() {
  return RemoteConfigManager::CalendarSettings<CalendarGift_RCSettings>();
}

CalendarGiftProfileData& CalendarGiftManager::_calendarGiftProfile() {
  // Read from the profile every time, so a profile that is replaced (a reset) is never written behind.
  auto* p = Profile::instance();
  // Without a profile the progress goes to a member of this manager: callers get a valid
  // reference, but nothing reaches the saved profile.
  if (!p) return noProfile_;
  if (!p->calendarGiftProfile) p->calendarGiftProfile = std::make_shared<CalendarGiftProfileData>();
  return *p->calendarGiftProfile;
}

bool CalendarGiftManager::IsNewProfile() {
  // A profile born in this run; the saved NewProfile stays set until the menu is first seen.
  auto* p = Profile::instance();
  return p && p->CreatedThisRun;
}

void CalendarGiftManager::OnCalendarReady(int calendarIndex, CalendarInfo&) {
  Trace::Log("Calendar " + std::to_string(calendarIndex) + " is now ready to reclaim!");
}

bool CalendarGiftManager::GiveRewardsToPlayer(const std::vector<RewardData>& rewards) {
  return ChestPopUp::SetChest_Normal(rewards, ChestPopUp::REWARD_TITLE_KEY_MARKET, ChestPopUp::REWARD_IMAGE_KEY_NORMAL,
                                     false, true, true, true, false, false);
}

// ---- module ----

void CalendarGiftInitialize::Initialize(TolvanInitParameters parameters) {
  if (!parameters.gameObject) {
    Trace::LogError("CalendarGift: no shared object to put the manager on");
    if (parameters.Callback) parameters.Callback();
    return;
  }
  auto* manager = parameters.gameObject->AddComponent<CalendarGiftManager>();
  // This may fail to build and register; the hook below is still set, because IsAnyCalendarReady
  // goes through Instance, which tries Initialize again.
  manager->Initialize();
  LevelNeighbours::IsAnyCalendarReady = [] { return CalendarGiftManager_Template::IsAnyCalendarReady(); };
  if (parameters.Callback) parameters.Callback();
}
