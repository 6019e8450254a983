#include "platform/notifications/local_notifications.h"

namespace platform::notifications {

std::shared_ptr<NotificationPresenter> MakeDesktopPresenter() { return std::make_shared<LogPresenter>(); }

}  // namespace platform::notifications
