#pragma once
// An operation that completes in a later frame: scene loads, resource loads, web requests.
// Routines can `co_await` a std::shared_ptr<AsyncOperation>.
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  bool isDone() const { return done_; }
  // 0 to 1; an operation held back by allowSceneActivation stops at 0.9.
  float progress() const { return progress_; }
  bool allowSceneActivation() const { return allow_activation_; }
  void SetAllowSceneActivation(bool allow) { allow_activation_ = allow; }
  int priority() const { return priority_; }
  void SetPriority(int priority) { priority_ = priority; }

  // Called once, on the main thread, when the operation completes (at once if it already has).
  void OnCompleted(std::function<void()> callback);

  // For the code that drives the operation.
  void SetProgress(float p) { progress_ = p; }
  void Complete();

 private:
  bool done_ = false;
  bool allow_activation_ = true;
  float progress_ = 0.0f;
  int priority_ = 0;
  std::vector<std::function<void()>> completed_;
};

inline void AsyncOperation::OnCompleted(std::function<void()> callback) {
  if (done_) {
    callback();
  } else {
    completed_.push_back(std::move(callback));
  }
}

inline void AsyncOperation::Complete() {
  if (done_) return;
  done_ = true;
  progress_ = 1.0f;
  auto callbacks = std::move(completed_);
  for (auto& cb : callbacks) cb();
}

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace eng
