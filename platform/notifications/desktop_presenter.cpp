// The desktop's notification service (org.freedesktop.Notifications) over the session bus, with
// libdbus. Everything runs on the main thread: Show sends a call and waits briefly for its answer;
// TakeClicks reads what the bus has without blocking.
#include <dbus/dbus.h>

#include <cstdlib>
#include <map>

#include "engine/core/log.h"
#include "platform/notifications/local_notifications.h"

namespace platform::notifications {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kCallTimeoutMs = 500;

class DBusPresenter : public NotificationPresenter {
 public:
  explicit DBusPresenter(DBusConnection* connection) : connection_(connection) {
    dbus_connection_set_exit_on_disconnect(connection_, false);
    DBusError error;
    dbus_error_init(&error);
    dbus_bus_add_match(connection_,
                       "type='signal',interface='org.freedesktop.Notifications',member='ActionInvoked'", &error);
    if (dbus_error_is_set(&error)) {
      eng::Log::Warning(std::string("Notifications: clicks will not be seen: ") + error.message);
      dbus_error_free(&error);
    }
  }
  ~DBusPresenter() override {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }

  bool Show(int id, const std::string& title, const std::string& body) override {
    DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, "Notify");
    if (!call) return false;
    const char* app = "wordgame";
    const char* icon = "";
    const char* summary = title.c_str();
    const char* text = body.c_str();
    dbus_uint32_t replaces = 0;
    dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
    const char* key = "default";
    const char* label = "Open";
    dbus_message_iter_append_basic(&actions, DBUS_TYPE_STRING, &key);
    dbus_message_iter_append_basic(&actions, DBUS_TYPE_STRING, &label);
    dbus_message_iter_close_container(&args, &actions);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    dbus_message_iter_close_container(&args, &hints);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);

    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection_, call, kCallTimeoutMs, &error);
    dbus_message_unref(call);
    if (!reply) {
      eng::Log::Warning(std::string("Notifications: the desktop did not show it: ") +
                        (dbus_error_is_set(&error) ? error.message : "no answer"));
      dbus_error_free(&error);
      return false;
    }
    dbus_uint32_t serverId = 0;
    if (dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &serverId, DBUS_TYPE_INVALID)) {
      ours_[serverId] = id;
    } else {
      dbus_error_free(&error);
    }
    dbus_message_unref(reply);
    return true;
  }

  std::vector<int> TakeClicks() override {
    std::vector<int> clicks;
    dbus_connection_read_write(connection_, 0);
    while (DBusMessage* m = dbus_connection_pop_message(connection_)) {
      if (dbus_message_is_signal(m, kInterface, "ActionInvoked")) {
        DBusError error;
        dbus_error_init(&error);
        dbus_uint32_t serverId = 0;
        const char* action = nullptr;
        if (dbus_message_get_args(m, &error, DBUS_TYPE_UINT32, &serverId, DBUS_TYPE_STRING, &action,
                                  DBUS_TYPE_INVALID)) {
          // Only notifications this game showed count; a signal about anyone else's is ignored.
          auto it = ours_.find(serverId);
          if (it != ours_.end()) clicks.push_back(it->second);
        } else {
          dbus_error_free(&error);
        }
      }
      dbus_message_unref(m);
    }
    return clicks;
  }

  void Close(int id) override {
    for (auto it = ours_.begin(); it != ours_.end(); ++it) {
      if (it->second != id) continue;
      DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, "CloseNotification");
      if (!call) return;
      dbus_uint32_t serverId = it->first;
      dbus_message_append_args(call, DBUS_TYPE_UINT32, &serverId, DBUS_TYPE_INVALID);
      dbus_connection_send(connection_, call, nullptr);
      dbus_connection_flush(connection_);
      dbus_message_unref(call);
      ours_.erase(it);
      return;
    }
  }

 private:
  DBusConnection* connection_;
  std::map<dbus_uint32_t, int> ours_;  // the desktop's id -> the game's id
};

}  // namespace

std::shared_ptr<NotificationPresenter> MakeDesktopPresenter() {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !std::getenv("XDG_RUNTIME_DIR")) {
    eng::Log::Info("Notifications: no session bus; notifications are only logged");
    return std::make_shared<LogPresenter>();
  }
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!connection) {
    eng::Log::Info(std::string("Notifications: no session bus (") +
                   (dbus_error_is_set(&error) ? error.message : "unknown") + "); notifications are only logged");
    dbus_error_free(&error);
    return std::make_shared<LogPresenter>();
  }
  return std::make_shared<DBusPresenter>(connection);
}

}  // namespace platform::notifications
