#pragma once
// The notification records: authored definitions ("NotificatonSettings"), the remote schedule
// ("NOTIFICATIONS_DATA") and the payload a notification carries back when it is clicked.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "TolvanPlugins/ValkoLocalization/LocalizableString.h"

// Style of the notification channel.
enum class NotificationChannelStyle : int32_t { None = 0, NoSound = 2, Default = 3, Popup = 4 };

class NotificationParameters {
 public:
  int32_t id = -1;
  std::string key = "Notification";
  LocalizableString title, body, subtitle;
  int32_t BadgeNumber = -1;
  int32_t HoursToWait = 2;
  NotificationClickBehaviour SpecialBehaviour = NotificationClickBehaviour::None;
  std::string smallIcon, largeIcon;
  std::string original_not_schedule;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("key", key);
    v("title", title);
    v("body", body);
    v("subtitle", subtitle);
    v("BadgeNumber", BadgeNumber);
    v("HoursToWait", HoursToWait);
    v("SpecialBehaviour", SpecialBehaviour);
    v("smallIcon", smallIcon);
    v("largeIcon", largeIcon);
    v("original_not_schedule", original_not_schedule);
  }
};

class NotificacionIDDictionary : public SerializableDictionary<std::string, NotificationParameters> {};

class NotificationSettings {
 public:
  static inline const std::string prefsPathFromResources = "NotificatonSettings";
  static inline const std::string folder = "Assets/TolvanPlugins/Notifications/Resources";
  static inline const std::string fileName = "NotificatonSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  bool DismissDisplayedNotsOnFocus = true;
  NotificationChannelStyle AndroidNotificationStyle = NotificationChannelStyle::Default;
  NotificacionIDDictionary NotificationDic;

  template <class V>
  void Fields(V& v) {
    v("DismissDisplayedNotsOnFocus", DismissDisplayedNotsOnFocus);
    v("AndroidNotificationStyle", AndroidNotificationStyle);
    v("NotificationDic", NotificationDic);
  }
};

class NotificationRC_Schedule {
 public:
  int32_t hours = 0;
  std::string not_;
  std::string ToString() const { return "[not: " + not_ + " hours: " + std::to_string(hours) + "]"; }

  template <class V>
  void Fields(V& v) {
    v("hours", hours);
    v("not", not_);
  }
};

class NotificationRC_Set {
 public:
  std::string id;
  std::string nots;
  NotificationRC_Set() = default;
  NotificationRC_Set(std::string i, std::string n) : id(std::move(i)), nots(std::move(n)) {}
  // `nots` split on ",", empty pieces kept.
  std::vector<std::string> Keys() const;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("nots", nots);
  }
};

class NotificationRCConfig {
 public:
  int32_t android33SessionsToPermission = 4;
  std::shared_ptr<std::vector<NotificationRC_Schedule>> schedule;
  std::shared_ptr<std::vector<NotificationRC_Set>> sets;

  void SetDefaultSets();
  // The definitions to schedule, sorted by hours (stable); copies of the authored definitions.
  std::vector<NotificationParameters> ResolveNotifications(const NotificacionIDDictionary& definitions) const;

  template <class V>
  void Fields(V& v) {
    v("android33SessionsToPermission", android33SessionsToPermission);
    v("schedule", schedule);
    v("sets", sets);
  }
};

class NotificationPayload {};

class NotificationPayload_Plinkett : public NotificationPayload {
 public:
  std::string type;
  int64_t deliveryTime = 0;  // packed local date
  int32_t hours = 0;
  int32_t behaviour = 0;

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("deliveryTime", deliveryTime);
    v("hours", hours);
    v("behaviour", behaviour);
  }
};
