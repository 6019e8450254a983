#pragma once
// The analytics, remote-configuration and crash-reporting suite: the check of its native dependencies.
//
// Every use of the suite waits until this check has answered Available once in the run. The check
// answers on another thread; callers hand the answer to the main thread themselves.
//
// Implementations: the desktop suite (always available, answers on a background thread; the
// environment variable WORDGAME_FIREBASE_STATUS set to a status name forces another answer, to try the
// failure path), and a scriptable fake for tests.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace platform::firebase {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name);

class DependencyChecker {
 public:
  using Done = std::function<void(DependencyStatus)>;
  virtual ~DependencyChecker() = default;
  // Starts the check-and-fix; `done` is called exactly once, on a thread of the checker's choosing.
  virtual void CheckAndFixDependenciesAsync(Done done) = 0;
};

// Runs each answer on a thread of its own and joins them when destroyed.
class ThreadedAnswers {
 public:
  ThreadedAnswers() = default;
  ThreadedAnswers(const ThreadedAnswers&) = delete;
  ThreadedAnswers& operator=(const ThreadedAnswers&) = delete;
  ~ThreadedAnswers() { JoinAll(); }
  void Run(std::function<void()> work);
  void JoinAll();

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

class LocalDependencyChecker : public DependencyChecker {
 public:
  // The answer: Available unless WORDGAME_FIREBASE_STATUS names another status.
  LocalDependencyChecker();
  void CheckAndFixDependenciesAsync(Done done) override;
  DependencyStatus status() const { return status_; }

 private:
  DependencyStatus status_;
  ThreadedAnswers answers_;
};

class FakeDependencyChecker : public DependencyChecker {
 public:
  enum class AnswerMode {
    Inline,      // inside CheckAndFixDependenciesAsync, on the caller's thread
    Background,  // on a new thread; WaitForAnswers() joins it
    Held,        // kept until Release() answers from the thread that calls it
  };

  explicit FakeDependencyChecker(DependencyStatus status = DependencyStatus::Available,
                                 AnswerMode mode = AnswerMode::Background)
      : status_(status), mode_(mode) {}

  void CheckAndFixDependenciesAsync(Done done) override;

  void SetStatus(DependencyStatus status);
  void SetMode(AnswerMode mode);
  // Answers every held check.
  void Release();
  // Blocks until every background answer has been delivered.
  void WaitForAnswers() { answers_.JoinAll(); }
  int calls() const;
  // Id of the thread the last answer ran on.
  std::thread::id lastAnswerThread() const;

 private:
  mutable std::mutex mutex_;
  DependencyStatus status_;
  AnswerMode mode_;
  int calls_ = 0;
  std::vector<Done> held_;
  std::thread::id last_thread_;
  ThreadedAnswers answers_;
};

// The suite's checker in use (the local one unless a test set another). The reset registry restores
// the local one.
std::shared_ptr<DependencyChecker> Dependencies();
void SetDependencyChecker(std::shared_ptr<DependencyChecker> checker);

}  // namespace platform::firebase
