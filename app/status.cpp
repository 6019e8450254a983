#include "app/status.h"

#include <utility>
#include <vector>

namespace app {
namespace {
std::vector<std::pair<std::string, std::function<std::string()>>>& Fields() {
  static std::vector<std::pair<std::string, std::function<std::string()>>> fields;
  return fields;
}
}  // namespace

void AddStatusField(const std::string& name, std::function<std::string()> value) {
  for (auto& [n, fn] : Fields()) {
    if (n == name) {
      fn = std::move(value);
      return;
    }
  }
  Fields().emplace_back(name, std::move(value));
}

void ClearStatusFields() { Fields().clear(); }

std::string StatusLine() {
  std::string line = "status:";
  for (auto& [name, fn] : Fields()) {
    std::string v = fn ? fn() : std::string();
    for (char& c : v)
      if (c == ' ' || c == '\n') c = '_';
    line += " " + name + "=" + (v.empty() ? "-" : v);
  }
  return line;
}

}  // namespace app
