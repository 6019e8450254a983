#include "platform/android/android_utils.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace platform::android {
namespace {

std::mutex g_mutex;
std::shared_ptr<HelperLibrary> g_helper;
std::optional<std::string> g_os;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_mutex);
  g_helper.reset();
  g_os.reset();
});

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

bool IsEUTerritory(const std::string& t) {
  // The European Economic Area, and the two neighbours with the same consent rules.
  static const char* kCodes[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
                                 "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS",
                                 "LI", "NO", "GB", "CH"};
  for (const char* c : kCodes)
    if (t == c) return true;
  return false;
}

DesktopHelperSettings DesktopHelperSettings::FromEnvironment() {
  DesktopHelperSettings s;
  s.euUser = IsEUTerritory(SystemTerritory());
  if (const char* eu = Env("WORDGAME_EU_USER")) s.euUser = std::string(eu) != "0" && std::string(eu) != "false";
  if (const char* country = Env("WORDGAME_COUNTRY_ANSWER")) s.countryAnswer = country;
  if (const char* rotate = Env("WORDGAME_AUTOROTATE")) s.accelerometerRotation = std::string(rotate) == "1" ? 1 : 0;
  if (const char* sdk = Env("WORDGAME_SDK_LEVEL")) {
    char* end = nullptr;
    long v = std::strtol(sdk, &end, 10);
    if (end && *end == '\0' && v >= -1 && v < 1000) s.sdkLevel = static_cast<int>(v);
  }
  return s;
}

std::string TerritoryOfLocale(const std::string& locale) {
  // language[_territory][.codeset][@modifier], or BCP 47 language-territory.
  std::string name = locale.substr(0, locale.find_first_of(".@"));
  auto sep = name.find_first_of("_-");
  if (sep == std::string::npos) return "XX";
  std::string territory = name.substr(sep + 1);
  if (auto more = territory.find_first_of("_-"); more != std::string::npos) {
    // language-Script-territory: the territory is the last part.
    territory = territory.substr(territory.find_last_of("_-") + 1);
  }
  if (territory.size() != 2 || !std::isalpha(static_cast<unsigned char>(territory[0])) ||
      !std::isalpha(static_cast<unsigned char>(territory[1])))
    return "XX";
  for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return territory;
}

std::string SystemTerritory() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = Env(var)) return TerritoryOfLocale(v);
  return "XX";
}

std::string DesktopHelperLibrary::GetCountryCode() {
  if (!settings_.countryAnswer.empty()) return settings_.countryAnswer;
  return "unknown," + SystemTerritory();
}

namespace {
ToastPresenter& Presenter() {
  static ToastPresenter presenter;
  return presenter;
}
const bool kResetPresenter = eng::OnReset([] { Presenter() = nullptr; });
}  // namespace

void SetToastPresenter(ToastPresenter presenter) { Presenter() = std::move(presenter); }

int HelperLibrary::GetSystemSettingInt(const std::string& name) {
  throw std::runtime_error("android.provider.Settings$SettingNotFoundException: " + name);
}

void DesktopHelperLibrary::Toast(const std::string& message) {
  eng::Log::Info("Toast: " + message);
  if (Presenter()) Presenter()(message);
}

int DesktopHelperLibrary::GetSystemSettingInt(const std::string& name) {
  if (name == "accelerometer_rotation") return settings_.accelerometerRotation;
  return HelperLibrary::GetSystemSettingInt(name);
}

void DesktopHelperLibrary::ShowDialog(const std::string& description, const std::string& positive,
                                      const std::string& negative, const std::string& neutral,
                                      DialogCallback onClick) {
  eng::Log::Info("Dialog: " + description + " [" + positive + "|" + negative + "|" + neutral + "]");
  std::lock_guard lock(mutex_);
  dialog_ = Dialog{description, positive, negative, neutral, std::move(onClick)};
}

std::optional<Dialog> DesktopHelperLibrary::pendingDialog() const {
  std::lock_guard lock(mutex_);
  return dialog_;
}

void DesktopHelperLibrary::ClickDialog(int whichButton) {
  std::optional<Dialog> dialog;
  {
    std::lock_guard lock(mutex_);
    dialog.swap(dialog_);
  }
  if (dialog && dialog->onClick) dialog->onClick(whichButton);
}

void FakeHelperLibrary::Call() {
  ++calls;
  if (fails) throw std::runtime_error("java.lang.ClassNotFoundException: com.brindlemoss.androidutils");
}

bool FakeHelperLibrary::IsEU() {
  Call();
  return euUser;
}

int FakeHelperLibrary::GetSystemSettingInt(const std::string& name) {
  Call();
  auto it = systemSettings.find(name);
  if (it == systemSettings.end()) return HelperLibrary::GetSystemSettingInt(name);
  return it->second;
}

std::string FakeHelperLibrary::GetCountryCode() {
  Call();
  return countryAnswer;
}

void FakeHelperLibrary::Toast(const std::string& message) {
  Call();
  toasts.push_back(message);
}

void FakeHelperLibrary::ShowDialog(const std::string& description, const std::string& positive,
                                   const std::string& negative, const std::string& neutral, DialogCallback onClick) {
  Call();
  dialogs.push_back(Dialog{description, positive, negative, neutral, std::move(onClick)});
}

int FakeHelperLibrary::GetSDKLevel() {
  Call();
  return sdkLevel;
}

int FakeHelperLibrary::IsGooglePlayServicesAvailable() {
  Call();
  return playServicesStatus;
}

std::shared_ptr<HelperLibrary> Helper() {
  std::lock_guard lock(g_mutex);
  if (!g_helper) g_helper = std::make_shared<DesktopHelperLibrary>();
  return g_helper;
}

void SetHelper(std::shared_ptr<HelperLibrary> helper) {
  std::lock_guard lock(g_mutex);
  g_helper = std::move(helper);
}

std::string OperatingSystem() {
  {
    std::lock_guard lock(g_mutex);
    if (g_os) return *g_os;
  }
  struct utsname u {};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

void SetOperatingSystem(std::optional<std::string> description) {
  std::lock_guard lock(g_mutex);
  g_os = std::move(description);
}

}  // namespace platform::android
