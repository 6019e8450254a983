/*
 * Derives GMT time from the device clock and a measured correction. A request reads the date
 * header of an HTTP answer and stores its distance from the device clock as offsets; later reads
 * add these to the clock instead of asking again, unless forced. The tick routine announces
 * periods, while the auto checker, the loading screen and the return from pause refresh the time
 * and report through OnAutoOnlineUpdate. Offsets, region and flags are static and outlive the
 * component. Some answers arrive within the call itself, so callers must set their state first.
 */
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "TolvanPlugins/BasicTools/AndroidUtils/TolvanAndroidUtils.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/DeviceContext/DeviceContext.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/net/http.h"

TimeSystem::GameHooks TimeSystem::hooks;
// The bool tells whether a network check was demanded, not whether it succeeded; a failed request
// shows as TimeType::Offline.
eng::Signal<const TimeState&, TimeType, bool> TimeSystem::OnAutoOnlineUpdate;
eng::Signal<eng::DateTime> TimeSystem::OnTimerUpdate;
eng::DateTime TimeSystem::FirstTickAt, TimeSystem::LastTickTime, TimeSystem::GameStartedAt;
bool TimeSystem::isFirstTime = true;
bool TimeSystem::firstOnlineCheckOK = false;
// Server time minus device clock, empty until a date has been parsed. With the device at 14:00 and
// GMT at 12:00, gmtOffset is -2 h.
std::optional<eng::TimeSpan> TimeSystem::gmtOffset, TimeSystem::localOffset;
RegionData TimeSystem::regionData;
TimeType TimeSystem::lastAnswerType = TimeType::Local;

std::function<double()> TimeSystem::MonotonicSeconds;

