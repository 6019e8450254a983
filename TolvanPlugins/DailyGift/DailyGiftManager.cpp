/*
 * Decides when the next entry of the gift list may be given, pays it and moves on to the following
 * one. A readiness check compares the present time with the stamp of the last gift, on trusted
 * time or on the device clock as the profile's flag says, and caches its answer for callers that
 * cannot wait. Giving a gift shows the chest, advances the index, clears the cached answer and
 * takes a new stamp; DailyBlocked refuses further gifts until the time service has answered. Stamp
 * and index live in the profile, while the manager holds settings, the parsed list and short-lived
 * state.
 */
#include "TolvanPlugins/DailyGift/DailyGiftManager.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

eng::Ref<DailyGiftManager_Template> DailyGiftManager_Template::_instance;
bool DailyGiftManager_Template::DailyBlocked = false;

namespace {
// The value is not read; its initialiser exists to register ResetStatics when the program loads.
const bool kReset = eng::OnReset([] { DailyGiftManager_Template::ResetStatics(); });
const DailyGiftSettings kDefaults;
// A stamp for runs without a profile (nothing is kept).
TimeState g_noProfileStamp;
}  // namespace

// DailyBlocked is cleared here because its usual clearing happens in a time answer; a flag left
// true would make GivePlayerDailyGift refuse gifts.
void DailyGiftManager_Template::ResetStatics() {
  _instance = {};
  DailyBlocked = false;
}

DailyGiftManager_Template* DailyGiftManager_Template::i() { return _instance.get(); }

// The first manager to wake keeps the place, while SetInstance replaces whatever is there.
void DailyGiftManager_Template::Awake() {
  if (!_instance.get()) _instance = eng::Ref<DailyGiftManager_Template>(this);
}

// Falls back to the built-in defaults, so type and period can be read before Initialize has run or
// when it was handed null.
const DailyGiftSettings& DailyGiftManager_Template::s() const { return settings ? *settings : kDefaults; }

// Returns a reference into the profile: callers change the stored stamp by assigning through it.
TimeState& DailyGiftManager_Template::LastGivenGiftTime() {
  auto* p = Profile::instance();
  if (!p) return g_noProfileStamp;
  if (!p->_LastGivenGiftTime) {
    // Two days back passes both modes with the default settings: the date is earlier than today,
    // and 172800 seconds exceed the period of 86400.
    const eng::DateTime t = eng::DateTime::Now() - eng::TimeSpan(2, 0, 0, 0);
    p->_LastGivenGiftTime = std::make_shared<TimeState>(t, t, t);
  }
  return *p->_LastGivenGiftTime;
}

void DailyGiftManager_Template::Initialize(std::shared_ptr<DailyGiftSettings> mySettings) {
  settings = std::move(mySettings);
  DoSchedule();
  auto* p = Profile::instance();
  // Only a profile born in this run waits for its first gift; a returning player is never "new" again.
  if (!s().StartsReclaimable && p && p->CreatedThisRun) UpdateLastGivenTime();
  SetUpAutoCheck();
}

