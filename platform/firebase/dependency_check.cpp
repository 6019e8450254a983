/*
 * Answers whether the native dependencies are available, through a checker shared by the process.
 * The local checker fixes its status at construction and delivers it from a short-lived thread,
 * while the fake can answer inline, in the background or on release. Both hand threads to
 * ThreadedAnswers, whose destructor joins them, so a checker can't go away under a running answer.
 * For that reason callbacks and joins are kept outside the mutexes here.
 */
#include "platform/firebase/dependency_check.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace platform::firebase {
namespace {

// Indexed by the numeric value of DependencyStatus, so the order must match the enum exactly.
constexpr const char* kNames[] = {
    "Available",           "UnavailableDisabled",      "UnavailableInvalid", "UnavailableMissing",
    "UnavailablePermission", "UnavailableUpdaterequired", "UnavailableUpdating", "UnavailableOther",
};

std::mutex g_mutex;
std::shared_ptr<DependencyChecker> g_checker;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::shared_ptr<DependencyChecker> old;
  {
    std::lock_guard lock(g_mutex);
    // Joining under g_mutex would deadlock if an answer still running called Dependencies().
    old = std::move(g_checker);
  }
  // `old` joins its answer threads here, outside the lock.
});

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  // A negative value becomes a huge size_t, so the one upper-bound test covers both ends.
  auto index = static_cast<size_t>(status);
  return index < std::size(kNames) ? kNames[index] : "UnavailableOther";
}

std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (name == kNames[i]) return static_cast<DependencyStatus>(i);
  return std::nullopt;
}

void ThreadedAnswers::Run(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  // A finished thread stays in the list until the next JoinAll.
  threads_.emplace_back(std::move(work));
}

void ThreadedAnswers::JoinAll() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // Taking the list out lets running work call Run without blocking on the mutex. Threads added
    // meanwhile are not joined by this call. An answer must not call JoinAll itself, since a
    // thread can't join itself.
    threads.swap(threads_);
  }
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

LocalDependencyChecker::LocalDependencyChecker() : status_(DependencyStatus::Available) {
  // An empty variable counts as unset. The name must match exactly, including case.
  if (const char* forced = std::getenv("WORDGAME_FIREBASE_STATUS"); forced && *forced) {
    if (auto status = DependencyStatusFromName(forced)) {
      status_ = *status;
    } else {
      eng::Log::Warning(std::string("WORDGAME_FIREBASE_STATUS: unknown status '") + forced + "', using Available");
    }
  }
}

void LocalDependencyChecker::CheckAndFixDependenciesAsync(Done done) {
  DependencyStatus status = status_;
  // The caller is blocked until `done` returns, so `done` must not wait for the calling thread.
  answers_.Run([done = std::move(done), status] {
    if (done) done(status);
  });
  // The answer comes from a thread of its own, as a device's would; the call waits for that hand-off
  // so that what the answer starts happens in the same frame in every run (a stepped clock repeats
  // exactly however loaded the machine is).
  answers_.JoinAll();
}

void FakeDependencyChecker::CheckAndFixDependenciesAsync(Done done) {
  std::unique_lock lock(mutex_);
  ++calls_;
  // Inline and background answers use the status as it is now; a held one uses the status at the
  // time of Release().
  DependencyStatus status = status_;
  switch (mode_) {
    case AnswerMode::Inline:
      last_thread_ = std::this_thread::get_id();
      // Unlocked first so that `done` may call back into this object.
      lock.unlock();
      if (done) done(status);
      return;
    case AnswerMode::Held:
      held_.push_back(std::move(done));
      return;
    case AnswerMode::Background:
      lock.unlock();
      answers_.Run([this, done = std::move(done), status] {
        {
          std::lock_guard inner(mutex_);
          last_thread_ = std::this_thread::get_id();
        }
        if (done) done(status);
      });
      return;
  }
}

void FakeDependencyChecker::SetStatus(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void FakeDependencyChecker::SetMode(AnswerMode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

void FakeDependencyChecker::Release() {
  std::vector<Done> held;
  DependencyStatus status;
  {
    std::lock_guard lock(mutex_);
    // A check that a callback starts in Held mode goes into the emptied list and waits for the
    // next Release().
    held.swap(held_);
    status = status_;
    last_thread_ = std::this_thread::get_id();
  }
  for (auto& done : held)
    if (done) done(status);
}

int FakeDependencyChecker::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::thread::id FakeDependencyChecker::lastAnswerThread() const {
  std::lock_guard lock(mutex_);
  return last_thread_;
}

std::shared_ptr<DependencyChecker> Dependencies() {
  std::lock_guard lock(g_mutex);
  if (!g_checker) g_checker = std::make_shared<LocalDependencyChecker>();
  return g_checker;
}

void SetDependencyChecker(std::shared_ptr<DependencyChecker> checker) {
  // Declared outside the locked scope so that the replaced checker, if this is its last owner,
  // joins its threads after g_mutex is free.
  std::shared_ptr<DependencyChecker> old;
  {
    std::lock_guard lock(g_mutex);
    old = std::move(g_checker);
    g_checker = std::move(checker);
  }
}

}  // namespace platform::firebase