namespace {
eng::Ref<TimeSystem> g_instance;
bool g_region_set = false;
// The device clock and the monotonic clock at the last trusted answer.
std::optional<std::pair<eng::DateTime, double>> g_trustedAnchor;
// How far the device clock may drift from the monotonic clock before a reading counts as unsound.
constexpr double kClockDriftSeconds = 120;

// steady_clock is not moved by changes to the wall clock, which lets it expose them.
double Monotonic() {
  if (TimeSystem::MonotonicSeconds) return TimeSystem::MonotonicSeconds();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
[[maybe_unused]] const bool g_reset = eng::OnReset([] { TimeSystem::ResetStatics(); });

// Seconds between automatic checks, never below one, so a setting of 0 cannot start a check per frame.
float Interval(int32_t seconds) { return static_cast<float>(std::max(seconds, 1)); }
}  // namespace

void TimeSystem::ResetStatics() {
  g_instance.Reset();
  hooks = GameHooks{};
  OnAutoOnlineUpdate.Clear();
  OnTimerUpdate.Clear();
  FirstTickAt = LastTickTime = GameStartedAt = eng::DateTime();
  isFirstTime = true;
  firstOnlineCheckOK = false;
  gmtOffset.reset();
  localOffset.reset();
  regionData = RegionData();
  g_region_set = false;
  lastAnswerType = TimeType::Local;
  g_trustedAnchor.reset();
  MonotonicSeconds = nullptr;
}

void TimeSystem::MarkTrustedAnswer() { g_trustedAnchor.emplace(eng::DateTime::Now(), Monotonic()); }

// Compares the time elapsed on both clocks since the last trusted answer. If the device clock
// gained 3600 s while the monotonic one counted 60 s, the gap of 3540 s exceeds 120 and the
// reading is unsound; a gap of exactly 120 s still passes. A parsed date can set gmtOffset
// although the region part failed, so firstOnlineCheckOK is required as well.
bool TimeSystem::TrustedNowIsSound() {
  if (!firstOnlineCheckOK || !gmtOffset || !g_trustedAnchor) return false;
  const double device = (eng::DateTime::Now() - g_trustedAnchor->first).TotalSeconds();
  const double passed = Monotonic() - g_trustedAnchor->second;
  return std::abs(device - passed) <= kClockDriftSeconds;
}

// ---- instance ----

TimeSystem* TimeSystem::i() {
  if (!g_instance && eng::Engine::Current()) {
    if (auto* found = eng::FindObjectOfType<TimeSystem>()) g_instance.Reset(found);
  }
  return g_instance.get();
}

void TimeSystem::Awake() {
  if (!g_instance) g_instance.Reset(this);
}

void TimeSystem::OnDestroy() {
  OnAutoOnlineUpdate.Remove(auto_listener_id_);
  // Only the registered instance clears the reference, so destroying a duplicate leaves the first
  // in place.
  if (g_instance.get() == this) g_instance.Reset();
}

TimeSystemSettings* TimeSystem::s() {
  if (!TimeSystemSettings_Object) TimeSystemSettings_Object = std::make_shared<TimeSystemSettings>();
  return TimeSystemSettings_Object.get();
}

std::shared_ptr<TimeSystemRCData> TimeSystem::rcData() {
  auto record = RemoteConfigManager::TimeRegionRCSettings();
  return record ? record : std::make_shared<TimeSystemRCData>();
}

// ---- answers ----

void TimeSystem::Deliver(const Answer& callback, const TimeState& state, TimeType type) {
  lastAnswerType = type;
  if (callback) callback(state, type, regionData);
}

eng::DateTime TimeSystem::GMTReading(eng::DateTime deviceNow) {
  // The device's local time moved by the trusted offset is a GMT time: it is kept as one, so that it
  // packs and reads back the same in every time zone. Without trusted time the reading is the device
  // clock as it stands.
  if (!gmtOffset) return deviceNow;
  return eng::DateTime::SpecifyKind(deviceNow + *gmtOffset, eng::DateTimeKind::Utc);
}

TimeState TimeSystem::CreateFakeGMTTime(std::optional<eng::TimeSpan> otherOffset) {
  eng::TimeSpan extra = otherOffset.value_or(eng::TimeSpan());
  eng::DateTime now = eng::DateTime::Now();
  return TimeState(GMTReading(now + extra), now + (LocalOffset() + extra), now + extra);
}

// Asks the network when forced or until one request has fully succeeded; afterwards it answers
// inside the call from the device clock plus the offsets, labelled GMT. With no instance to send
// the request, all three times are the device clock and the type is Offline.
void TimeSystem::GetOnlineTime(Answer callback, bool ForceUpdate) {
  if (ForceUpdate || !firstOnlineCheckOK) {
    if (TimeSystem* system = i()) {
      system->getRegionAndTimeOnline(std::move(callback));
    } else {
      eng::DateTime now = eng::DateTime::Now();
      Deliver(callback, TimeState(now, now, now), TimeType::Offline);
    }
    return;
  }
  if (callback) {
    eng::DateTime now = eng::DateTime::Now();
    Deliver(callback, TimeState(GMTReading(now), now + LocalOffset(), now), TimeType::GMT);
  }
}

// Rounds down to the start of the period but keeps the part below one millisecond. For
// EveryMinute, 12:34:56.789 plus 0.1234 ms becomes 12:34:00 plus 0.1234 ms. A period other than
// frame, hour or minute rounds to the second.
eng::DateTime TimeSystem::ClampDateTimeTo(eng::DateTime convert, TimeSystemUpdatePeriodEnum period) {
  eng::DateTime t = eng::DateTime::FromBinary(convert.ToBinary());
  if (period == TimeSystemUpdatePeriodEnum::EveryFrame) return t;
  int64_t ticks = t.Ticks();
  int64_t belowMs = ticks % eng::TimeSpan::TicksPerMillisecond;
  int64_t unit = period == TimeSystemUpdatePeriodEnum::EveryHour     ? eng::TimeSpan::TicksPerHour
                 : period == TimeSystemUpdatePeriodEnum::EveryMinute ? eng::TimeSpan::TicksPerMinute
                                                                     : eng::TimeSpan::TicksPerSecond;
  return eng::DateTime(ticks - ticks % unit + belowMs, t.Kind());
}

void TimeSystem::SetFallbackRegion() {
  try {
    regionData = RegionData(TolvanAndroidUtils::CountryCode());
  } catch (const std::exception& e) {
    Trace::LogError(std::string("TimeSystem Failed when retrieving Data from AndroidUtils.aar: ") + e.what() +
                    ". RegionData is unknown");
    regionData = RegionData();
  }
  // Set even when the lookup failed; getRegionAndTimeOnline tests for Unknown separately and tries
  // again when there is no internet.
  g_region_set = true;
}

// ---- start-up ----

void TimeSystem::Initialize(Answer callback) {
  firstOnlineCheckOK = false;
  GameStartedAt = eng::DateTime::Now();
  // The base is rounded down, so the first tick falls on a period boundary: a start at 12:34:56
  // with EveryMinute ticks at about 12:35:00, after 4 s rather than 60.
  FirstTickAt = LastTickTime = ClampDateTimeTo(GameStartedAt, UpdatePeriod());
  StartCoroutine(TickRoutine());
  if (s()->SecondsBetweenAutoCheck > 0) autoCheckerCor = StartCoroutine(AutoChecker());
  if (hooks.addLoadingScreenStarter) hooks.addLoadingScreenStarter([] { LoadingScreenStarter(); });
  // Stored before the request, because without internet the answer arrives before
  // getRegionAndTimeOnline returns.
  initCallback = std::move(callback);
  eng::Ref<TimeSystem> self(this);
  getRegionAndTimeOnline([self](const TimeState& state, TimeType type, RegionData& region) {
    Trace::Log("(Init) Online Time Updated! " + std::string(TimeTypeName(type)) + " was online time\nRegion: " +
               region.ToString());
    if (TimeSystem* system = self.get()) {
      auto callback = std::move(system->initCallback);
      system->initCallback = nullptr;
      if (callback) callback(state, type, region);
    }
  });
}

void TimeSystem::getRegionAndTimeOnline(Answer callback) {
  if (!DeviceContext::HasInternet()) {
    if (!g_region_set || regionData.DataType() == RegionData::RegionDataType::Unknown) SetFallbackRegion();
    eng::DateTime now = eng::DateTime::Now();
    Deliver(callback, TimeState(now, now, now), TimeType::Offline);
    return;
  }
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    eng::DateTime now = eng::DateTime::Now();
    Deliver(callback, TimeState(now, now, now), TimeType::Offline);
    return;
  }
  StartCoroutine(RequestRoutine(std::move(callback)));
}

