#pragma once
// An integer pair: a board letter's position (X = word index, Y = letter index) and the eight
// directions. Arithmetic wraps around in 32 bits; division by a zero component is defined (below).
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

struct IntVector {
  int32_t X = 0;
  int32_t Y = 0;

  constexpr IntVector() = default;
  constexpr IntVector(int32_t x, int32_t y) : X(x), Y(y) {}

  // Named values (shared and assignable; the reset registry restores them). Forward is +X, up is -Y.
  static IntVector Zero;
  static IntVector DIR_NONE;
  static IntVector DIR_HORIZONTAL_FW;
  static IntVector DIR_VERTICAL_FW;
  static IntVector DIR_DIAGONAL_UP_FW;
  static IntVector DIR_DIAGONAL_DOWN_FW;
  static IntVector DIR_HORIZONTAL_BW;
  static IntVector DIR_VERTICAL_BW;
  static IntVector DIR_DIAGONAL_DOWN_BW;
  static IntVector DIR_DIAGONAL_UP_BW;

  constexpr bool operator==(const IntVector& o) const { return X == o.X && Y == o.Y; }
  constexpr bool operator!=(const IntVector& o) const { return !(*this == o); }
  bool Equals(const IntVector& o) const { return *this == o; }
  // Any other value, none included, is not equal.
  template <class U>
  bool Equals(const U&) const requires(!std::is_same_v<U, IntVector>) {
    return false;
  }
  bool Equals(const IntVector* o) const { return o && *this == *o; }

  int32_t GetHashCode() const;
  // "(X,Y)", e.g. "(-1,2)".
  std::string ToString() const;

  IntVector operator+(const IntVector& o) const { return {Wrap(int64_t(X) + o.X), Wrap(int64_t(Y) + o.Y)}; }
  IntVector operator-(const IntVector& o) const { return {Wrap(int64_t(X) - o.X), Wrap(int64_t(Y) - o.Y)}; }
  IntVector operator-() const { return {Wrap(-int64_t(X)), Wrap(-int64_t(Y))}; }
  IntVector operator*(const IntVector& o) const { return {Wrap(int64_t(X) * o.X), Wrap(int64_t(Y) * o.Y)}; }
  IntVector operator*(int32_t n) const { return {Wrap(int64_t(X) * n), Wrap(int64_t(Y) * n)}; }
  // Component by component: the float quotient rounded to the nearest whole number, halves to even.
  // A zero component of o gives the smallest 32-bit integer, or 0 when this component is 0 too.
  IntVector operator/(const IntVector& o) const;

  IntVector Abs() const { return {X < 0 ? Wrap(-int64_t(X)) : X, Y < 0 ? Wrap(-int64_t(Y)) : Y}; }
  // The absolute values of X and Y are equal (a diagonal, or zero).
  bool isSquared() const { return (X < 0 ? -int64_t(X) : int64_t(X)) == (Y < 0 ? -int64_t(Y) : int64_t(Y)); }
  // Each component replaced by its sign.
  IntVector Normalize() const { return {(X > 0) - (X < 0), (Y > 0) - (Y < 0)}; }

  template <class V>
  void Fields(V& v) {
    v("X", X);
    v("Y", Y);
  }

  static constexpr int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
};

inline IntVector operator*(int32_t n, const IntVector& v) { return v * n; }

template <>
struct std::hash<IntVector> {
  size_t operator()(const IntVector& v) const noexcept { return static_cast<size_t>(static_cast<uint32_t>(v.GetHashCode())); }
};
