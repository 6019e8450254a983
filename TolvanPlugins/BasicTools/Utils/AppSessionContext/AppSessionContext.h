#pragma once
// The session clock: when the app started, how long it has run, how much active time has passed since
// start-up completed, and how many sessions the player has had.
//
// The game flow connects itself through the link below when its module exists; until then the clock
// waits (the active-time counter starts one second after the start-up controller has finished, once
// the game flow and its profile exist). The counter adds up the time service's timer ticks.
#include <functional>

#include "engine/core/datetime.h"

class AppSessionContext {
 public:
  // What the clock reads of the game flow.
  struct GameFlowLink {
    std::function<bool()> exists;          // the game-flow object exists
    std::function<bool()> hasProfile;      // its profile exists
    std::function<int()> sessionsAmount;   // the profile's session count
  };
  static void SetGameFlowLink(GameFlowLink link);
  // Subscribes a listener to the timer tick (default: the time service's TimeSystem::OnTimerUpdate).
  using TimerSubscription = std::function<void(std::function<void(const eng::DateTime&)>)>;
  static void SetTimerSubscription(TimerSubscription subscribe);

  // The registration hook: starts the session routine (before the first scene).
  static void hook();

  static eng::DateTime StartTime();
  static eng::TimeSpan RealSessionTimeSpan();
  static double RealSessionTimeSeconds() { return RealSessionTimeSpan().TotalSeconds(); }
  static eng::TimeSpan SessionTimeSpan();
  static double SessionTimeSeconds() { return SessionTimeSpan().TotalSeconds(); }
  // 0 until the game flow exists; then the profile's session count.
  static int AmountOfSessions();
  // The timer listener: adds the time since the last tick.
  static void update(const eng::DateTime& now);

  // Whether the active-time counter runs (diagnostics and tests).
  static bool counting();
};
