#include "TolvanPlugins/BasicTools/Utils/AppSessionContext/AppSessionContext.h"

#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/core/routine.h"

namespace {

struct State {
  bool gf = false;  // the game flow has been seen
  eng::DateTime startTime;
  eng::DateTime lastTime;
  eng::TimeSpan counterTime;
  bool counting = false;
  AppSessionContext::GameFlowLink gameFlow;
  AppSessionContext::TimerSubscription subscribe;
};

State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool g_reset = eng::OnReset([] { S() = State{}; });

bool GameFlowExists() { return S().gameFlow.exists && S().gameFlow.exists(); }
bool ProfileExists() { return GameFlowExists() && S().gameFlow.hasProfile && S().gameFlow.hasProfile(); }

eng::Routine SessionRoutine() {
  S().startTime = eng::DateTime::Now();
  while (!GameFlowExists()) co_await eng::NextFrame{};
  S().gf = true;
  while (!ProfileExists()) co_await eng::NextFrame{};
  while (!TolvanController::AllTolvansFinished()) co_await eng::NextFrame{};
  co_await eng::WaitForSecondsRealtime{1.0f};
  S().counterTime = eng::TimeSpan::Zero();
  S().lastTime = eng::DateTime::Now();
  S().counting = true;
  auto listener = [](const eng::DateTime& now) { AppSessionContext::update(now); };
  if (S().subscribe) {
    S().subscribe(listener);
  } else {
    TimeSystem::AddTimerUpdate(listener);
  }
}

}  // namespace

void AppSessionContext::SetGameFlowLink(GameFlowLink link) { S().gameFlow = std::move(link); }
void AppSessionContext::SetTimerSubscription(TimerSubscription subscribe) { S().subscribe = std::move(subscribe); }

void AppSessionContext::hook() {
  S().startTime = eng::DateTime::Now();
  if (eng::Engine::Current()) eng::Engine::Get().routines().Start(SessionRoutine(), nullptr);
}

eng::DateTime AppSessionContext::StartTime() { return S().startTime; }
eng::TimeSpan AppSessionContext::RealSessionTimeSpan() { return eng::DateTime::Now() - S().startTime; }
eng::TimeSpan AppSessionContext::SessionTimeSpan() { return S().counterTime; }

int AppSessionContext::AmountOfSessions() {
  if (!GameFlowExists() || !S().gameFlow.sessionsAmount) return 0;
  return S().gameFlow.sessionsAmount();
}

void AppSessionContext::update(const eng::DateTime& now) {
  S().counterTime += now - S().lastTime;
  S().lastTime = now;
}

bool AppSessionContext::counting() { return S().counting; }
