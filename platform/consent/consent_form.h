#pragma once
// The platform consent form library (the consent form of the ad platform, shown by the maker's
// consent library on a phone), its desktop stand-in and a scriptable fake.
//
// A consent run answers later, exactly once, through its callback, on a thread of the library's
// choosing (never the caller's frame). The success data is the JSON text of the consent record:
//   {"consentOverride":-1,"IABTCF_PurposeConsents":"1101...","IABTCF_VendorConsents":"...",...}
//
// Desktop stand-in: the form is drawn over the game window (consent, do not consent, manage options)
// and its answer is kept in "consent_form.json" in the data folder, so a later run answers at once
// without showing it. The player falls under the GDPR when WORDGAME_CONSENT_GDPR=1, not when it is
// 0, and otherwise when the locale's territory is in the European Economic Area (or GB, CH).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace platform::consent {

class ConsentCallback {
 public:
  virtual ~ConsentCallback() = default;
  virtual void OnError(int errorCode, const std::string& log) = 0;
  virtual void OnSuccess(const std::string& log, const std::string& data) = 0;
};

class ConsentFormLibrary {
 public:
  virtual ~ConsentFormLibrary() = default;
  // "RunConsent": shows the form when the player must answer; `debugGeography` -1 is none.
  virtual void RunConsent(std::shared_ptr<ConsentCallback> callback, int underAgeOfConsent, int debugGeography,
                          const std::vector<std::string>& testDevices) = 0;
  virtual bool IsGDPR() = 0;
  virtual bool IsPrivacySettingsButtonEnabled() = 0;
  // "SettingsPrivacyButton": shows the form again to change the answer.
  virtual void SettingsPrivacyButton(std::shared_ptr<ConsentCallback> callback) = 0;
  virtual void ResetConsentInformation() = 0;
  virtual bool CanShowPersonalizedAds() = 0;
  virtual bool CanShowNonPersonalizedAds() = 0;
  virtual bool CanShowAds(int vendor, const std::vector<int>& purposes, const std::vector<int>& vendorLegitimateInterests) = 0;
};

// Runs callbacks on threads of their own, as the library does; joins them when destroyed.
class AnswerThreads {
 public:
  ~AnswerThreads() { JoinAll(); }
  void Run(std::function<void()> fn);
  void JoinAll();

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

// The stored answer of the desktop form.
struct StoredConsent {
  std::string choice;    // "consent", "decline" or "custom"
  std::string purposes;  // one "0"/"1" per purpose, purpose 1 first
  std::string DataJson() const;
};

std::optional<StoredConsent> ReadStoredConsent();
bool WriteStoredConsent(const StoredConsent& consent);
// Whether the locale territory counts for the GDPR (EEA, GB, CH).
bool IsGDPRTerritory(const std::string& territory);

// Where the desktop form takes its texts: the game's string tables, by key ("<CMP_FORM_TITLE>"), set
// by the consent module; an unset source, or an empty answer for a key, shows the English text.
using FormTextSource = std::function<std::string(const std::string& key)>;
void SetFormTextSource(FormTextSource source);
// The text of `key`, or `english` when the source has none.
std::string FormText(const std::string& key, const std::string& english);

// The form's buttons as the player sees them; the view is drawn by desktop_form_view.cpp.
struct FormPurpose {
  std::string title;
  bool on = true;
};

class DesktopConsentForm : public ConsentFormLibrary, public std::enable_shared_from_this<DesktopConsentForm> {
 public:
  static inline const int kPurposes = 10;

  void RunConsent(std::shared_ptr<ConsentCallback> callback, int underAgeOfConsent, int debugGeography,
                  const std::vector<std::string>& testDevices) override;
  bool IsGDPR() override;
  bool IsPrivacySettingsButtonEnabled() override { return IsGDPR(); }
  void SettingsPrivacyButton(std::shared_ptr<ConsentCallback> callback) override;
  void ResetConsentInformation() override;
  bool CanShowPersonalizedAds() override;
  bool CanShowNonPersonalizedAds() override;
  bool CanShowAds(int vendor, const std::vector<int>& purposes, const std::vector<int>& vendorLegitimateInterests) override;

  // The player's choice on the form (the view calls these; tests may too).
  void Answer(const StoredConsent& choice);
  bool formShown() const { return pending_ != nullptr; }
  // Waits until every answer given so far has been delivered (tests).
  void JoinAnswers() { threads_.JoinAll(); }
  // How the form is drawn; by default the window view of desktop_form_view.cpp.
  std::function<void(DesktopConsentForm&)> showView;
  std::function<void()> hideView;

 private:
  void Show(std::shared_ptr<ConsentCallback> callback);
  void Deliver(std::function<void()> answer);
  std::shared_ptr<ConsentCallback> pending_;
  AnswerThreads threads_;
};

// Scripted outcomes for tests.
class FakeConsentForm : public ConsentFormLibrary {
 public:
  enum class Outcome { Succeed, Fail, NeverAnswer, Throw };
  Outcome outcome = Outcome::Succeed;
  std::string successLog = "ok";
  std::string successData = R"({"consentOverride":1})";
  int errorCode = 3;
  std::string errorText = "form unavailable";
  bool gdpr = true;
  bool privacyButton = true;
  bool answerOnOwnThread = true;  // false: answers inside the call
  bool hold = false;              // answers wait for Release() (latency under the test's control)

  struct Run {
    int underAge;
    int debugGeography;
    std::vector<std::string> testDevices;
    bool settings;
  };
  std::vector<Run> runs;

  void RunConsent(std::shared_ptr<ConsentCallback> callback, int underAgeOfConsent, int debugGeography,
                  const std::vector<std::string>& testDevices) override;
  bool IsGDPR() override { return gdpr; }
  bool IsPrivacySettingsButtonEnabled() override { return privacyButton; }
  void SettingsPrivacyButton(std::shared_ptr<ConsentCallback> callback) override;
  void ResetConsentInformation() override {}
  bool CanShowPersonalizedAds() override { return true; }
  bool CanShowNonPersonalizedAds() override { return true; }
  bool CanShowAds(int, const std::vector<int>&, const std::vector<int>&) override { return true; }
  // Sends the held answers; waits until they have been delivered.
  void Release();

 private:
  void Answer(std::shared_ptr<ConsentCallback> callback);
  std::vector<std::shared_ptr<ConsentCallback>> held_;
  AnswerThreads threads_;
};

// The library in use (the desktop stand-in unless a test set another); reset by the reset registry.
std::shared_ptr<ConsentFormLibrary> Form();
void SetForm(std::shared_ptr<ConsentFormLibrary> form);

// Draws the desktop form over the game (desktop_form_view.cpp).
void ShowDesktopFormView(DesktopConsentForm& form);
void HideDesktopFormView();

}  // namespace platform::consent
