/*
 * Holds the shared direction values, puts them back on an engine reset, and implements the hash,
 * text and division of IntVector.
 */
#include "TolvanPlugins/BasicTools/Utils/IntVector.h"

#include <cmath>
#include <limits>

#include "engine/core/reset.h"

// The constexpr constructor makes these constant-initialised, so other files' static initialisers
// can already read them.
IntVector IntVector::Zero{0, 0};
IntVector IntVector::DIR_NONE{0, 0};
IntVector IntVector::DIR_HORIZONTAL_FW{1, 0};
IntVector IntVector::DIR_VERTICAL_FW{0, 1};
IntVector IntVector::DIR_DIAGONAL_UP_FW{1, -1};
IntVector IntVector::DIR_DIAGONAL_DOWN_FW{1, 1};
IntVector IntVector::DIR_HORIZONTAL_BW{-1, 0};
IntVector IntVector::DIR_VERTICAL_BW{0, -1};
IntVector IntVector::DIR_DIAGONAL_DOWN_BW{-1, 1};
IntVector IntVector::DIR_DIAGONAL_UP_BW{-1, -1};

namespace {

// The values are assignable, so a reset must undo changes. This list repeats the definitions
// above; edit both together.
[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  IntVector::Zero = {0, 0};
  IntVector::DIR_NONE = {0, 0};
  IntVector::DIR_HORIZONTAL_FW = {1, 0};
  IntVector::DIR_VERTICAL_FW = {0, 1};
  IntVector::DIR_DIAGONAL_UP_FW = {1, -1};
  IntVector::DIR_DIAGONAL_DOWN_FW = {1, 1};
  IntVector::DIR_HORIZONTAL_BW = {-1, 0};
  IntVector::DIR_VERTICAL_BW = {0, -1};
  IntVector::DIR_DIAGONAL_DOWN_BW = {-1, 1};
  IntVector::DIR_DIAGONAL_UP_BW = {-1, -1};
});

int32_t Divide(int32_t a, int32_t b) {
  // Handled before the division, since converting an infinite or NaN quotient to an integer is
  // undefined.
  if (b == 0) return a == 0 ? 0 : std::numeric_limits<int32_t>::min();
  float q = static_cast<float>(a) / static_cast<float>(b);
  // Halves to the even neighbour (the default rounding mode); the largest quotient, 2^31, wraps.
  double r = std::nearbyint(static_cast<double>(q));
  // For example, 5/2 = 2.5 gives 2 and 7/2 = 3.5 gives 4.
  return IntVector::Wrap(static_cast<int64_t>(r));
}

}  // namespace

int32_t IntVector::GetHashCode() const {
  // Unsigned arithmetic wraps where signed overflow would be undefined. Component order matters:
  // (1,2) gives 397 ^ 2 = 399, (2,1) gives 794 ^ 1 = 795.
  uint32_t h = static_cast<uint32_t>(X) * 397u;
  h ^= static_cast<uint32_t>(Y);
  return static_cast<int32_t>(h);
}

std::string IntVector::ToString() const { return "(" + std::to_string(X) + "," + std::to_string(Y) + ")"; }

IntVector IntVector::operator/(const IntVector& o) const { return {Divide(X, o.X), Divide(Y, o.Y)}; }