eng::Routine TimeSystem::RequestRoutine(Answer callback) {
  auto record = rcData();
  // Geolocation is asked only while isFirstTime holds, and both endings clear that flag. If the
  // first request fails, the region comes from telephony and later requests fetch the time alone.
  bool geolocation = record->IsURLIpApi() && isFirstTime;
  std::string url = geolocation ? record->EndpointURL() : s()->OnlineTime_URL;
  auto request = eng::net::HttpRequest::Get(url);
  float counter = 0;
  float timeout = s()->OnlineTime_TimeOut;
  // The transport's own limit is only a backstop for a game clock that stands still.
  request->SetTimeout(std::max(1.0, static_cast<double>(timeout)) + 10.0);

  std::string error;
  try {
    request->SendWebRequest();
  } catch (const std::exception&) {
    error = "Send Web Request";
  }
  // The limit is counted in game time and tested once per frame; a request found done when the
  // loop ends is still accepted. A failed send has already set error and skips the wait.
  while (error.empty() && counter <= timeout && !request->isDone()) {
    co_await eng::NextFrame{};
    counter += eng::Time::deltaTime();
  }
  if (error.empty() && !request->isDone()) {
    error = "timeout";
    request->Abort();  // its late answer is not used
  } else if (error.empty() && (request->result() == eng::net::HttpResult::ConnectionError ||
                               request->result() == eng::net::HttpResult::ProtocolError ||
                               request->result() == eng::net::HttpResult::Aborted)) {
    error = "network";
  }

  bool success = false;
  std::optional<eng::DateTime> gmt, local;
  if (error.empty()) {
    std::string dateError, regionError;
    auto header = request->GetResponseHeader("date");
    if (!header || header->empty()) {
      dateError = "date_extraction";
    } else if (auto utc = eng::DateTime::ParseHttpDate(*header)) {
      gmt = eng::DateTime::SpecifyKind(*utc, eng::DateTimeKind::Utc);
      // An HTTP date is in GMT, so it is marked Utc before ToLocalTime applies the device's time
      // zone.
      local = eng::DateTime::SpecifyKind(*utc, eng::DateTimeKind::Utc).ToLocalTime();
    } else {
      dateError = "date_format";
    }
    std::shared_ptr<IpApiResponse> answer;
    if (geolocation) {
      if (request->text().empty()) {
        regionError = "ipApi empty body";
      } else {
        answer = std::make_shared<IpApiResponse>();
        std::string parseError;
        if (!eng::FromJson(request->text(), *answer, &parseError)) {
          regionError = "deserialize error: " + parseError;
          answer.reset();
        }
      }
    }
    if (gmt) {
      gmtOffset = *gmt - eng::DateTime::Now();
      localOffset = *local - eng::DateTime::Now();
    }
    if (isFirstTime) {
      if (geolocation && answer) {
        regionData = RegionData(answer);
        g_region_set = true;
      } else {
        SetFallbackRegion();
      }
    }
    // A geolocation request must yield both date and region to succeed; a plain one needs just the
    // date. An empty dateError implies that gmt and local are set, which is what allows them to be
    // dereferenced below.
    success = dateError.empty() && (!geolocation || regionError.empty());
    error = !regionError.empty() ? regionError : dateError;
  } else if (isFirstTime) {
    SetFallbackRegion();
  }

  if (success) {
    // Set before Deliver, so a callback that asks for the time again without forcing is served
    // from the offsets rather than starting another request.
    firstOnlineCheckOK = true;
    MarkTrustedAnswer();
    isFirstTime = false;
    Deliver(callback, TimeState(*gmt, *local, eng::DateTime::Now()), TimeType::GMT);
  } else {
    Trace::LogWarning(
        "TimeSystem: Warning when reaching Online Time, device might be offline, using local time. ERROR => " + error);
    // firstOnlineCheckOK is left alone: after an earlier success, unforced reads go on using the
    // stored offsets.
    isFirstTime = false;
    eng::DateTime now = eng::DateTime::Now();
    Deliver(callback, TimeState(now, now, now), TimeType::Offline);
  }
}

