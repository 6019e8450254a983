/*
 * Turns each co_await of a routine into a wait record in its RoutineState, then lets per-frame
 * passes decide when to resume it. Start runs the first step at once; afterwards Run asks Ready
 * about each waiting routine and hands the ready ones to Resume, which steps the coroutine until
 * it waits again or ends. An ended routine goes through Finish, which can resume its waiter
 * directly. Finished entries stay in the list until Compact runs after a pass. SetNow has to move
 * the clock before Run, since Ready compares the records with it.
 */
#include "engine/core/routine.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eng {
namespace {

void Suspend(RoutineState* s, WaitKind kind) {
  s->wait = kind;
  // Ready compares this frame and flag with the current pass, so a wait cannot end in the pass
  // that began it.
  s->suspend_frame = s->scheduler->now().frame;
  s->suspended_at_end_of_frame = s->scheduler->now().end_of_frame;
}

std::string Describe(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

Routine::Awaiter Routine::promise_type::await_transform(const NextFrame&) {
  Suspend(state, WaitKind::NextFrame);
  return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(const EndOfFrame&) {
  Suspend(state, WaitKind::EndOfFrame);
  return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(const WaitForSeconds& w) {
  Suspend(state, WaitKind::Scaled);
  // At time 10.0 a wait of 0.5 stores 10.5, and the first normal pass of a later frame with time
  // >= 10.5 resumes it.
  state->until = state->scheduler->now().time + w.seconds;
  return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(const WaitForSecondsRealtime& w) {
  Suspend(state, WaitKind::Realtime);
  state->until = state->scheduler->now().realtime + w.seconds;
  return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitUntil&& w) {
  Suspend(state, WaitKind::Until);
  state->predicate = std::move(w.predicate);
  return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(WaitWhile&& w) {
  Suspend(state, WaitKind::While);
  state->predicate = std::move(w.predicate);
  return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(AsyncOperationPtr&& op) {
  // Moved out, so the operand left behind is empty (see the note on temporaries in routine.h).
  if (!op) return {true};
  Suspend(state, WaitKind::Operation);
  state->operation = std::move(op);
  return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(const AsyncOperationPtr& op) {
  // An empty operation counts as done: {true} lets the routine go on without suspending.
  if (!op) return {true};
  Suspend(state, WaitKind::Operation);
  state->operation = op;
  return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(Routine&& nested) {
  auto* scheduler = state->scheduler;
  // The child's first step runs inside this call. If the child ends there, Finish skips this
  // routine because it is still marked running, and the check below goes straight on.
  RoutineHandle child = scheduler->Start(std::move(nested), state->owner, state->self.lock());
  auto child_state = child.state();
  if (!child_state || child_state->finished) return {true};
  Suspend(state, WaitKind::Routine);
  state->awaited = child_state;
  state->awaited_is_nested = true;
  return {false};
}

Routine::Awaiter Routine::promise_type::await_transform(const RoutineHandle& other) {
  auto other_state = other.state();
  if (!other_state || other_state->finished) return {true};
  Suspend(state, WaitKind::Routine);
  state->awaited = other_state;
  state->awaited_is_nested = false;
  // There is one waiter slot, so a later awaiter replaces an earlier one; the earlier one is then
  // resumed by Run through Ready.
  other_state->waiter = state->self;
  return {false};
}

bool RoutineHandle::isRunning() const {
  auto s = state_.lock();
  return s && !s->finished;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : routines_) {
    if (r->handle) {
      r->handle.destroy();
      // A state can outlive the scheduler through a shared_ptr from RoutineHandle::state(), so it
      // must not keep a dangling handle.
      r->handle = {};
    }
    r->finished = true;
  }
}

size_t RoutineScheduler::count() const {
  size_t n = 0;
  for (auto& r : routines_) n += !r->finished;
  return n;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour* owner, const std::shared_ptr<RoutineState>& waiter) {
  // Release moves ownership of the coroutine frame from the Routine to the state; from here
  // Resume, Finish, Stop or the destructor destroys it.
  auto handle = routine.Release();
  if (!handle) return {};
  auto state = std::make_shared<RoutineState>();
  state->handle = handle;
  state->owner = owner;
  state->scheduler = this;
  state->waiter = waiter;
  state->self = state;
  // Must be set before Resume: await_transform writes the wait through this pointer.
  handle.promise().state = state.get();
  routines_.push_back(state);
  Resume(state);
  return RoutineHandle(state);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
  // The old wait is cleared before resuming, because the next co_await fills the same fields
  // during resume().
  state->wait = WaitKind::None;
  state->predicate = nullptr;
  state->operation.reset();
  state->awaited.reset();
  // While this is set, Stop only marks the routine finished, since a frame must not be destroyed
  // while it executes.
  state->running = true;
  state->handle.resume();
  state->running = false;
  if (state->finished) {
    // Stopped while it ran: its frame can go now.
    if (state->handle) {
      state->handle.destroy();
      state->handle = {};
    }
    return;
  }
  if (state->handle.done()) Finish(state);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state) {
  // Read before destroy(), as the promise lives in the frame. An exception ends only this routine;
  // its waiter goes on as after a normal end.
  if (auto e = state->handle.promise().exception) {
    Log::Error("Exception in routine: " + Describe(e));
  }
  state->handle.destroy();
  state->handle = {};
  state->finished = true;
  compact_needed_ = true;
  // The routine that waits for this one goes on in the same frame.
  if (auto waiter = state->waiter.lock()) {
    // The waiter may have moved on to another wait, been stopped, or still be starting this
    // routine, so all of this is checked. With A awaiting B awaiting C, the end of C can carry B
    // and then A onward in one pass.
    if (!waiter->finished && !waiter->running && waiter->wait == WaitKind::Routine && waiter->awaited == state) {
      Resume(waiter);
    }
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
  if (!state || state->finished) return;
  // Set first, so a nested Stop on the same routine returns at once. No waiter is resumed here;
  // Ready sees the finished flag instead.
  state->finished = true;
  compact_needed_ = true;
  // Only a nested child is stopped too; a routine awaited through a handle keeps running.
  if (state->awaited && state->awaited_is_nested) Stop(state->awaited);
  state->awaited.reset();
  state->predicate = nullptr;
  state->operation.reset();
  if (!state->running && state->handle) {
    auto h = state->handle;
    state->handle = {};
    h.destroy();
  }
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
  // Stopping can start nothing new, but destroying a frame can run destructors: copy first.
  std::vector<std::shared_ptr<RoutineState>> mine;
  // A null owner matches just the engine-wide routines.
  for (auto& r : routines_)
    if (r->owner == owner && !r->finished) mine.push_back(r);
  for (auto& r : mine) Stop(r);
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
  const bool later_frame = now_.frame > s.suspend_frame;
  switch (s.wait) {
    case WaitKind::None: return false;
    case WaitKind::NextFrame: return !now_.end_of_frame && later_frame;
    case WaitKind::EndOfFrame:
      // A wait begun in the normal part of frame 7 ends at the end of frame 7; one begun in that
      // end-of-frame pass ends in frame 8.
      return now_.end_of_frame && (later_frame || !s.suspended_at_end_of_frame);
    case WaitKind::Scaled: return !now_.end_of_frame && later_frame && now_.time >= s.until;
    case WaitKind::Realtime: return !now_.end_of_frame && later_frame && now_.realtime >= s.until;
    case WaitKind::Until: return !now_.end_of_frame && later_frame && s.predicate && s.predicate();
    // An empty predicate ends this wait in the next frame, while an empty one in Until holds it
    // until the routine is stopped.
    case WaitKind::While: return !now_.end_of_frame && later_frame && !(s.predicate && s.predicate());
    // There is no later-frame test, so a finished operation can resume its routine within the same
    // frame.
    case WaitKind::Operation: return !now_.end_of_frame && (!s.operation || s.operation->isDone());
    case WaitKind::Routine: return !s.awaited || s.awaited->finished;
  }
  return false;
}

void RoutineScheduler::Run(bool end_of_frame) {
  now_.end_of_frame = end_of_frame;
  // Routines started during the pass land past n and are first checked in the next pass.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto state = routines_[i];  // a copy: resuming may grow the list
    if (state->finished || state->running) continue;
    bool ready = false;
    try {
      ready = Ready(*state);
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in routine wait condition: ") + e.what());
      // A throwing condition stops its own routine and the pass continues with the others.
      Stop(state);
      continue;
    }
    if (ready) Resume(state);
  }
  // Reset so that waits begun between passes are not recorded as begun at the end of a frame.
  now_.end_of_frame = false;
  if (compact_needed_) Compact();
}

void RoutineScheduler::Compact() {
  // Erasing shifts indexes, so this must stay outside the loop in Run.
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return r->finished && !r->running; });
  compact_needed_ = false;
}

}  // namespace eng
