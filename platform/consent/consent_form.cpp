#include "platform/consent/consent_form.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reset.h"
#include "platform/android/android_utils.h"
#include "engine/core/regular_file.h"

namespace platform::consent {
namespace {

std::mutex g_mutex;
std::shared_ptr<ConsentFormLibrary> g_form;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::shared_ptr<ConsentFormLibrary> old;
  {
    std::lock_guard lock(g_mutex);
    old.swap(g_form);
  }
});

const char* kFile = "consent_form.json";

std::string StoredPath() { return eng::Paths::persistentDataPath() + "/" + kFile; }

}  // namespace

void AnswerThreads::Run(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  threads_.emplace_back(std::move(fn));
}

void AnswerThreads::JoinAll() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

std::string StoredConsent::DataJson() const {
  nlohmann::ordered_json j;
  if (choice == "consent") {
    j["consentOverride"] = 1;
  } else if (choice == "decline") {
    j["consentOverride"] = 0;
  } else {
    const bool storage = !purposes.empty() && purposes[0] == '1';
    j["consentOverride"] = -1;
    j["IABTCF_PurposeConsents"] = purposes;
    j["IABTCF_VendorConsents"] = std::string(800, storage ? '1' : '0');
    j["IABTCF_VendorLegitimateInterests"] = std::string(800, storage ? '1' : '0');
    j["IABTCF_PurposeLegitimateInterests"] = purposes;
  }
  return j.dump();
}

std::optional<StoredConsent> ReadStoredConsent() {
  std::string text, error;
  const eng::RegularFileRead read = eng::ReadRegularFile(StoredPath(), text, &error);
  if (read == eng::RegularFileRead::Missing) return std::nullopt;
  if (read != eng::RegularFileRead::Ok) {
    eng::Log::Warning(std::string("Consent form: ") + kFile + " cannot be read (" + error + "); the form asks again");
    return std::nullopt;
  }
  try {
    auto j = nlohmann::json::parse(text);
    StoredConsent c;
    c.choice = j.at("choice").get<std::string>();
    c.purposes = j.value("purposes", std::string());
    if (c.choice != "consent" && c.choice != "decline" && c.choice != "custom") throw std::runtime_error("unknown choice");
    if (c.purposes.find_first_not_of("01") != std::string::npos) throw std::runtime_error("bad purposes");
    return c;
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Consent form: ") + kFile + " cannot be read (" + e.what() + "); the form asks again");
    return std::nullopt;
  }
}

bool WriteStoredConsent(const StoredConsent& consent) {
  namespace fs = std::filesystem;
  const std::string path = StoredPath();
  const std::string part = path + ".part";
  std::string error;
  if (!eng::WriteRegularFile(part, nlohmann::json{{"choice", consent.choice}, {"purposes", consent.purposes}}.dump(),
                             &error)) {
    eng::Log::Warning(std::string("Consent form: cannot write ") + kFile + ": " + error);
    return false;
  }
  std::error_code ec;
  fs::rename(part, path, ec);
  if (ec) eng::Log::Warning(std::string("Consent form: cannot write ") + kFile + ": " + ec.message());
  return !ec;
}

bool IsGDPRTerritory(const std::string& t) { return android::IsEUTerritory(t); }

// ---- the desktop stand-in ----

// Answers come from a thread of their own, as the library's do; the call waits for the hand-off to
// the receiver's queue, so what an answer starts happens in the same frame in every run.
void DesktopConsentForm::Deliver(std::function<void()> answer) {
  threads_.Run(std::move(answer));
  threads_.JoinAll();
}

bool DesktopConsentForm::IsGDPR() {
  if (const char* v = std::getenv("WORDGAME_CONSENT_GDPR"); v && *v) return std::string(v) != "0" && std::string(v) != "false";
  return IsGDPRTerritory(android::SystemTerritory());
}

void DesktopConsentForm::RunConsent(std::shared_ptr<ConsentCallback> callback, int, int,
                                    const std::vector<std::string>&) {
  if (!callback) return;
  if (!IsGDPR()) {
    Deliver([callback] { callback->OnSuccess("consent not required", "{}"); });
    return;
  }
  if (auto stored = ReadStoredConsent()) {
    const std::string data = stored->DataJson();
    Deliver([callback, data] { callback->OnSuccess("consent obtained earlier", data); });
    return;
  }
  Show(std::move(callback));
}

void DesktopConsentForm::SettingsPrivacyButton(std::shared_ptr<ConsentCallback> callback) {
  if (callback) Show(std::move(callback));
}

