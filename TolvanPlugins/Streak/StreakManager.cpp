#include "TolvanPlugins/Streak/StreakManager.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/Streak/StreakPanels.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "engine/core/reset.h"

std::optional<std::vector<std::vector<RewardData>>> StreakManager::StreakRewards;
bool StreakManager::_initialized = false;

namespace {
const bool kReset = eng::OnReset([] { StreakManager::ResetStatics(); });

LevelSession* CurrentSession() {
  if (GameFlow_Template::isInstanceNull()) return nullptr;
  auto* flow = GameFlow_Template::i();
  return flow ? flow->CurrentSession.get() : nullptr;
}

// A reading taken while the time service had no trusted time holds the device clock in all three.
bool IsDeviceReading(const TimeState& t) { return t.GMTTime == t.OfflineTime && t.LocalTime == t.OfflineTime; }
}  // namespace

void StreakManager::ResetStatics() {
  StreakRewards.reset();
  _initialized = false;
}

::Profile* StreakManager::Profile() {
  if (GameFlow_Template::isInstanceNull() || !GameFlow_Template::i()) {
    Trace::LogError("StreakManager: GameFlow.i is null");
    return nullptr;
  }
  auto* p = GameFlow_Template::i()->Profile();
  if (!p) Trace::LogError("StreakManager: Profile is null");
  return p;
}

int StreakManager::CurrentStreak() { return StepCount() - 1; }
void StreakManager::SetCurrentStreak(int value) {
  if (auto* p = Profile()) p->SetStreak_Current_Streak(value);
}
int StreakManager::LastStreak() {
  auto* p = Profile();
  return p ? p->Streak_Last_Streak() : 0;
}
void StreakManager::SetLastStreak(int value) {
  if (auto* p = Profile()) p->SetStreak_Last_Streak(value);
}
std::shared_ptr<TimeState> StreakManager::UnFocusTime() {
  auto* p = Profile();
  return p ? p->Streak_AppLostFocus() : nullptr;
}
void StreakManager::SetUnFocusTime(const TimeState& t) {
  if (auto* p = Profile()) p->SetStreak_AppLostFocus(std::make_shared<TimeState>(t));
}

bool StreakManager::IsStreakBoostActive() {
  auto* p = Profile();
  if (!p || !p->Streak_Boost_ExpireTime()) return false;
  // Compared as the time away is: trusted GMT on both sides, or the device clock on both.
  const TimeState& expiry = *p->Streak_Boost_ExpireTime();
  const TimeState now = TimeSystem::CreateFakeGMTTime();
  if (IsDeviceReading(expiry) || IsDeviceReading(now)) return expiry.OfflineTime > now.OfflineTime;
  return expiry.GMTTime > now.GMTTime;
}

