#include "TolvanPlugins/TolvanCMP/GoogleCMP/GoogleCMPAndroid.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/record.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  GoogleCMPAndroid::DebugEEA = -1;
  GoogleCMPAndroid::DebugUnderAgeOfConsent = -1;
});

bool IsDeviceId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F')) return false;
  return true;
}
}  // namespace

bool GoogleCMPAndroid::TolvanUMPData::hasAtributte(const std::string& text, int n) const {
  // A declined override answers every question as declined, the storage purpose included.
  if (consentOverride >= 0) return consentOverride == 1;
  if (n < 1 || text.empty() || static_cast<int>(text.size()) < n) return false;
  return text[n - 1] == '1';
}

std::string GoogleCMPAndroid::TolvanUMPData::ToString() const {
  std::string s = "UMP Debug:\n";
  if (IABTCF_VendorConsents.size() > 754) s += std::string("GoogleVendor: ") + IABTCF_VendorConsents[754] + "\n";
  if (!IABTCF_PurposeConsents.empty()) s += "Purposes: " + IABTCF_PurposeConsents + "\n";
  if (!IABTCF_VendorLegitimateInterests.empty()) s += "VendorLI: " + IABTCF_VendorLegitimateInterests + "\n";
  if (!IABTCF_PurposeLegitimateInterests.empty()) s += "PurposesLI: " + IABTCF_PurposeLegitimateInterests + "\n";
  if (!IABTCF_VendorConsents.empty()) s += "VendorConsent: " + IABTCF_VendorConsents + "\n";
  return s;
}

void GoogleCMPAndroid::TolvanUMPCallback::OnError(int errorCode, const std::string& log) {
  if (OnErrorEvent) OnErrorEvent(errorCode, log);
}

void GoogleCMPAndroid::TolvanUMPCallback::OnSuccess(const std::string& log, const std::string& data) {
  auto record = std::make_shared<TolvanUMPData>();
  if (!data.empty()) eng::FromJson(data, *record);  // a member that cannot be read keeps its default
  if (OnSuccessEvent) OnSuccessEvent(log, record);
}

std::vector<std::string> GoogleCMPAndroid::TestDevices() {
  std::vector<std::string> out;
  if (auto s = eng::Resources::Load<GoogleCMPSettings>("GoogleCMPSettings"))
    for (const auto& d : s->TestDevices)
      if (IsDeviceId(d)) out.push_back(d);
  if (const char* env = std::getenv("WORDGAME_CONSENT_TEST_DEVICES"); env && *env) {
    std::string all = env;
    size_t start = 0;
    while (start <= all.size()) {
      size_t comma = all.find(',', start);
      std::string id = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (IsDeviceId(id)) out.push_back(id);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return out;
}

void GoogleCMPAndroid::RunCMPConsent(SuccessHandler onSuccess, ErrorHandler onError, int underAgeOfConsent) {
  const int underAge = DebugUnderAgeOfConsent >= 0 ? DebugUnderAgeOfConsent : underAgeOfConsent;
  auto proxy = std::make_shared<TolvanUMPCallback>();
  proxy->OnSuccessEvent = std::move(onSuccess);
  proxy->OnErrorEvent = std::move(onError);
  platform::consent::Form()->RunConsent(proxy, underAge, DebugEEA, TestDevices());
}

bool GoogleCMPAndroid::IsGDPR() { return platform::consent::Form()->IsGDPR(); }

bool GoogleCMPAndroid::IsPrivacySettingsButtonRequired() {
  return platform::consent::Form()->IsPrivacySettingsButtonEnabled();
}

void GoogleCMPAndroid::SettingsPrivacyButtonClicked(SuccessHandler onSuccess, ErrorHandler onError) {
  auto proxy = std::make_shared<TolvanUMPCallback>();
  proxy->OnSuccessEvent = std::move(onSuccess);
  proxy->OnErrorEvent = std::move(onError);
  platform::consent::Form()->SettingsPrivacyButton(proxy);
}

void GoogleCMPAndroid::Debug_ResetConsent() { platform::consent::Form()->ResetConsentInformation(); }
bool GoogleCMPAndroid::CanShowPersonalizedAds_Google() { return platform::consent::Form()->CanShowPersonalizedAds(); }
bool GoogleCMPAndroid::CanShowNonPersonalizedAds_Google() {
  return platform::consent::Form()->CanShowNonPersonalizedAds();
}
bool GoogleCMPAndroid::CanShowAds(int vendor, const std::vector<int>& purposes, const std::vector<int>& vendorLI) {
  return platform::consent::Form()->CanShowAds(vendor, purposes, vendorLI);
}
