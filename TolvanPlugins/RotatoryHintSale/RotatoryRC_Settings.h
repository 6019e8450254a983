#pragma once
// The remote record "ROTATORY_HINT" of the rotatory hint sale: how long a segment lasts, which hint
// types take turns on sale, the discount and the purchases allowed at the sale price per segment.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class RotatoryRC_Settings {
 public:
  int32_t hoursToRotate = 3;
  std::vector<std::string> hintsRotation;
  float hintDiscount = 0.5f;
  int32_t amountOfHintsPerRotation = 0;

  // A segment lasts at least one hour.
  int32_t HoursToRotate() const { return std::max(hoursToRotate, 1); }
  const std::vector<std::string>& HintsRotation() const { return hintsRotation; }
  // The share of the price taken off, within 0..1.
  float HintDiscount() const { return std::clamp(hintDiscount, 0.0f, 1.0f); }
  int32_t AmountOfHintsPerRotation() const { return amountOfHintsPerRotation; }

  template <class V>
  void Fields(V& v) {
    v("hoursToRotate", hoursToRotate);
    v("hintsRotation", hintsRotation);
    v("hintDiscount", hintDiscount);
    v("amountOfHintsPerRotation", amountOfHintsPerRotation);
  }
};
