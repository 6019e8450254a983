#pragma once
// What the consent answer asks of the advertising side, in one place for the ad module to read.
//
// The consent actions write these flags; the ad module applies them to the mediation service before
// it initialises it and again on every `OnChanged` (an answer changed from the settings panel is
// applied at once). A flag that no action set is left to the mediation service's own default.
//
//   const auto& f = TolvanCMP::ConsentFlags::Current();
//   if (f.hasUserConsent) mediation.SetHasUserConsent(*f.hasUserConsent);
//   if (f.ageRestrictedUser) mediation.SetIsAgeRestrictedUser(*f.ageRestrictedUser);
//   if (f.doNotSell) mediation.SetDoNotSell(*f.doNotSell);
//   meta.SetDataProcessingOptions(f.meta.options, f.meta.country, f.meta.state);   // after CheckMetaLDU
//   f.noAds  // also read as Profile::NoAds()
#include <optional>
#include <string>
#include <vector>

#include "engine/core/signal.h"

namespace TolvanCMP {

// The Meta audience network's data-processing options (empty options: none, cleared).
struct MetaDataProcessingOptions {
  std::vector<std::string> options;
  std::optional<int> country, state;
  bool operator==(const MetaDataProcessingOptions&) const = default;
};

struct ConsentFlags {
  std::optional<bool> hasUserConsent;     // mediation: the user consented (GDPR)
  std::optional<bool> ageRestrictedUser;  // mediation: child-directed / under the age of consent
  std::optional<bool> doNotSell;          // mediation: do not sell the user's data (CCPA)
  MetaDataProcessingOptions meta;         // set by CMP_Action_MaxCCPAConsent::CheckMetaLDU
  bool noAds = false;                     // the "noads" action acted in this run

  // The flags of this run (reset by the reset registry).
  static ConsentFlags& Current();
  // Raised after the consent module applied an answer (at start and after a change in the settings).
  static eng::Signal<>& OnChanged();
};

}  // namespace TolvanCMP
