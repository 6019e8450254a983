#pragma once
// The bridge to the platform consent form library (platform/consent/consent_form.h): which calls it
// makes, with which arguments, and the consent record the library answers with.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/consent/consent_form.h"

class GoogleCMPAndroid {
 public:
  // The consent record the library returns on success.
  class TolvanUMPData {
   public:
    int32_t consentOverride = -1;  // -1: read the strings; 0 or more: every question is (value == 1)
    std::string IABTCF_PurposeConsents;
    std::string IABTCF_VendorConsents;
    std::string IABTCF_VendorLegitimateInterests;
    std::string IABTCF_PurposeLegitimateInterests;

    TolvanUMPData() = default;
    explicit TolvanUMPData(int consent) : consentOverride(consent) {}

    // Items numbered from 1.
    bool GetPurposeConsent(int n) const { return hasAtributte(IABTCF_PurposeConsents, n); }
    bool GetVendorConsent(int n) const { return hasAtributte(IABTCF_VendorConsents, n); }
    bool GetPurposeLI(int n) const { return hasAtributte(IABTCF_PurposeLegitimateInterests, n); }
    bool GetVendorLI(int n) const { return hasAtributte(IABTCF_VendorLegitimateInterests, n); }
    // For plain logs only (never crash reports): it holds the player's consent strings.
    std::string ToString() const;

    template <class V>
    void Fields(V& v) {
      v("consentOverride", consentOverride);
      v("IABTCF_PurposeConsents", IABTCF_PurposeConsents);
      v("IABTCF_VendorConsents", IABTCF_VendorConsents);
      v("IABTCF_VendorLegitimateInterests", IABTCF_VendorLegitimateInterests);
      v("IABTCF_PurposeLegitimateInterests", IABTCF_PurposeLegitimateInterests);
    }

   private:
    bool hasAtributte(const std::string& text, int n) const;
  };

  using SuccessHandler = std::function<void(const std::string& log, std::shared_ptr<TolvanUMPData> data)>;
  using ErrorHandler = std::function<void(int code, const std::string& log)>;

  // Receives the library's answer (on the library's thread) and forwards it as it comes.
  class TolvanUMPCallback : public platform::consent::ConsentCallback {
   public:
    ErrorHandler OnErrorEvent;
    SuccessHandler OnSuccessEvent;
    void OnError(int errorCode, const std::string& log) override;
    void OnSuccess(const std::string& log, const std::string& data) override;
  };

  // Debugging settings of the form; -1 in a normal build.
  static inline int DebugEEA = -1;
  static inline int DebugUnderAgeOfConsent = -1;
  // Devices on which the form runs in test mode (32 upper-case hex characters each), from the settings
  // asset "GoogleCMPSettings" and WORDGAME_CONSENT_TEST_DEVICES (comma-separated). Never logged.
  static std::vector<std::string> TestDevices();

  static void RunCMPConsent(SuccessHandler onSuccess, ErrorHandler onError, int underAgeOfConsent);
  static bool IsGDPR();
  static bool IsPrivacySettingsButtonRequired();
  static void SettingsPrivacyButtonClicked(SuccessHandler onSuccess, ErrorHandler onError);
  static void Debug_ResetConsent();
  static bool CanShowPersonalizedAds_Google();
  static bool CanShowNonPersonalizedAds_Google();
  static bool CanShowAds(int vendor, const std::vector<int>& purposes, const std::vector<int>& vendorLegitimateInterests);
};

// The settings asset "GoogleCMPSettings".
struct GoogleCMPSettings {
  std::vector<std::string> TestDevices;
  template <class V>
  void Fields(V& v) {
    v("TestDevices", TestDevices);
  }
};
