#include "TolvanPlugins/Ads/Core/AdConfig.h"

namespace TolvanAds::Internal {

namespace {
// An id is given when it is neither empty nor the placeholder a record carries until one is written.
bool GivenId(const std::string& id) { return !id.empty() && id != AdConfig::UnitIdPlaceholder; }
}  // namespace

AdConfig* AdConfig::Merge(AdConfig* target, const AdConfig* entry) {
  if (!target || !entry || entry->Alias != target->Alias) return target;
  if (entry->AdType != Ad_Type::Undefined && entry->AdType != target->AdType) return target;
  if (entry->Placement != DefaultPlacement) target->Placement = entry->Placement;
  // An entry that leaves an id out carries the placeholder; that keeps the asset's id.
  if (GivenId(entry->AdUnitID_Android)) target->AdUnitID_Android = entry->AdUnitID_Android;
  if (GivenId(entry->AdUnitID_IOS)) target->AdUnitID_IOS = entry->AdUnitID_IOS;
  if (GivenId(entry->Real_AdUnitID)) target->Real_AdUnitID = entry->Real_AdUnitID;
  return target;
}

}  // namespace TolvanAds::Internal

const TolvanAds::Internal::AdConfig* AdKeysRCSettings::GetKey(const std::string& alias) const {
  for (auto& key : keys) {
    if (key.Alias == alias) return &key;
  }
  return nullptr;
}