void DesktopConsentForm::Show(std::shared_ptr<ConsentCallback> callback) {
  if (pending_) {
    // One form at a time: the earlier request is answered as an error.
    auto earlier = pending_;
    Deliver([earlier] { earlier->OnError(1, "the form was asked for again"); });
  }
  pending_ = std::move(callback);
  if (showView)
    showView(*this);
  else
    ShowDesktopFormView(*this);
}

void DesktopConsentForm::Answer(const StoredConsent& choice) {
  auto callback = std::move(pending_);
  pending_.reset();
  if (hideView)
    hideView();
  else
    HideDesktopFormView();
  WriteStoredConsent(choice);
  if (!callback) return;
  const std::string data = choice.DataJson();
  Deliver([callback, data] { callback->OnSuccess("consent form answered", data); });
}

void DesktopConsentForm::ResetConsentInformation() {
  std::error_code ec;
  std::filesystem::remove(StoredPath(), ec);
}

bool DesktopConsentForm::CanShowPersonalizedAds() {
  auto s = ReadStoredConsent();
  if (!IsGDPR()) return true;
  if (!s) return false;
  if (s->choice != "custom") return s->choice == "consent";
  return s->purposes.size() >= 4 && s->purposes[0] == '1' && s->purposes[2] == '1' && s->purposes[3] == '1';
}

bool DesktopConsentForm::CanShowNonPersonalizedAds() {
  auto s = ReadStoredConsent();
  if (!IsGDPR()) return true;
  if (!s) return false;
  return s->choice == "consent" || (s->choice == "custom" && !s->purposes.empty() && s->purposes[0] == '1');
}

bool DesktopConsentForm::CanShowAds(int, const std::vector<int>& purposes, const std::vector<int>&) {
  auto s = ReadStoredConsent();
  if (!IsGDPR()) return true;
  if (!s) return false;
  if (s->choice != "custom") return s->choice == "consent";
  return std::all_of(purposes.begin(), purposes.end(), [&](int p) {
    return p >= 1 && p <= static_cast<int>(s->purposes.size()) && s->purposes[p - 1] == '1';
  });
}

// ---- the fake ----

void FakeConsentForm::RunConsent(std::shared_ptr<ConsentCallback> callback, int underAgeOfConsent, int debugGeography,
                                 const std::vector<std::string>& testDevices) {
  runs.push_back({underAgeOfConsent, debugGeography, testDevices, false});
  if (outcome == Outcome::Throw) throw std::runtime_error("consent library not available");
  Answer(std::move(callback));
}

void FakeConsentForm::SettingsPrivacyButton(std::shared_ptr<ConsentCallback> callback) {
  runs.push_back({-1, -1, {}, true});
  if (outcome == Outcome::Throw) throw std::runtime_error("consent library not available");
  Answer(std::move(callback));
}

void FakeConsentForm::Answer(std::shared_ptr<ConsentCallback> callback) {
  if (!callback || outcome == Outcome::NeverAnswer) return;
  if (hold) {
    held_.push_back(std::move(callback));
    return;
  }
  auto deliver = [this, callback] {
    if (outcome == Outcome::Fail)
      callback->OnError(errorCode, errorText);
    else
      callback->OnSuccess(successLog, successData);
  };
  if (answerOnOwnThread)
    threads_.Run(deliver);
  else
    deliver();
  threads_.JoinAll();  // delivered (to its receiver's queue) before the call returns: deterministic tests
}

void FakeConsentForm::Release() {
  hold = false;
  auto held = std::move(held_);
  held_.clear();
  for (auto& c : held) Answer(c);
}

namespace {
FormTextSource g_textSource;
[[maybe_unused]] const bool g_textReset = eng::OnReset([] { g_textSource = nullptr; });
}  // namespace

void SetFormTextSource(FormTextSource source) { g_textSource = std::move(source); }

std::string FormText(const std::string& key, const std::string& english) {
  std::string text = g_textSource ? g_textSource(key) : std::string();
  return text.empty() ? english : text;
}

std::shared_ptr<ConsentFormLibrary> Form() {
  std::lock_guard lock(g_mutex);
  if (!g_form) g_form = std::make_shared<DesktopConsentForm>();
  return g_form;
}

void SetForm(std::shared_ptr<ConsentFormLibrary> form) {
  std::lock_guard lock(g_mutex);
  g_form = std::move(form);
}

}  // namespace platform::consent
