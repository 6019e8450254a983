/*
 * Tests coroutines run by behaviours: when each step executes, how long the waits last and what
 * ends a routine. StartCoroutine runs the body up to its first co_await, and the engine then
 * resumes it from Step as its wait is fulfilled. The small routines here leave traces in a log or
 * a counter, and the tests compare these after a number of frames. They also cover nesting,
 * stopping, exceptions and who holds an awaited operation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

class Host : public eng::Behaviour {};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    host_object = eng::GameObject::Create("host");
    host = host_object->AddComponent<Host>();
  }
  // At the default step, 0.1 s pass per frame; the wait tests below count on this.
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
  eng::Engine engine;
  eng::GameObject* host_object;
  Host* host;
  std::vector<std::string> log;
};

// A coroutine keeps a reference parameter as a reference, so the log must outlive the routine. The
// fixture or the test body owns such targets throughout this file.
eng::Routine Steps(std::vector<std::string>& log) {
  log.push_back("first");
  co_await eng::NextFrame{};
  log.push_back("second");
  co_await eng::WaitForSeconds{0};
  log.push_back("third");
}

TEST_F(RoutineTest, FirstStepRunsInsideStartAndZeroWaitLastsOneFrame) {
  auto h = host->StartCoroutine(Steps(log));
  // The first entry is there before any frame has been stepped.
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(h.isRunning());
  Frames(1);
  EXPECT_EQ(log.back(), "second");
  Frames(1);
  EXPECT_EQ(log.back(), "third");
  EXPECT_FALSE(h.isRunning());
}

eng::Routine Wait(float seconds, bool realtime, int& done) {
  if (realtime) {
    co_await eng::WaitForSecondsRealtime{seconds};
  } else {
    co_await eng::WaitForSeconds{seconds};
  }
  ++done;
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroRealWaitsGoOn) {
  int scaled = 0, real = 0;
  host->StartCoroutine(Wait(0.25f, false, scaled));
  host->StartCoroutine(Wait(0.25f, true, real));
  engine.SetTimeScale(0);
  // Five frames are 0.5 s of real time, enough for the 0.25 s wait, while the scaled clock stands
  // still.
  Frames(5);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 1);
  engine.SetTimeScale(1);
  Frames(2);
  EXPECT_EQ(scaled, 0);  // 0.2 s of game time so far
  // The third frame brings game time to 0.3 s, past the 0.25 s asked for.
  Frames(1);
  EXPECT_EQ(scaled, 1);
}

eng::Routine Forever(int& ticks) {
  while (true) {
    ++ticks;
    co_await eng::NextFrame{};
  }
}

TEST_F(RoutineTest, StopsOnDeactivationAndDestroyButNotOnDisable) {
  int ticks = 0;
  auto h = host->StartCoroutine(Forever(ticks));
  // Disabling the behaviour leaves its routine alone: one tick came from the start and two more
  // come from the frames.
  host->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);  // a disabled behaviour's routines go on
  // Deactivating the object ends the routine at once, with no frame needed.
  host_object->SetActive(false);
  EXPECT_FALSE(h.isRunning());
  Frames(2);
  EXPECT_EQ(ticks, 3);

  host_object->SetActive(true);
  host->SetEnabled(true);
  auto h2 = host->StartCoroutine(Forever(ticks));
  eng::Destroy(host_object);
  // Destroy takes effect at the end of a frame, so one has to pass before the routine is gone.
  Frames(1);
  EXPECT_FALSE(h2.isRunning());
}

TEST_F(RoutineTest, CannotStartOnInactiveObject) {
  int ticks = 0;
  host_object->SetActive(false);
  auto h = host->StartCoroutine(Forever(ticks));
  // The returned handle is empty, and the body has not run even its first step.
  EXPECT_FALSE(h);
  EXPECT_EQ(ticks, 0);
}

eng::Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner start");
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  log.push_back("inner end");
}

eng::Routine Outer(std::vector<std::string>& log) {
  log.push_back("outer start");
  // The inner routine starts inside this expression and the outer one stays suspended until it
  // ends.
  co_await Inner(log);
  log.push_back("outer end");
}

TEST_F(RoutineTest, NestedRoutinesResumeTheirParentWhenTheyEnd) {
  host->StartCoroutine(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  Frames(1);
  EXPECT_EQ(log.size(), 2u);
  // The inner routine's second wait ends in this frame, and the parent goes on in the same frame,
  // not one later.
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, StoppingTheParentStopsTheNestedRoutine) {
  auto h = host->StartCoroutine(Outer(log));
  host->StopCoroutine(h);
  // One frame more than the inner routine would need to finish, so a survivor would show in the
  // log.
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  // The engine's list is empty too, so neither the parent nor the nested routine is left waiting.
  EXPECT_EQ(engine.routines().count(), 0u);
}

eng::Routine StopsItself(Host* host, int& ticks) {
  ++ticks;
  co_await eng::NextFrame{};
  ++ticks;
  // The call returns into this running body, which goes on to the next co_await and is not resumed
  // from there.
  host->StopAllCoroutines();
  co_await eng::NextFrame{};
  ++ticks;  // never reached
}

eng::Routine StartsAnother(Host* host, int& ticks) {
  co_await eng::NextFrame{};
  host->StartCoroutine(Forever(ticks));
}

TEST_F(RoutineTest, ARoutineStopsItselfOrStartsAnother) {
  int a = 0;
  host->StartCoroutine(StopsItself(host, a));
  Frames(3);
  EXPECT_EQ(a, 2);

  int b = 0;
  host->StartCoroutine(StartsAnother(host, b));
  EXPECT_EQ(b, 0);
  Frames(1);
  EXPECT_EQ(b, 1);  // the new routine's first step ran inside the frame that started it
  // One tick per frame from here on: the routine added during a frame was not resumed a second
  // time in that same frame.
  Frames(2);
  EXPECT_EQ(b, 3);
}

eng::Routine UntilFlag(bool& flag, int& done) {
  // The lambda refers to the parameter held in the coroutine's own frame, which lives as long as
  // the wait does.
  co_await eng::WaitUntil{[&] { return flag; }};
  ++done;
}

// Taken by value, so the routine holds its own share of the operation while it waits.
eng::Routine AwaitOp(eng::AsyncOperationPtr op, int& done) {
  co_await op;
  ++done;
}

TEST_F(RoutineTest, ConditionsAndOperations) {
  bool flag = true;
  int until = 0, op_done = 0;
  host->StartCoroutine(UntilFlag(flag, until));
  EXPECT_EQ(until, 0);  // even a condition that holds waits for the next frame
  Frames(1);
  EXPECT_EQ(until, 1);

  auto op = std::make_shared<eng::AsyncOperation>();
  host->StartCoroutine(AwaitOp(op, op_done));
  // Nothing has completed the operation yet, so frames alone must not resume the routine.
  Frames(2);
  EXPECT_EQ(op_done, 0);
  op->Complete();
  Frames(1);
  EXPECT_EQ(op_done, 1);
}

eng::Routine EndOfFrameMark(std::vector<std::string>& log) {
  co_await eng::EndOfFrame{};
  log.push_back("end of frame");
}

class LateMark : public eng::Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void LateUpdate() override {
    if (log) log->push_back("late update");
  }
};

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
  host_object->AddComponent<LateMark>()->log = &log;
  Frames(1);
  // Removes the mark left by the warm-up frame, so that the list shows a single frame.
  log.clear();
  host->StartCoroutine(EndOfFrameMark(log));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"late update", "end of frame"}));
}

eng::Routine Throws() {
  co_await eng::NextFrame{};
  throw std::runtime_error("routine failed");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
  eng::LogCapture capture;
  eng::Log::SetConsole(false);
  int ticks = 0;
  host->StartCoroutine(Throws());
  host->StartCoroutine(Forever(ticks));
  Frames(2);
  eng::Log::SetConsole(true);
  EXPECT_TRUE(capture.Contains("routine failed"));
  // One tick at the start and one in each frame, though the other routine threw in the first of
  // them.
  EXPECT_EQ(ticks, 3);
}

}  // namespace

namespace {

// Keeps one share for the test and returns a second one as a temporary, so the use count shows who
// still holds the operation.
eng::AsyncOperationPtr Remember(eng::AsyncOperationPtr& kept) {
  kept = std::make_shared<eng::AsyncOperation>();
  return kept;
}

eng::Routine AwaitTemporary(eng::AsyncOperationPtr& kept, int& done) {
  co_await Remember(kept);  // a temporary operand: the routine takes it over
  ++done;
}

TEST_F(RoutineTest, AwaitingATemporaryOperationHoldsItExactlyOnce) {
  eng::AsyncOperationPtr kept;
  int done = 0;
  host->StartCoroutine(AwaitTemporary(kept, done));
  // A count of 3 would mean that awaiting left an extra copy behind; 1 would mean that the routine
  // does not keep the operation alive.
  EXPECT_EQ(kept.use_count(), 2);  // ours and the waiting routine's
  kept->Complete();
  Frames(1);
  EXPECT_EQ(done, 1);
  // With the routine finished, its share must be gone as well.
  EXPECT_EQ(kept.use_count(), 1);
}

}  // namespace
