#pragma once
// The one status line a headless run prints when it exits: "status: scene=Game frames=600 ...".
#include <functional>
#include <string>

namespace app {

// Adds (or replaces) a field; `value` is read when the line is printed.
void AddStatusField(const std::string& name, std::function<std::string()> value);
void ClearStatusFields();
std::string StatusLine();

}  // namespace app
