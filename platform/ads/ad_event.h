#pragma once
// A list of handlers that any thread may add to, remove from and raise. Adding and removing publish a
// new list with a compare-and-swap, so a raise always walks one whole list: the one in force when it
// began. Handlers run in the order they were added.
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::ads {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  AdEvent() : list_(std::make_shared<const List>()) {}
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  // Returns an id for Remove.
  int Add(Handler handler) {
    int id = next_id_.fetch_add(1);
    Update([&](List& list) { list.emplace_back(id, handler); });
    return id;
  }
  void Remove(int id) {
    Update([id](List& list) { std::erase_if(list, [id](auto& h) { return h.first == id; }); });
  }
  void Clear() {
    Update([](List& list) { list.clear(); });
  }
  bool empty() const { return list_.load()->empty(); }
  size_t size() const { return list_.load()->size(); }

  void Invoke(Args... args) const {
    auto snapshot = list_.load();
    for (auto& entry : *snapshot) entry.second(args...);
  }

 private:
  using List = std::vector<std::pair<int, Handler>>;

  template <class F>
  void Update(F&& change) {
    auto current = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*current);
      change(*next);
      std::shared_ptr<const List> published = std::move(next);
      if (list_.compare_exchange_weak(current, published)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
  std::atomic<int> next_id_{1};
};

}  // namespace platform::ads
