#pragma once
// A list of listeners as interface widgets offer them: listeners bound when a screen is built and
// listeners added later are kept alike, called in the order they were added.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class ListenerList {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener listener) {
    int id = next_id_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int GetListenerCount() const { return static_cast<int>(listeners_.size()); }
  bool empty() const { return listeners_.empty(); }

  // Calls a snapshot of the list, so a listener may add or remove listeners.
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& [id, listener] : snapshot)
      if (listener) listener(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_id_ = 1;
};
