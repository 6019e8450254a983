#pragma once
// What every fuzz target shares: a quiet engine made once for the process, and a check that stops the
// program (a finding) when a property of the code under test does not hold.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace fuzzing {

inline void Setup() {
  static const bool ready = [] {
    eng::Log::SetConsole(false);
    static eng::Engine engine;
    return true;
  }();
  (void)ready;
}

inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzing
