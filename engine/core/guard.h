#pragma once
// The exception barrier: no exception crosses a frame. What escapes a lifecycle call, a routine step
// or a queued item is logged and play goes on.
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace eng {

template <class Fn>
bool Guarded(const char* where, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Log::Exception(std::string("Exception in ") + where + ": " + e.what());
  } catch (...) {
    Log::Exception(std::string("Exception in ") + where + ": unknown exception");
  }
  return false;
}

}  // namespace eng
