#pragma once
// The fade running on a component. A newer fade on the same component supersedes the running one:
// that one stops where it is and its completion runs at once, so whoever waited for it still hears.
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/game_object.h"

struct FadeRun {
  eng::RoutineHandle routine;
  std::function<void()> finish;
  bool done = false;
  // Runs the completion once.
  void Finish() {
    if (done) return;
    done = true;
    if (auto f = std::move(finish)) f();
  }
};

class FadeSlot {
 public:
  // Starts a new run on `owner`: a running one stops and completes first.
  std::shared_ptr<FadeRun> Begin(eng::Behaviour* owner, std::function<void()> finish) {
    auto previous = std::exchange(current_, std::make_shared<FadeRun>());
    current_->finish = std::move(finish);
    auto mine = current_;
    if (previous && !previous->done) {
      owner->StopCoroutine(previous->routine);
      previous->Finish();
    }
    return mine;
  }
  bool running() const { return current_ && !current_->done; }

 private:
  std::shared_ptr<FadeRun> current_;
};
