#pragma once
// The maker's Android helper library (EU check, country code, toast, alert dialog, SDK level) as the
// game sees it, with the desktop stand-in and a scriptable fake.
//
// The desktop stand-in answers from its settings and never throws:
//   EU user      the locale's territory is in the EEA, GB or CH  WORDGAME_EU_USER=0|1
//   country      "unknown," + the system locale's territory   WORDGAME_COUNTRY_ANSWER="sim,ES"
//   SDK level    -1 (not known: callers fall back)           WORDGAME_SDK_LEVEL=33
//   auto-rotate  0 (the game keeps its default orientation)  WORDGAME_AUTOROTATE=1
// Toasts go to the toast presenter (the game's in-window toast) and the engine log; dialogs are
// written to the log and stay pending until ClickDialog.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::android {

using DialogCallback = std::function<void(int whichButton)>;

class HelperLibrary {
 public:
  virtual ~HelperLibrary() = default;
  // EUUserCheck.isEU(activity)
  virtual bool IsEU() = 0;
  // Geoloc.GetCountryCode(activity): "method,code", method "sim" or "network" where known.
  virtual std::string GetCountryCode() = 0;
  // AndroidToast.Toast(message, activity)
  virtual void Toast(const std::string& message) = 0;
  // AndroidAlertDialog.Show(activity, description, positive, negative, neutral, callback)
  virtual void ShowDialog(const std::string& description, const std::string& positive,
                          const std::string& negative, const std::string& neutral, DialogCallback onClick) = 0;
  // AndroidVersionGetter.GetSDKLevel()
  virtual int GetSDKLevel() = 0;
  // The platform's play-services availability check (GoogleApiAvailability): 0 is success.
  virtual int IsGooglePlayServicesAvailable() = 0;
  // Settings$System.getInt(contentResolver, name), such as "accelerometer_rotation" (the device's
  // auto-rotate switch). Throws when the setting cannot be read (off Android, or a missing setting).
  virtual int GetSystemSettingInt(const std::string& name);
};

struct DesktopHelperSettings {
  bool euUser = true;
  int accelerometerRotation = 0;  // auto-rotation off: the game keeps its default orientation
  std::string countryAnswer;  // empty: "unknown," + the locale's territory ("XX" when it has none)
  int sdkLevel = -1;

  // Defaults overridden by the environment variables above.
  static DesktopHelperSettings FromEnvironment();
};

// Whether a territory code counts as an EU user's (the EEA, GB, CH).
bool IsEUTerritory(const std::string& territory);
// The territory of a locale name such as "es_ES.UTF-8" or "fr-CA" ("XX" when there is none).
std::string TerritoryOfLocale(const std::string& locale);
// The territory of the process's locale (LC_ALL, LC_MESSAGES, LANG).
std::string SystemTerritory();

struct Dialog {
  std::string description, positive, negative, neutral;
  DialogCallback onClick;
};

class DesktopHelperLibrary : public HelperLibrary {
 public:
  explicit DesktopHelperLibrary(DesktopHelperSettings settings = DesktopHelperSettings::FromEnvironment())
      : settings_(std::move(settings)) {}
  bool IsEU() override { return settings_.euUser; }
  std::string GetCountryCode() override;
  void Toast(const std::string& message) override;
  void ShowDialog(const std::string& description, const std::string& positive, const std::string& negative,
                  const std::string& neutral, DialogCallback onClick) override;
  int GetSDKLevel() override { return settings_.sdkLevel; }
  int GetSystemSettingInt(const std::string& name) override;
  // A desktop has no play services: 1, "service missing".
  int IsGooglePlayServicesAvailable() override { return 1; }

  const DesktopHelperSettings& settings() const { return settings_; }
  // The dialog on screen, if any; a click answers it and closes it.
  std::optional<Dialog> pendingDialog() const;
  void ClickDialog(int whichButton);

 private:
  DesktopHelperSettings settings_;
  mutable std::mutex mutex_;
  std::optional<Dialog> dialog_;
};

// Scripted answers. With `fails` set every call throws, as the bridge does off Android.
class FakeHelperLibrary : public HelperLibrary {
 public:
  bool euUser = false;
  std::string countryAnswer = "sim,ES";
  int sdkLevel = 33;
  int playServicesStatus = 0;
  std::map<std::string, int> systemSettings;  // a missing name throws, as an unknown setting does
  bool fails = false;
  std::vector<std::string> toasts;
  std::vector<Dialog> dialogs;
  int calls = 0;

  bool IsEU() override;
  std::string GetCountryCode() override;
  void Toast(const std::string& message) override;
  void ShowDialog(const std::string& description, const std::string& positive, const std::string& negative,
                  const std::string& neutral, DialogCallback onClick) override;
  int GetSDKLevel() override;
  int IsGooglePlayServicesAvailable() override;
  int GetSystemSettingInt(const std::string& name) override;

 private:
  void Call();
};

// Where the desktop library shows a toast (set by the toast module; none: the log only). Reset by
// the reset registry.
using ToastPresenter = std::function<void(const std::string& message)>;
void SetToastPresenter(ToastPresenter presenter);

// The library in use (the desktop stand-in unless a test set another); reset by the reset registry.
std::shared_ptr<HelperLibrary> Helper();
void SetHelper(std::shared_ptr<HelperLibrary> helper);

// The engine's description of the operating system ("Android OS 13 / API-33 (...)" on a phone; on the
// desktop the kernel's name and release). Settable for tests; reset by the reset registry.
std::string OperatingSystem();
void SetOperatingSystem(std::optional<std::string> description);

}  // namespace platform::android
