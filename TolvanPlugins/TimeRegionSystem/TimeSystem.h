#pragma once
// The time and region service (module "TimeSystem"): a clock that does not depend on how the device's
// clock is set, and the player's region.
//
// A try reads the current time from the "date" header of an HTTP answer and keeps two offsets (GMT
// time and local time minus the device clock); afterwards time questions are answered from the device
// clock plus the offsets. The network is asked again when a caller forces it, every n-th automatic
// check, on a due loading screen and when the app returns from pause. The first request of a run may
// go to an IP-geolocation service whose answer also carries the region; otherwise the region comes from
// the telephony country code, or stays unknown. The device clock and time zone are the engine's wall
// clock (eng::Clock), so tests run on a fake clock in any zone.
//
// Both addresses are settings: the geolocation endpoint is the remote record "TIME_REGION_CONFIG", the
// time page is TimeSystemSettings.OnlineTime_URL.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TolvanPlugins/TimeRegionSystem/TimeState.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystemRCData.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystemSettings.h"
#include "engine/core/datetime.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

class TimeSystem : public eng::Behaviour {
 public:
  using Answer = std::function<void(const TimeState&, TimeType, RegionData&)>;

  static inline const std::string prefsPathFromResources = "TimeSystemSettings";

  // What the service needs from the game flow and the loading screen, which start after it; the game
  // flow fills these when it starts.
  struct GameHooks {
    // Whether the level scene is the active scene.
    std::function<bool()> isInLevelScene;
    // Registers an action to run at every end-of-load wait of the loading screen.
    std::function<void(std::function<void()>)> addLoadingScreenStarter;
    // The loading screen's finisher, at the moment it is wanted (may be empty).
    std::function<std::function<void()>()> loadingScreenFinisher;
  };
  static GameHooks hooks;

  // ---- state ----
  static eng::Signal<const TimeState&, TimeType, bool> OnAutoOnlineUpdate;
  static eng::Signal<eng::DateTime> OnTimerUpdate;
  static eng::DateTime FirstTickAt, LastTickTime, GameStartedAt;
  static bool isFirstTime;
  static bool firstOnlineCheckOK;
  static std::optional<eng::TimeSpan> gmtOffset, localOffset;
  static RegionData regionData;
  // The kind of the last answer of the service (Local before the first one).
  static TimeType lastAnswerType;

  std::shared_ptr<TimeSystemSettings> TimeSystemSettings_Object;
  Answer initCallback;
  eng::RoutineHandle autoCheckerCor;
  int onlineCheckCounter = 0;
  float autoCounter = 0;
  bool autoCheckInProgress = false;

  // ---- static operations ----
  static TimeSystem* i();
  static TimeSystem* instance() { return i(); }
  // The current time: a new try when forced or when no try has succeeded yet, else the device clock plus
  // the offsets, answered at once.
  static void GetOnlineTime(Answer callback, bool ForceUpdate);
  static TimeState CreateFakeGMTTime(std::optional<eng::TimeSpan> otherOffset = std::nullopt);
  // Whether the trusted reading of now can be relied on: trusted time is known and the device clock has
  // kept pace with the process's monotonic clock since the time server last answered. A device clock
  // set since then moves the reading with it, so until the next answer it is only a guess.
  static bool TrustedNowIsSound();
  // How far ahead of trusted now a stamp must lie to count as taken on a clock that ran ahead (the
  // server's time has whole seconds, a stamp taken a moment ago may lie a fraction of one ahead).
  static constexpr double kFutureStampSeconds = 120;
  // Records a trusted answer's moment on the device clock and on the monotonic clock.
  static void MarkTrustedAnswer();
  // The monotonic clock, in seconds (steady_clock; tests replace it).
  static std::function<double()> MonotonicSeconds;
  static int AddTimerUpdate(std::function<void(eng::DateTime)> listener) { return OnTimerUpdate.Add(std::move(listener)); }
  static void RemoveTimerUpdate(int id) { OnTimerUpdate.Remove(id); }
  static eng::DateTime ClampDateTimeTo(eng::DateTime convert, TimeSystemUpdatePeriodEnum period);
  // GMT at the device's local time `deviceNow`: a UTC-kind time when trusted time is known.
  static eng::DateTime GMTReading(eng::DateTime deviceNow);
  static eng::TimeSpan GMTOffset() { return gmtOffset.value_or(eng::TimeSpan()); }
  static eng::TimeSpan LocalOffset() { return localOffset.value_or(eng::TimeSpan()); }
  static RegionData& RegionData_() { return regionData; }
  // The remote record, or its defaults when the remote value gives none.
  static std::shared_ptr<TimeSystemRCData> rcData();
  // The loading screen's starter (also registered through the hooks at start-up).
  static void LoadingScreenStarter();

  // ---- instance operations ----
  TimeSystemUpdatePeriodEnum UpdatePeriod() { return s()->TimerUpdate; }
  TimeSystemSettings* settings() { return s(); }
  TimeSystemSettings* s();
  void SetScriptableSettings(std::shared_ptr<TimeSystemSettings> so) { TimeSystemSettings_Object = std::move(so); }
  void Initialize(Answer callback);
  void DoUpdateNow(bool online);
  void LoadingScreenAutoChecker();
  void WaitFor(float seconds, std::function<void()> action);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  static void ResetStatics();

 private:
  // One try: the request when there is a network, else an Offline answer at once.
  void getRegionAndTimeOnline(Answer callback);
  eng::Routine RequestRoutine(Answer callback);
  eng::Routine TickRoutine();
  eng::Routine AutoChecker();
  eng::Routine WaitForRoutine(float seconds, std::function<void()> action);
  static void SetFallbackRegion();
  static void Deliver(const Answer& callback, const TimeState& state, TimeType type);

  int auto_listener_id_ = 0;
};

// The module "TimeSystem".
#include "TolvanPlugins/Packeter/TolvanInitializer.h"

class TimeSystemInitialize : public TolvanInitializer {
 public:
  static inline const std::string Name = "TimeSystem";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_TMS";
  static inline const TolvanNameList Dependencies = MakeNames({"Remote Config"});

  eng::Ref<TimeSystem> inst;

  static void AttachToInitialization() { AttachIfPlaying<TimeSystemInitialize>(); }
  std::shared_ptr<TolvanLinker> Link() override;
  void Initialize(TolvanInitParameters parameters) override;
};
