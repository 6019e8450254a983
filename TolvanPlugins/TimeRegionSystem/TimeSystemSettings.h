#pragma once
// The settings asset "TimeSystemSettings". The constructor values are the defaults.
#include <cstdint>
#include <string>

enum class TimeSystemUpdatePeriodEnum { EveryFrame = 0, EverySecond = 1, EveryMinute = 2, EveryHour = 3 };

class TimeSystemSettings {
 public:
  static inline const std::string folder = "Assets/TolvanPlugins/TimeSystem/Resources";
  static inline const std::string fileName = "TimeSystemSettings.asset";

  TimeSystemUpdatePeriodEnum TimerUpdate = TimeSystemUpdatePeriodEnum::EverySecond;
  // Seconds of game time one request may take.
  float OnlineTime_TimeOut = 5;
  // Interval of the automatic check outside the level scene; 0 or less: no automatic checks.
  int32_t SecondsBetweenAutoCheck = 30;
  // Interval in the level scene (at least one frame apart when 0 or less).
  int32_t SecondsBetweenAutoCheck_inGame = 5;
  // Every this-many-th automatic check asks the network; 0 or less: never.
  int32_t AutoChecksBetweenOnlineTime = 5;
  int32_t AutoChecksBetweenOnlineTime_inGame = 20;
  // A widely used public page whose answers always carry a date header.
  std::string OnlineTime_URL = "https://www.google.com/";

  template <class V>
  void Fields(V& v) {
    v("TimerUpdate", TimerUpdate);
    v("OnlineTime_TimeOut", OnlineTime_TimeOut);
    v("SecondsBetweenAutoCheck", SecondsBetweenAutoCheck);
    v("SecondsBetweenAutoCheck_inGame", SecondsBetweenAutoCheck_inGame);
    v("AutoChecksBetweenOnlineTime", AutoChecksBetweenOnlineTime);
    v("AutoChecksBetweenOnlineTime_inGame", AutoChecksBetweenOnlineTime_inGame);
    v("OnlineTime_URL", OnlineTime_URL);
  }
};
