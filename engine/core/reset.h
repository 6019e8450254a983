#pragma once
// Static state of modules registers how to clear itself here, so each test (and each Engine) starts clean.
#include <functional>

namespace eng {

// Registers a reset; returns true so it can initialise a static: `static bool r = eng::OnReset(...)`.
bool OnReset(std::function<void()> reset);
// Runs every registered reset, in registration order.
void ResetAll();

}  // namespace eng
