#pragma once
// An asynchronous call of the suite: it ends once, completed, faulted or cancelled. Routines can
// `co_await` it like any eng::AsyncOperation; OnCompleted callbacks run on the main thread, since the
// suite's stand-ins end their tasks there (inside a frame, or inside the call that started them).
#include <memory>
#include <string>
#include <utility>

#include "engine/core/async_operation.h"

namespace platform::firebase {

enum class TaskStatus { Running = 0, Completed = 1, Faulted = 2, Canceled = 3 };

class Task : public eng::AsyncOperation {
 public:
  TaskStatus status() const { return status_; }
  bool IsCompleted() const { return isDone(); }  // ended, whatever the outcome
  bool IsCompletedSuccessfully() const { return status_ == TaskStatus::Completed; }
  bool IsFaulted() const { return status_ == TaskStatus::Faulted; }
  bool IsCanceled() const { return status_ == TaskStatus::Canceled; }
  const std::string& error() const { return error_; }

  // For the service. A second end is ignored.
  void Succeed() { End(TaskStatus::Completed, {}); }
  void Fail(std::string error) { End(TaskStatus::Faulted, std::move(error)); }
  void Cancel() { End(TaskStatus::Canceled, "canceled"); }

  static std::shared_ptr<Task> Completed() {
    auto t = std::make_shared<Task>();
    t->Succeed();
    return t;
  }

 protected:
  void End(TaskStatus status, std::string error) {
    if (isDone()) return;
    status_ = status;
    error_ = std::move(error);
    Complete();
  }

 private:
  TaskStatus status_ = TaskStatus::Running;
  std::string error_;
};

// A task with a result, valid once it has completed successfully.
template <class T>
class ResultTask : public Task {
 public:
  const T& Result() const { return result_; }
  void SucceedWith(T value) {
    if (isDone()) return;
    result_ = std::move(value);
    Succeed();
  }

 private:
  T result_{};
};

}  // namespace platform::firebase