// Builds the list anew from the config value, so references to entries of the earlier list are no
// longer valid afterwards.
void DailyGiftManager_Template::DoSchedule() {
  _DailyGiftScheduleList.emplace();
  const std::string value = RemoteConfigManager::DAILYGIFTS();
  size_t start = 0;
  while (true) {
    // For "a,b" the first pass finds the comma at 1 and takes "a", the second starts at 2, finds
    // none and takes the rest, "b". The piece is stored before the loop ends, so a value without
    // commas still gives one entry.
    size_t comma = value.find(',', start);
    _DailyGiftScheduleList->emplace_back(
        std::string_view(value).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

const std::vector<DailyGift>& DailyGiftManager_Template::DailyGiftScheduleList() {
  // Built on first use, for callers that come before Initialize.
  if (!_DailyGiftScheduleList) DoSchedule();
  return *_DailyGiftScheduleList;
}

int DailyGiftManager_Template::NextGiftIndex() const {
  auto* p = Profile::instance();
  return p ? p->_NextGiftIndex : 0;
}

std::optional<DailyGift> DailyGiftManager_Template::NextGift() {
  const auto& list = DailyGiftScheduleList();
  if (list.empty()) return std::nullopt;
  const int k = NextGiftIndex();
  // The saved index can outlive the list it was made for: with index 6 and five entries left, the
  // first entry is next.
  return list[k < 0 || k >= static_cast<int>(list.size()) ? 0 : static_cast<size_t>(k)];
}

// Both times must be read from the same field, device time with device time or trusted with
// trusted; mixing them would count the gap between the two clocks as waiting time. A check is not
// a pure question: in calendar mode it can also reset the profile's index.
bool DailyGiftManager_Template::isGiftReady_Time(const TimeState& tnow, const TimeState& tthen, bool AvoidOnline) {
  const eng::DateTime n = AvoidOnline ? tnow.OfflineTime : tnow.GMTTime;
  const eng::DateTime t = AvoidOnline ? tthen.OfflineTime : tthen.GMTTime;
  if (Type() == DailyGiftType::CalendarDay) {
    const eng::DateTime dn = n.Date(), dt = t.Date();
    // A gift on Monday checked on Tuesday gives Monday + 1 = Tuesday and keeps the index. Checked
    // on Wednesday the two differ, a day was missed, and the list goes back to its first entry if
    // the config asks for it.
    if (dt < dn && dt + eng::TimeSpan(1, 0, 0, 0) != dn && RemoteConfigManager::DAILYGIFT_RESET_ON_FAIL() >= 1) {
      if (auto* p = Profile::instance()) p->_NextGiftIndex = 0;
    }
    // Only a later date is a new day: a clock set back and forth again must not pay a gift each time.
    return dn > dt;
  }
  // The full period counts as ready: with 86400, a gap of 86399 seconds is too short and 86400 is
  // enough. A clock set back gives a negative gap and no gift.
  return (n - t).TotalSeconds() >= GiftPeriod();
}

// A stamp on the device clock is judged before this returns; a trusted one is judged in the time
// service's answer. Either way the result is cached before the callback runs, and the callback may
// be null.
void DailyGiftManager_Template::IsGiftReady(std::function<void(bool)> callback) {
  auto* p = Profile::instance();
  eng::Ref<DailyGiftManager_Template> self(this);
  if (p && p->DailyGiftOnlineTime()) {
    TimeSystem::GetOnlineTime(
        [self, callback](const TimeState& received, TimeType type, RegionData&) {
          auto* m = self.get();
          // With the manager gone the callback is not called.
          if (!m) return;
          // This has to come before the comparison below, which reads the stamp that may be moved
          // here.
          if (type != TimeType::Offline) BringBackAFutureStamp(TimeState::ExchangedCopy(received));
          const bool ready = m->isGiftReady_Time(TimeState::ExchangedCopy(received), LastGivenGiftTime(),
                                                 type == TimeType::Offline);
          m->_instant_Gift_Rdy = ready;
          if (callback) callback(ready);
        },
        false);
    return;
  }
  const bool ready = isGiftReady_Time(TimeSystem::CreateFakeGMTTime(), LastGivenGiftTime(), true);
  _instant_Gift_Rdy = ready;
  if (callback) callback(ready);
  // Runs after the answer, so this check is still judged on the device clock; once the conversion
  // succeeds, later checks take the trusted branch above.
  TryTransformTimeToOnline();
}

void DailyGiftManager_Template::BringBackAFutureStamp(const TimeState& trustedNow) {
  // A stamp ahead of trusted now was taken on a clock that ran ahead (a device clock set forward,
  // kept when the stamp became trusted). Left as it is, it would hold every gift back for as long as
  // that clock ran ahead; brought back to now (paying nothing), the gift comes on the next day. Only
  // a sound trusted reading moves it: a device clock set back and forth must never pay twice.
  auto* p = Profile::instance();
  if (!p || !p->DailyGiftOnlineTime() || !TimeSystem::TrustedNowIsSound()) return;
  TimeState& stamp = LastGivenGiftTime();
  // A lead of up to kFutureStampSeconds, the limit included, is tolerated and leaves the stamp
  // alone.
  if ((stamp.GMTTime - trustedNow.GMTTime).TotalSeconds() <= TimeSystem::kFutureStampSeconds) return;
  Trace::LogWarning("DailyGift: the last gift's time " + stamp.GMTTime.ToString("yyyy-MM-dd HH:mm") +
                    " lies ahead of the trusted time; it is brought back to now");
  stamp = trustedNow;
}

// Answers at once from the cache. With nothing cached it starts a check and says false, so a ready
// gift shows at the earliest on the next call.
bool DailyGiftManager_Template::Instant_Gift_Rdy() {
  if (_instant_Gift_Rdy) return *_instant_Gift_Rdy;
  IsGiftReady(nullptr);
  return false;
}

void DailyGiftManager_Template::TryTransformTimeToOnline() {
  // Without trusted time every try is a network request: at most one a minute of real time.
  if (!TimeSystem::firstOnlineCheckOK) {
    const double now = eng::Engine::Get().realtimeSinceStartup();
    // After a try at 10 s, a call at 69 s is turned away and one at 70 s goes through. The first
    // call has no earlier try and passes.
    if (lastTransformTry_ && now - *lastTransformTry_ < TransformRetrySeconds) return;
    lastTransformTry_ = now;
  }
  TimeSystem::GetOnlineTime(
      [](const TimeState& r, TimeType type, RegionData&) {
        if (type == TimeType::Offline) return;
        auto* p = Profile::instance();
        if (!p) return;
        TimeState& st = LastGivenGiftTime();
        // The lines below add an offset to this field, so an unset time is first replaced by one
        // shortly before now.
        if (st.OfflineTime == eng::DateTime::MinValue())
          st.OfflineTime = eng::DateTime::Now() - eng::TimeSpan(55, 0, 0);
        // The offsets are crossed on purpose, to match the exchanged copies stored elsewhere. With
        // trusted local time 10:00, GMT 08:00 and the device at 10:05, a stamp of 09:00 gets
        // GMTTime 08:55 (minus 5 minutes) and LocalTime 06:55 (minus 2:05).
        st.GMTTime = st.OfflineTime + (r.LocalTime - r.OfflineTime);
        st.LocalTime = st.OfflineTime + (r.GMTTime - r.OfflineTime);
        // The flag must be set before the next call, which does nothing for a stamp not marked as
        // trusted.
        p->SetDailyGiftOnlineTime(true);
        BringBackAFutureStamp(TimeState::ExchangedCopy(r));
      },
      false);
}

// Does not test readiness itself; the caller must have done so. It refuses only while a stamp is
// being taken or when the list is empty.
std::optional<DailyGift> DailyGiftManager_Template::GivePlayerDailyGift(bool) {
  // Cleared first, so a refused call does not leave the result of an earlier chest behind.
  lastChestOpened = false;
  if (DailyBlocked) return std::nullopt;
  const auto& list = DailyGiftScheduleList();
  if (list.empty()) return std::nullopt;
  const int old = NextGiftIndex();
  const int count = static_cast<int>(list.size());
  const int index = old < 0 || old >= count ? 0 : old;
  // A copy, so what listeners and the caller receive does not depend on the list staying as it is.
  DailyGift gift = list[static_cast<size_t>(index)];
  lastChestOpened = ChestPopUp::SetChest_Normal(gift.Rewards, ChestPopUp::REWARD_TITLE_DAILY_GIFT, "Normal_Chest",
                                                false, true, true, true, false, false);
  int next = index + 1;
  // With seven entries and index 6, next becomes 7 and turns into 0 when the list restarts, or
  // stays at 6 so that the last gift repeats.
  if (next >= count) next = s().RestartListOnFinish ? 0 : index;
  if (auto* p = Profile::instance()) p->_NextGiftIndex = next;
  // Today's gift is taken: the next is not ready before its period, so a panel opened again shows no
  // gift to collect until a readiness check says otherwise.
  _instant_Gift_Rdy = false;
  UpdateLastGivenTime();
  OnGift.Invoke(gift);
  FireActiveDailyGift(false);
  GEvent_Day_DailyGiftRecieved e;
  // The event points at the local copy, which ends with this call; a listener that needs the gift
  // later must copy it.
  e.Gift = &gift;
  e.index = index;
  e.Description = "DailyGift: Gift was given to the player";
  e.FireEvent();
  return gift;
}

// Blocks giving until the answer arrives, because the old stamp would still count as ready in
// between.
void DailyGiftManager_Template::UpdateLastGivenTime() {
  DailyBlocked = true;
  TimeSystem::GetOnlineTime(
      [](const TimeState& received, TimeType type, RegionData&) {
        auto* p = Profile::instance();
        if (p) {
          TimeState& st = LastGivenGiftTime();
          if (type == TimeType::Offline) {
            const eng::DateTime now = eng::DateTime::Now();
            // Without trusted time the stamp moves on by the elapsed device time, which keeps the
            // distances between its three fields. From device 09:00 and GMTTime 08:55, a gift at
            // 12:00 gives a span of 3 hours and GMTTime 11:55.
            const eng::TimeSpan span = now - st.OfflineTime;
            st = TimeState(st.LocalTime + span, st.GMTTime + span, now);
            p->SetDailyGiftOnlineTime(false);
          } else {
            st = TimeState::ExchangedCopy(received);
            p->SetDailyGiftOnlineTime(true);
          }
        }
        // Stands outside the profile test, so a run without a profile is unblocked too.
        DailyBlocked = false;
      },
      false);
}

eng::TimeSpan DailyGiftManager_Template::TimeToNextGift() {
  const TimeState& st = LastGivenGiftTime();
  const eng::DateTime now = eng::DateTime::Now();
  if (Type() == DailyGiftType::CalendarDay) {
    eng::DateTime t = now;
    auto* p = Profile::instance();
    // Estimates trusted now without a request: the trusted stamp plus the device time passed since
    // it.
    if (p && p->DailyGiftOnlineTime()) t = st.GMTTime + (now - st.OfflineTime);
    // At 21:30 this takes tomorrow 21:30, cuts it to midnight and subtracts, leaving 2:30. At
    // exactly midnight a whole day is left.
    return ClampToDays(t + eng::TimeSpan(1, 0, 0, 0)) - t;
  }
  // Measured on the device clock alone; the result is negative once the period has run out.
  return st.OfflineTime + SecondsToTimeSpan(GiftPeriod()) - now;
}

void DailyGiftManager_Template::FireActiveDailyGift(bool active) {
  GEvent_IAPS_DailyGift e;
  e.active = active;
  e.Description = "Activamos el daily gift";
  e.UserEvent = true;
  e.FireEvent();
}

void DailyGiftManager_Template::SetUpAutoCheck() {
  eng::Ref<DailyGiftManager_Template> self(this);
  LoadingScreenManager::WaitForOthers_AddStarter([self] {
    if (auto* m = self.get()) m->AutoCheck_LoadingScreen();
  });
  // Keeps a second Initialize from registering the level listener twice.
  if (!levelFinishedListener_) {
    levelFinishedListener_ = 1;
    GEvent_Controller_LevelFinishedCalled::RegisterListener(
        {this, [self](GEvent_Controller_LevelFinishedCalled&) {
           if (auto* m = self.get()) m->AutoCheck(nullptr);
         }});
  }
}

void DailyGiftManager_Template::OnDisable() {
  if (levelFinishedListener_) {
    GEvent_Controller_LevelFinishedCalled::UnregisterListener({this, nullptr});
    levelFinishedListener_ = 0;
  }
}

// The callback learns only that the check is over; the answer itself stays in the cached flag.
void DailyGiftManager_Template::AutoCheck(std::function<void()> callback) {
  IsGiftReady([callback](bool ready) {
    Trace::Log(std::string("DailyGift is ") + (ready ? "" : "NOT ") + "ready");
    if (callback) callback();
  });
}

void DailyGiftManager_Template::AutoCheck_LoadingScreen() {
  AutoCheck([] {
    // Called whether or not a gift is ready, since the loading screen waits for the check and not
    // for its result.
    if (LoadingScreenManager::WaitForOthers_Finisher) LoadingScreenManager::WaitForOthers_Finisher();
  });
}

// ---- the game's manager ----

void DailyGiftManager::Initialize(std::shared_ptr<DailyGiftSettings> mySettings) {
  DailyGiftManager_Template::Initialize(std::move(mySettings));
  eng::Ref<DailyGiftManager> self(this);
  remoteListener_ = RemoteConfigManager_Template::OnUpdated.Add([self] {
    if (auto* m = self.get()) m->UpdateData();
  });
}

void DailyGiftManager::UpdateData() {
  // Only the first update after start rebuilds the list, a second later.
  if (remoteListener_) RemoteConfigManager_Template::OnUpdated.Remove(remoteListener_);
  remoteListener_ = 0;
  StartCoroutine(rescheduleRoutine());
}

// The old list stays in use during the wait. The profile's index is left as it is, so the range
// checks on reading have to cope with a shorter new list.
eng::Routine DailyGiftManager::rescheduleRoutine() {
  co_await eng::WaitForSeconds{1.0f};
  DoSchedule();
}

void DailyGiftManager::OnDisable() {
  if (remoteListener_) RemoteConfigManager_Template::OnUpdated.Remove(remoteListener_);
  remoteListener_ = 0;
}

void DailyGiftInitialize::Initialize(TolvanInitParameters parameters) {
  if (!parameters.gameObject) {
    Trace::LogError("DailyGift: no shared object to put the manager on");
    // The callback runs on this path as well, so the starter is told that this step has ended.
    if (parameters.Callback) parameters.Callback();
    return;
  }
  auto* manager = parameters.gameObject->AddComponent<DailyGiftManager>();
  DailyGiftManager_Template::SetInstance(manager);
  // The hook looks the manager up at each call, so it answers false after the instance has been
  // dropped.
  LevelNeighbours::Instant_Gift_Rdy = [] {
    auto* m = DailyGiftManager_Template::i();
    return m && m->Instant_Gift_Rdy();
  };
  eng::Ref<DailyGiftManager> ref(manager);
  auto callback = parameters.Callback;
  parameters.ScriptableObjectLoaderHelper<DailyGiftSettings>(
      DailyGiftManager_Template::prefsPathFromResources, [ref, callback](std::shared_ptr<DailyGiftSettings> asset) {
        // The gift is required: without its asset it still starts, on the default settings.
        if (!asset) Trace::LogError("DailyGift: settings asset \"DailyGiftSettings\" is missing; using defaults");
        if (auto* m = ref.get()) m->Initialize(asset);
        if (callback) callback();
        // Fills the cached answer early for Instant_Gift_Rdy. The reference is tested again
        // because the callback before it may have removed the manager.
        if (auto* m = ref.get()) m->IsGiftReady([](bool) {});
      });
}

void DailyGiftManager_Template::GiveMoneyToPlayer(int amount, std::optional<eng::Vec3> start) {
  auto* currency = CurrencyManager_Template::i();
  if (!currency) {
    Trace::LogError("DailyGift: no currency manager; the coins could not be given");
    return;
  }
  currency->AddCurrency_UpdateUIAnimate("Money", amount, start.has_value(), start, std::nullopt, "singlecoin", true,
                                        0.5f);
  // Saved only after the coins were added; without a currency manager nothing is added or saved.
  if (auto* p = Profile::instance()) p->Save();
}
