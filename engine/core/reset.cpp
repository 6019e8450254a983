#include "engine/core/reset.h"

#include <vector>

namespace eng {
namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

bool OnReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ResetAll() {
  // A reset may register another (first use of a static inside it): walk by index.
  auto& resets = Resets();
  for (size_t i = 0; i < resets.size(); ++i) resets[i]();
}

}  // namespace eng