// ---- ticks and checks ----

eng::Routine TimeSystem::TickRoutine() {
  while (true) {
    co_await eng::NextFrame{};
    TimeSystemUpdatePeriodEnum period = UpdatePeriod();
    eng::DateTime now = eng::DateTime::Now();
    eng::TimeSpan since = now - LastTickTime;
    bool passed = period == TimeSystemUpdatePeriodEnum::EveryFrame    ? true
                  : period == TimeSystemUpdatePeriodEnum::EveryMinute ? since >= eng::TimeSpan(0, 1, 0)
                  : period == TimeSystemUpdatePeriodEnum::EveryHour   ? since >= eng::TimeSpan(1, 0, 0)
                                                                      : since >= eng::TimeSpan(0, 0, 1);
    // A clock set behind the last tick (the end of daylight saving, a change by hand) ticks at once
    // and starts its period again from now, so countdowns never wait for the clock to catch up.
    if (since < eng::TimeSpan()) passed = true;
    if (!passed) continue;
    // A long stall gives one tick with the latest time, not one for each period missed: with
    // EverySecond, a 10 s freeze leads to a single tick.
    LastTickTime = ClampDateTimeTo(now, period);
    OnTimerUpdate.Invoke(LastTickTime);
  }
}

// Counts up to the interval, then starts a check, and forces the network on every Nth one. With
// AutoChecksBetweenOnlineTime at 3, the first two checks pass online as false and the third as
// true, after which the listener zeroes onlineCheckCounter. A setting of 0 or below forces none.
eng::Routine TimeSystem::AutoChecker() {
  autoCheckInProgress = false;
  onlineCheckCounter = 0;
  autoCounter = 0;
  eng::Ref<TimeSystem> self(this);
  // Removed first so that a second start of the routine does not leave two listeners.
  OnAutoOnlineUpdate.Remove(auto_listener_id_);
  auto_listener_id_ = OnAutoOnlineUpdate.Add([self](const TimeState&, TimeType, bool online) {
    TimeSystem* system = self.get();
    if (!system) return;
    if (online) system->onlineCheckCounter = 0;
    // Updates from the loading screen and from resuming arrive here too, so they also restart the
    // interval.
    system->autoCounter = 0;
    system->autoCheckInProgress = false;
  });
  while (true) {
    bool inGame = hooks.isInLevelScene && hooks.isInLevelScene();
    float interval = Interval(inGame ? s()->SecondsBetweenAutoCheck_inGame : s()->SecondsBetweenAutoCheck);
    if (autoCounter >= interval && !autoCheckInProgress) {
      ++onlineCheckCounter;
      int32_t every = inGame ? s()->AutoChecksBetweenOnlineTime_inGame : s()->AutoChecksBetweenOnlineTime;
      bool online = every > 0 && onlineCheckCounter >= every;
      // Must precede DoUpdateNow: an answer from the offsets arrives inside that call, and the
      // listener clears the flag then. Set afterwards, it would stay true and hold back later
      // checks.
      autoCheckInProgress = true;
      autoCounter = 0;
      DoUpdateNow(online);
    }
    autoCounter += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
}

void TimeSystem::DoUpdateNow(bool online) {
  eng::Ref<TimeSystem> self(this);
  GetOnlineTime(
      [self, online](const TimeState& state, TimeType type, RegionData&) {
        if (TimeSystem* system = self.get()) system->autoCounter = 0;
        Trace::Log("(Auto) Online Time Updated! " + std::string(TimeTypeName(type)) + " was " +
                   (online ? "" : "not ") + "online try");
        OnAutoOnlineUpdate.Invoke(state, type, online);
      },
      online);
}

void TimeSystem::LoadingScreenStarter() {
  if (TimeSystem* system = i()) {
    system->LoadingScreenAutoChecker();
  } else if (hooks.loadingScreenFinisher) {
    // With no TimeSystem to ask, the finisher runs at once so the loading screen is not left
    // waiting for an answer.
    if (auto finisher = hooks.loadingScreenFinisher()) finisher();
  }
}

void TimeSystem::LoadingScreenAutoChecker() {
  // Forces the network when the next automatic check would be the forced one: with a setting of 3,
  // from an onlineCheckCounter of 2 upwards.
  bool online = onlineCheckCounter >= s()->AutoChecksBetweenOnlineTime - 1;
  auto finished = std::make_shared<bool>(false);
  GetOnlineTime(
      [online, finished](const TimeState& state, TimeType type, RegionData&) {
        Trace::Log("(LoadingScreen) Online Time Updated! " + std::string(TimeTypeName(type)) + " was " +
                   (online ? "" : "not ") + "online try");
        if (!*finished) {
          *finished = true;
          if (hooks.loadingScreenFinisher) {
            if (auto finisher = hooks.loadingScreenFinisher()) finisher();
          }
        }
        OnAutoOnlineUpdate.Invoke(state, type, online);
      },
      online);
}

void TimeSystem::OnApplicationPause(bool paused) {
  if (paused) return;
  // Goes straight to the request rather than through GetOnlineTime, so the offsets can be measured
  // again even after an earlier success. Reporting true restarts the count towards the next forced
  // check.
  getRegionAndTimeOnline([](const TimeState& state, TimeType type, RegionData& region) {
    Trace::Log("(AppFocus) Online Time Updated! " + std::string(TimeTypeName(type)) + " was online time\nRegion: " +
               region.ToString());
    OnAutoOnlineUpdate.Invoke(state, type, true);
  });
}

void TimeSystem::WaitFor(float seconds, std::function<void()> action) {
  StartCoroutine(WaitForRoutine(seconds, std::move(action)));
}

eng::Routine TimeSystem::WaitForRoutine(float seconds, std::function<void()> action) {
  co_await eng::WaitForSeconds{seconds};
  if (action) action();
}

// ---- module ----

std::shared_ptr<TolvanLinker> TimeSystemInitialize::Link() {
  return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
}

void TimeSystemInitialize::Initialize(TolvanInitParameters parameters) {
  eng::GameObject* shared = parameters.gameObject;
  auto callback = parameters.Callback;
  // The object is held through a Ref and tested again in case it is destroyed before the settings
  // arrive; then no component is added and the callback does not run.
  eng::Ref<eng::GameObject> sharedRef(shared);
  parameters.ScriptableObjectLoaderHelper<TimeSystemSettings>(
      TimeSystem::prefsPathFromResources, [this, sharedRef, callback](std::shared_ptr<TimeSystemSettings> so) {
        eng::GameObject* object = sharedRef.get();
        if (!object) return;
        if (!so) {
          eng::Log::Warning("TimeSystem: no TimeSystemSettings asset; the built-in defaults are used");
          so = std::make_shared<TimeSystemSettings>();
        }
        auto* system = object->AddComponent<TimeSystem>();
        inst.Reset(system);
        // The settings must be in place before Initialize, which reads them to decide whether to
        // start the auto checker.
        system->SetScriptableSettings(std::move(so));
        // Runs for an offline answer as well, so a missing network does not hold up start-up.
        system->Initialize([callback](const TimeState&, TimeType, RegionData&) {
          if (callback) callback();
        });
      });
}
