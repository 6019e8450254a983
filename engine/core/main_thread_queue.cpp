#include "engine/core/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace eng {

void MainThreadQueue::Post(std::function<void()> item) {
  if (!item) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(item));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> items;
  {
    std::lock_guard lock(mutex_);
    items.swap(pending_);
  }
  for (auto& item : items) {
    try {
      item();
    } catch (const std::exception& e) {
      Log::Error(std::string("MainThreadQueue: a queued item threw: ") + e.what());
    } catch (...) {
      Log::Error("MainThreadQueue: a queued item threw an unknown exception");
    }
  }
  return items.size();
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void MainThreadQueue::Clear() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(pending_);
  }
  // Destroyed outside the lock: a captured object's destructor may post.
}

MainThreadQueue& MainQueue() {
  static MainThreadQueue queue;
  static const bool registered = OnReset([] { queue.Clear(); });
  (void)registered;
  return queue;
}

}  // namespace eng
