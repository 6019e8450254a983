#pragma once
// A list of callbacks: Add returns an id for Remove; Invoke calls a snapshot, so handlers may add or remove.
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    int id = next_id_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](auto& h) { return h.first == id; });
  }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    auto snapshot = handlers_;
    for (auto& [id, handler] : snapshot) handler(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_id_ = 1;
};

}  // namespace eng