void StreakManager::DoStreakList() {
  StreakRewards.emplace();
  const std::string value = RemoteConfigManager::STREAK_REWARDS();
  size_t start = 0;
  while (true) {
    size_t comma = value.find(',', start);
    StreakRewards->push_back(RewardData::Deserialize_Rewards(std::string_view(value).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

void StreakManager::Initialize(std::function<void()> callback) {
  auto* p = Profile();
  if (p && !p->Streak_AppLostFocus()) SetUnFocusTime(TimeSystem::CreateFakeGMTTime());
  DoStreakList();
  eng::Ref<StreakManager> self(this);
  TimeSystem::GetOnlineTime(
      [self, callback](const TimeState& time, TimeType type, RegionData&) {
        _initialized = true;
        if (auto old = UnFocusTime()) CheckStreakTime(*old, time, type == TimeType::Offline);
        if (callback) callback();
      },
      false);
}

double StreakManager::SecondsAway(const TimeState& oldTime, const TimeState& now, bool isOffline) {
  // Both sides of one kind: trusted GMT, or the device clock when either side lacks trusted time.
  const bool device = isOffline || IsDeviceReading(oldTime) || IsDeviceReading(now);
  const eng::TimeSpan elapsed = device ? now.OfflineTime - oldTime.OfflineTime : now.GMTTime - oldTime.GMTTime;
  return elapsed.TotalSeconds();
}

void StreakManager::CheckStreakTime(const TimeState& oldTime, const TimeState& now, bool isOffline) {
  if (IsStreakBoostActive()) return;
  if (SecondsAway(oldTime, now, isOffline) > RemoteConfigManager::STREAK_OVERTIME()) {
    SetStreak(0);
    SetLastStreak(0);
  }
}

void StreakManager::SetStreak(int amount) {
  if (!_initialized || !StreakRewards) return;
  SetLastStreak(CurrentStreak());
  SetCurrentStreak(amount < 0 ? CurrentStreak() + 1 : amount);
}

std::optional<std::vector<RewardData>> StreakManager::GiveCurrentStreak(bool AdvanceStreak) {
  const int step = CurrentStreak();
  if (!StreakRewards || step < 0) return std::nullopt;
  const std::vector<RewardData>& rewards = (*StreakRewards)[static_cast<size_t>(step)];
  if (auto* s = CurrentSession()) {
    s->ThisLevelStreak = rewards;
    s->StreakChecked = true;
  }
  if (AdvanceStreak) SetStreak(-1);
  return rewards;
}

int StreakManager::BeesOfStep(const std::vector<RewardData>& step) {
  int bees = 0;
  for (const auto& r : step)
    if (r.Currency_Key == CurrencyManager_Template::BEES) bees = r.Amount;
  return bees;
}

void StreakManager::GiveStreakReward(bool AdvanceStreak) {
  auto data = GiveCurrentStreak(AdvanceStreak);
  if (!data) {
    Trace::LogError("[No Controlado]: StreakManager: data is null");
    return;
  }
  const int bees = TakeBees(*data);
  RewardData::GiveRewardsToPlayer(*data);
  if (bees <= 0) return;
  if (GameFlow_Template::isInstanceNull() || !GameFlow_Template::i()) {
    Trace::LogError("[No Controlado]: StreakManager: GameFlow.i is null");
    return;
  }
  auto* s = CurrentSession();
  if (!s) {
    Trace::LogError("[No Controlado]: StreakManager: GameFlow.i.CurrentSession is null");
    return;
  }
  FireFreeBees(bees, *s);
}

int StreakManager::TakeBees(std::vector<RewardData>& rewards) {
  // Walked from the end, so the amount kept is that of the first bee reward in list order.
  int bees = 0;
  for (int k = static_cast<int>(rewards.size()) - 1; k >= 0; --k) {
    if (rewards[static_cast<size_t>(k)].Currency_Key == CurrencyManager_Template::BEES) {
      bees = rewards[static_cast<size_t>(k)].Amount;
      rewards.erase(rewards.begin() + k);
    }
  }
  return bees;
}

void StreakManager::FireFreeBees(int bees, const LevelSession& session) {
  bees = std::min(bees, RemoteConfigManager::BEES_USED_AT_START());
  GEvent_Controller_FreeBees_Given e;
  e.amountOfFreeBees = std::max(0, std::min(bees, session.AmountOfWordsAceptingBees()));
  e.FireEvent();
}

void StreakManager::GrantStep(bool AdvanceStreak) {
  auto data = GiveCurrentStreak(AdvanceStreak);
  if (!data) return;
  const int bees = TakeBees(*data);
  RewardData::GiveRewardsToPlayer(*data);
  auto* s = CurrentSession();
  if (bees > 0 && s) FireFreeBees(bees, *s);
}

void StreakManager::SetStreakBoost(int minutes) {
  auto* p = Profile();
  if (!p) return;
  // A boost granted before the table is built keeps only its expiry; the step is set once known.
  if (StreakRewards) p->SetStreak_Current_Streak(StepCount() - 1);
  p->SetStreak_Boost_ExpireTime(
      std::make_shared<TimeState>(TimeSystem::CreateFakeGMTTime(eng::TimeSpan::FromMinutes(minutes))));
}

void StreakManager::OnApplicationFocus(bool focused) {
  if (!_initialized) return;
  if (!focused) {
    SetUnFocusTime(TimeSystem::CreateFakeGMTTime());
    return;
  }
  TimeSystem::GetOnlineTime(
      [](const TimeState& time, TimeType type, RegionData&) {
        if (auto old = UnFocusTime()) CheckStreakTime(*old, time, type == TimeType::Offline);
      },
      false);
}

void StreakManager::Install() {
  LevelNeighbours::GiveStreakReward = [](bool advance) { GiveStreakReward(advance); };
  LevelNeighbours::SetStreak = [](int amount) { SetStreak(amount); };
  LevelNeighbours::SetStreakBoost = [](int minutes) { SetStreakBoost(minutes); };
  RewardData::GiveBooster = [](int minutes) { SetStreakBoost(minutes); };
  LevelNeighbours::StreakMarkerPanel_Initialize = [](std::function<void()> onFinish) {
    if (auto* panel = StreakMarkerPanel::instance.get()) {
      panel->Initialize(std::move(onFinish), false, 0);
    } else if (onFinish) {
      onFinish();
    }
  };
}

void StreakInitializer::Initialize(TolvanInitParameters parameters) {
  if (!parameters.gameObject) {
    Trace::LogError("StreakManager: no shared object to put the manager on");
    if (parameters.Callback) parameters.Callback();
    return;
  }
  StreakManager::Install();
  parameters.gameObject->AddComponent<StreakManager>()->Initialize(parameters.Callback);
}
