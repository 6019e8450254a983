#pragma once
// Work handed to the main thread. Services that answer on other threads Post their callbacks here; the
// engine drains the process-wide queue at the start of every frame, on the main thread.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
 public:
  MainThreadQueue() = default;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // Any thread. Empty functions are ignored.
  void Post(std::function<void()> item);

  // Main thread. Runs every item posted before the call, in posting order, outside the lock. An item
  // that throws is logged (eng::Log::Error) and the rest still run. Items posted meanwhile (also by the
  // items themselves) wait for the next drain. Returns the number of items run.
  size_t Drain();

  // Items waiting for the next drain.
  size_t Pending() const;
  // Drops every waiting item unrun.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

// The queue the engine drains each frame. The reset registry clears it.
MainThreadQueue& MainQueue();

}  // namespace eng
