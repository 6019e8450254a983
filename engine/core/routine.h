#pragma once
// Routines: per-frame tasks written as C++20 coroutines.
//
//   eng::Routine Blink(Image* img) {
//     while (true) { img->SetEnabled(!img->enabled()); co_await eng::WaitForSeconds{0.5f}; }
//   }
//   behaviour->StartCoroutine(Blink(img));
//
// The first step runs inside the starting call. Every wait lasts at least one frame (a 0-second wait
// resumes in the next frame); awaiting a routine that already finished goes straight on.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/async_operation.h"

namespace eng {

class Behaviour;
class RoutineScheduler;
struct RoutineState;

// Resume in the next frame: the plain "wait one frame" of a routine.
struct NextFrame {};
// Resume at the end of this frame, after LateUpdate.
struct EndOfFrame {};
// Resume once this many seconds of scaled game time have passed (stands still at time scale 0).
// Written WaitForSeconds{s} or WaitForSeconds(s) alike: the constructor serves compilers without
// parenthesised aggregate initialisation (clang before 16, which builds the fuzz targets).
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
// Resume once this many seconds of unscaled time have passed.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
// A note on temporaries: g++ 12 destroys the temporaries of a `co_await` expression twice. The
// awaitables here are moved out of by the routine, so what is left behind is empty and harmless; a
// lambda written inside the `co_await` must therefore capture nothing that needs destroying (capture
// by reference, `this` or plain values — or name the lambda before the co_await). The predicate
// constructors below refuse such temporaries at compile time.
template <class F>
concept SafeAwaitPredicate = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;

// Resume in the first frame in which the predicate holds (checked once a frame).
struct WaitUntil {
  template <class F>
    requires SafeAwaitPredicate<F>
  WaitUntil(F&& f) : predicate(std::forward<F>(f)) {}
  std::function<bool()> predicate;
};
// Resume in the first frame in which the predicate no longer holds.
struct WaitWhile {
  template <class F>
    requires SafeAwaitPredicate<F>
  WaitWhile(F&& f) : predicate(std::forward<F>(f)) {}
  std::function<bool()> predicate;
};

class RoutineHandle;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct Awaiter {
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    Awaiter await_transform(const NextFrame&);
    Awaiter await_transform(const EndOfFrame&);
    Awaiter await_transform(const WaitForSeconds& w);
    Awaiter await_transform(const WaitForSecondsRealtime& w);
    Awaiter await_transform(WaitUntil&& w);
    Awaiter await_transform(WaitWhile&& w);
    Awaiter await_transform(AsyncOperationPtr&& op);
    Awaiter await_transform(const AsyncOperationPtr& op);
    template <class Op>
    Awaiter await_transform(std::shared_ptr<Op>&& op)
      requires std::is_base_of_v<AsyncOperation, Op>
    {
      return await_transform(AsyncOperationPtr(std::move(op)));
    }
    template <class Op>
    Awaiter await_transform(const std::shared_ptr<Op>& op)
      requires std::is_base_of_v<AsyncOperation, Op>
    {
      return await_transform(AsyncOperationPtr(op));
    }
    // Runs a nested routine (same owner) and waits until it ends; stopping this routine stops it.
    Awaiter await_transform(Routine&& nested);
    // Waits for a routine started elsewhere.
    Awaiter await_transform(const RoutineHandle& other);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// A started routine, as its starter sees it. Empty when the routine could not start.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  // True while the routine has neither ended nor been stopped.
  bool isRunning() const;
  explicit operator bool() const { return !state_.expired(); }
  std::shared_ptr<RoutineState> state() const { return state_.lock(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Scaled, Realtime, Until, While, Operation, Routine };

struct RoutineState {
  Routine::Handle handle;
  Behaviour* owner = nullptr;
  RoutineScheduler* scheduler = nullptr;
  WaitKind wait = WaitKind::None;
  double until = 0;
  std::function<bool()> predicate;
  AsyncOperationPtr operation;
  std::shared_ptr<RoutineState> awaited;   // the routine this one waits for
  bool awaited_is_nested = false;
  std::weak_ptr<RoutineState> waiter;      // the routine waiting for this one
  std::weak_ptr<RoutineState> self;
  int64_t suspend_frame = 0;
  bool suspended_at_end_of_frame = false;
  bool running = false;
  bool finished = false;
};

// Runs the routines of one engine. Owned by eng::Engine.
class RoutineScheduler {
 public:
  struct Now {
    int64_t frame = 0;
    double time = 0;
    double realtime = 0;
    bool end_of_frame = false;
  };

  ~RoutineScheduler();

  // Starts a routine: its first step runs now. `owner` may be null (an engine-wide routine).
  RoutineHandle Start(Routine routine, Behaviour* owner, const std::shared_ptr<RoutineState>& waiter = nullptr);
  void Stop(const std::shared_ptr<RoutineState>& state);
  void StopAll(const Behaviour* owner);
  // One pass over the waiting routines; `end_of_frame` picks the EndOfFrame waits.
  void Run(bool end_of_frame);
  void SetNow(int64_t frame, double time, double realtime) {
    now_.frame = frame;
    now_.time = time;
    now_.realtime = realtime;
  }
  const Now& now() const { return now_; }
  size_t count() const;

 private:
  friend struct Routine::promise_type;
  void Resume(const std::shared_ptr<RoutineState>& state);
  void Finish(const std::shared_ptr<RoutineState>& state);
  bool Ready(const RoutineState& s) const;
  void Compact();

  std::vector<std::shared_ptr<RoutineState>> routines_;
  Now now_;
  bool compact_needed_ = false;
};

}  // namespace eng
