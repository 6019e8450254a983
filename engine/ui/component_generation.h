#pragma once
// Counts destroyed interface components, so that cached lists of an object's components (see
// ui_components.h) never keep a freed one whose address a new component took.
#include <cstdint>

namespace eng::ui {

inline uint64_t componentGeneration = 0;

// Base of every kind of component those lists hold: its destruction moves the count on.
struct CountedComponent {
  CountedComponent() = default;
  CountedComponent(const CountedComponent&) = default;
  CountedComponent& operator=(const CountedComponent&) = default;
  ~CountedComponent() { ++componentGeneration; }
};

}  // namespace eng::ui
