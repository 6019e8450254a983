#pragma once
// The device's local notifications: schedule, cancel, dismiss, and the notification whose click
// opened or resumed the game.
//
// The desktop service keeps the resolved schedule (id, delivery time, payload) in
// "notifications.json" in the data folder, written atomically. While the game is in the background,
// Poll shows every due notification once through a presenter (the desktop's notification service
// over D-Bus, or the log when there is no session bus), the body with its markup characters escaped. A click on a shown notification becomes the
// pending click that the game takes when it comes back; `--notification-payload` sets one at start.
// The desktop holds the notification permission. Tests use FakeNotificationService.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/datetime.h"

namespace platform::notifications {

struct Channel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;
};

struct LocalNotification {
  int id = 0;
  std::string title, body, subtitle;
  std::string data;  // the payload text handed back on a click
  eng::DateTime deliveryTime;  // device local time
  int badge = -1;
  std::string smallIcon, largeIcon;
};

// The notification that opened or resumed the game.
struct NotificationIntent {
  int id = 0;
  std::string data;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void RegisterChannel(const Channel& channel) = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void Cancel(int id) = 0;
  virtual void CancelAll() = 0;
  virtual void Dismiss(int id) = 0;
  virtual void DismissAll() = 0;
  // Takes the pending click (each click is handed out once).
  virtual std::optional<NotificationIntent> TakeLastIntent() = 0;
  virtual void OnForeground() = 0;
  virtual void OnBackground() = 0;
  // Called every frame on the main thread: shows what is due, collects clicks.
  virtual void Poll(eng::DateTime /*now*/) {}

  // ---- permission (a capability of the platform) ----
  virtual bool HasPermission() = 0;
  enum class PermissionStatus { Pending, Allowed, Denied };
  // Starts a request; its status is read with RequestStatus until it is no longer Pending.
  virtual void RequestPermission() = 0;
  virtual PermissionStatus RequestStatus() = 0;
};

// Shows a notification on the desktop.
class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  // True when it was handed to the desktop.
  virtual bool Show(int id, const std::string& title, const std::string& body) = 0;
  // Ids of shown notifications the player clicked since the last call (main thread).
  virtual std::vector<int> TakeClicks() { return {}; }
  virtual void Close(int /*id*/) {}
};

// Writes each notification to the engine log (no session bus: CI, headless runs).
class LogPresenter : public NotificationPresenter {
 public:
  bool Show(int id, const std::string& title, const std::string& body) override;
};

// The presenter of this desktop: the session bus's notification service when one answers, else the log.
std::shared_ptr<NotificationPresenter> MakeDesktopPresenter();

// Text for a notification body: markup characters escaped (&, <, >, ", ').
std::string EscapeMarkup(const std::string& text);

class DesktopNotificationService : public NotificationService {
 public:
  // `file` empty: "notifications.json" in the data folder at the time of each write.
  explicit DesktopNotificationService(std::shared_ptr<NotificationPresenter> presenter, std::string file = {});

  void RegisterChannel(const Channel& channel) override;
  void Schedule(const LocalNotification& notification) override;
  void Cancel(int id) override;
  void CancelAll() override;
  void Dismiss(int id) override;
  void DismissAll() override;
  std::optional<NotificationIntent> TakeLastIntent() override;
  void OnForeground() override { background_ = false; }
  void OnBackground() override { background_ = true; }
  void Poll(eng::DateTime now) override;
  bool HasPermission() override { return true; }
  void RequestPermission() override {}
  PermissionStatus RequestStatus() override { return PermissionStatus::Allowed; }

  // The game was started from a notification with this payload.
  void SetLaunchIntent(NotificationIntent intent) { intent_ = std::move(intent); }
  // Called when a shown notification is clicked (the window loop raises the window).
  std::function<void()> OnClicked;

  const std::vector<LocalNotification>& scheduled() const { return scheduled_; }
  std::string path() const;

 private:
  void Save();

  std::shared_ptr<NotificationPresenter> presenter_;
  std::string file_;
  std::vector<LocalNotification> scheduled_;
  std::vector<LocalNotification> shown_;
  std::optional<NotificationIntent> intent_;
  bool background_ = false;
};

// Scripted service for tests: records every call.
class FakeNotificationService : public NotificationService {
 public:
  void RegisterChannel(const Channel& channel) override { channels.push_back(channel); }
  void Schedule(const LocalNotification& n) override { scheduled.push_back(n); }
  void Cancel(int id) override { cancelled.push_back(id); }
  void CancelAll() override {
    ++cancelAllCalls;
    scheduled.clear();
  }
  void Dismiss(int id) override { dismissed.push_back(id); }
  void DismissAll() override { ++dismissAllCalls; }
  std::optional<NotificationIntent> TakeLastIntent() override {
    auto out = intent;
    intent.reset();
    return out;
  }
  void OnForeground() override { foreground = true; }
  void OnBackground() override { foreground = false; }
  bool HasPermission() override { return permission; }
  void RequestPermission() override {
    ++requests;
    status = PermissionStatus::Pending;
  }
  PermissionStatus RequestStatus() override { return status; }

  std::vector<Channel> channels;
  std::vector<LocalNotification> scheduled;
  std::vector<int> cancelled, dismissed;
  int cancelAllCalls = 0, dismissAllCalls = 0, requests = 0;
  std::optional<NotificationIntent> intent;
  bool foreground = true;
  bool permission = true;
  PermissionStatus status = PermissionStatus::Pending;
};

// The service in use: a desktop service with the log presenter unless the window loop or a test set
// another; reset by the reset registry.
std::shared_ptr<NotificationService> Current();
void SetService(std::shared_ptr<NotificationService> service);

// Checks a launch payload given on the command line: a JSON object whose "type" is a text and whose
// "deliveryTime", "hours" and "behaviour" (when present) are whole numbers. Empty when it is valid,
// else why not.
std::string PayloadError(const std::string& json);

}  // namespace platform::notifications
