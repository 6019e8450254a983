#pragma once
// Region codes of the consent rules: a country ("US"), optionally a hyphen and a sub-region ("US-CA").
// The player's code and every rule's code are written the same way, so they compare as text.
#include <stdexcept>
#include <string>

namespace TolvanCMP {

// A region code that cannot be read (its part before the first hyphen is empty: "-CA").
class RegionFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class RegionComparison : int {
  NotEqual = 0,
  Equal = 1,
  CountryIsEqual = 2,               // the player's code has a sub-region, the rule names its country alone
  CountryIsEqual_MissingRegion = 3  // the player's code is a country alone, the rule names a sub-region of it
};

class CMPUtils {
 public:
  static bool IsCodeOK(const std::string& code) { return !code.empty(); }
  // Throws RegionFormatError for a code whose first part is empty.
  static bool DoesCodeHasRegion(const std::string& code);
  // `region` is the player's code, `container` the rule's. Throws RegionFormatError naming which failed.
  static RegionComparison CompareRegion(const std::string& region, const std::string& container);
  static bool IsRegionContainedInAnotherRegion(const std::string& region, const std::string& container);
  static std::string GetCountryFromCode(const std::string& code);
  static std::string GetRegionFromCode(const std::string& code);
  // DoesCodeHasRegion that answers false for a malformed code instead of throwing.
  static bool HasRegionNoThrow(const std::string& code);
};

}  // namespace TolvanCMP
