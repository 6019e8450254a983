#include "TolvanPlugins/TolvanCMP/CMPUtils.h"

namespace TolvanCMP {

bool CMPUtils::DoesCodeHasRegion(const std::string& code) {
  const auto hyphen = code.find('-');
  if (code.empty() || hyphen == std::string::npos) return false;
  if (hyphen == 0)
    throw RegionFormatError("region code \"" + code +
                            "\" is invalid: two or more agurments, and the first is empty");
  const auto next = code.find('-', hyphen + 1);
  const std::string second = code.substr(hyphen + 1, next == std::string::npos ? std::string::npos : next - hyphen - 1);
  return !second.empty();
}

bool CMPUtils::HasRegionNoThrow(const std::string& code) {
  try {
    return DoesCodeHasRegion(code);
  } catch (const RegionFormatError&) {
    return false;
  }
}

RegionComparison CMPUtils::CompareRegion(const std::string& region, const std::string& container) {
  if (region.empty() || container.empty()) return RegionComparison::NotEqual;
  bool userHas = false, ruleHas = false;
  try {
    userHas = DoesCodeHasRegion(region);
  } catch (const RegionFormatError& e) {
    throw RegionFormatError(std::string("Region Code from User threw error when detecting Region: ") + e.what());
  }
  try {
    ruleHas = DoesCodeHasRegion(container);
  } catch (const RegionFormatError& e) {
    throw RegionFormatError(std::string("Region Code from Rule threw error when detecting Region: ") + e.what());
  }
  if (userHas == ruleHas) return region == container ? RegionComparison::Equal : RegionComparison::NotEqual;
  // A country matches its own sub-regions only ("US" contains "US-CA", not "USA-X").
  if (ruleHas)
    return container.starts_with(region + "-") ? RegionComparison::CountryIsEqual_MissingRegion : RegionComparison::NotEqual;
  return region.starts_with(container + "-") ? RegionComparison::CountryIsEqual : RegionComparison::NotEqual;
}

bool CMPUtils::IsRegionContainedInAnotherRegion(const std::string& region, const std::string& container) {
  const auto c = CompareRegion(region, container);
  return c == RegionComparison::Equal || c == RegionComparison::CountryIsEqual;
}

std::string CMPUtils::GetCountryFromCode(const std::string& code) {
  const auto hyphen = code.find('-');
  return hyphen == std::string::npos ? code : code.substr(0, hyphen);
}

std::string CMPUtils::GetRegionFromCode(const std::string& code) {
  if (code.empty()) return code;
  const auto hyphen = code.find('-');
  return hyphen == std::string::npos ? std::string() : code.substr(hyphen + 1);
}

}  // namespace TolvanCMP
