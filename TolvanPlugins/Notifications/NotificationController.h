#pragma once
// Local notifications: when the game loses focus it schedules the remote schedule's notifications,
// with delivery times counted from that moment on the device clock; when it comes back it cancels
// them. A notification that opened or resumed the game is announced on the event bus
// (GEVent_Not_NotificationClicked) so that the level scene pays what it promised.
//
// For the settings panel's switch:
//   NotificationController::SettingChanged(on, [](OSPermissionStatus s) { ... });  // answers at once
//                                                                                   // when absent
// The device side is platform::notifications::Current() (a file-backed desktop service; a fake in tests).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/Notifications/NotificationData.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "engine/core/datetime.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "platform/notifications/local_notifications.h"

enum class OSPermissionStatus : int32_t { Denied = 0, Granted = 1, Locked = 2 };

class NotificationController_Template : public eng::Behaviour {
 public:
  static inline bool Initialized = false;
  // When the game last lost focus (device local time); delivery times count from it.
  static inline eng::DateTime ConnectedTime;
  static inline std::shared_ptr<NotificationSettings> mySettings;
  static inline double askTime = 0;  // real seconds since start-up of the last switch request
  static inline int autoID = 0;

  std::shared_ptr<platform::notifications::NotificationService> Platform;
  eng::Signal<> LocalNotificationDelivered;
  bool inForeground = true;
  std::map<std::string, int> AutoIDDic;
  std::string lastHash;
  bool autoBadging = true;

  virtual void UnScheduleNotifications() = 0;
  virtual void Initialize_Notifications(const std::string& payload) = 0;
  virtual void NotificationClicked(const std::string& payload) = 0;
  void OnDestroy() override;
  virtual void ScheduleNotifications() { AutoIDDic.clear(); }

  // Start-up with the settings asset (null: error logged, never initialized); `ready` runs once the
  // start-up permission question (if any) is answered and the controller is initialized.
  void Initialize(std::shared_ptr<NotificationSettings> settings, std::function<void()> ready = nullptr);
  bool HasAndroidPermision() const;
  void NotificationSettingChanged(bool value, std::function<void(OSPermissionStatus)> callback);
  // Reports true when the permission is held or was just granted; the wait is checked once a frame.
  void AskForNotificationsPermission(std::function<void(bool)> callback);
  // Throws std::logic_error("Must call Initialize() first.") before initialization.
  void ScheduleNotification(const NotificationParameters& definition, const std::string& data);
  void CancelNotification(int id);
  void CancelAllNotifications();
  void DismissNotification(int id);
  void DismissAllNotifications();
  std::string RandomHash(int length);

  // The platform id of a definition's notification: its id's digits then the per-key counter's
  // (0 when that is no valid 32-bit number).
  static int32_t NotificationId(int32_t definitionId, int counter);

  void Update() override;
  void OnApplicationFocus(bool focus) override;

  // The longest the permission request may stay unanswered before it counts as refused (seconds).
  static inline float PermissionWaitLimit = 120.0f;

 protected:
  void InitializePlatform();
  void Foregrounding(bool clickTest);
  void HandleIntent(const platform::notifications::NotificationIntent& intent);
  eng::Routine PermissionWait(std::function<void(bool)> callback);
  eng::Routine CancelAfterStart();
};

class NotificationController : public NotificationController_Template {
 public:
  static inline const std::string HINTS = "hints";
  static inline const std::string ROULETTE = "roulette";
  static inline const std::string COINS = "coins";
  static inline const std::string DAILY_GIFT = "dailyGift";
  static inline const std::string HINTS_DTO = "hintsDTO";

  // The deferred click of the notification that opened the game, and what to run when the receiver
  // of a click has finished.
  static inline std::function<void()> OnNotificationStart;

  static NotificationController* i();
  void Awake() override;

  void UnScheduleNotifications() override {}
  void Initialize_Notifications(const std::string& payload) override;
  void NotificationClicked(const std::string& payload) override;
  void ScheduleNotifications() override;

  static void FireNotificationStart();
  static bool IsStartNotificationClickedDisposed() { return static_cast<bool>(OnNotificationStart); }

  // The settings panel's switch: the controller's answer, or Granted at once when notifications are
  // not running (turning off always succeeds).
  static void SettingChanged(bool value, std::function<void(OSPermissionStatus)> callback);

  static void ResetStatics();

 private:
  static std::optional<NotificationPayload_Plinkett> Parse(const std::string& payload);
  static void ClickCheck(const NotificationPayload_Plinkett& payload, const std::string& raw);
};

class NotificationInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Notifications";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_NOT";
  static inline const TolvanNameList Dependencies = MakeNames({"Localization", "GameFlow: Data Load", "TimeSystem"});

  static void AttachToInitialization() { AttachIfPlaying<NotificationInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
