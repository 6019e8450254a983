#include "TolvanPlugins/Notifications/NotificationData.h"

#include <algorithm>

#include "engine/core/random.h"
#include "platform/firebase/crash_reporting.h"

namespace {

void ReportHandled(const std::string& message) {
  platform::firebase::Crashlytics()->RecordException("Exception", message, "");
}

// Each position swapped with a random position at or after it.
std::vector<std::string> Shuffled(std::vector<std::string> keys) {
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const size_t j = i + eng::Random::Global().Below(keys.size() - i);
    std::swap(keys[i], keys[j]);
  }
  return keys;
}

}  // namespace

std::vector<std::string> NotificationRC_Set::Keys() const {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = nots.find(',', start);
    out.push_back(nots.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

void NotificationRCConfig::SetDefaultSets() {
  sets = std::make_shared<std::vector<NotificationRC_Set>>(std::vector<NotificationRC_Set>{
      {"i", "Notification_1,Notification_2,Notification_3"}, {"r", "Notification_4,Notification_5,Notification_6"}});
}

std::vector<NotificationParameters> NotificationRCConfig::ResolveNotifications(
    const NotificacionIDDictionary& definitions) const {
  if (!sets) {
    ReportHandled("[CONTROLADO] NotificationSets (\"sets\") es NULO ¿Está bien la clave de RC NOTIFICATIONS_DATA?");
    return {};
  }
  if (!schedule) {
    ReportHandled("[CONTROLADO] Schedule (\"schedule\") es NULO ¿Está bien la clave de RC NOTIFICATIONS_DATA?");
    return {};
  }
  std::map<std::string, std::vector<std::string>> remaining;
  for (const auto& set : *sets)
    if (!remaining.count(set.id)) remaining[set.id] = Shuffled(set.Keys());

  std::vector<NotificationParameters> out;
  auto addCopy = [&](const std::string& key, const NotificationRC_Schedule& entry) {
    NotificationParameters copy;
    definitions.TryGetValue(key, copy);
    copy.key = key;
    copy.HoursToWait = entry.hours;
    copy.original_not_schedule = entry.ToString();
    out.push_back(std::move(copy));
  };
  for (const auto& entry : *schedule) {
    auto set = remaining.find(entry.not_);
    if (set != remaining.end()) {
      if (set->second.empty()) {
        const auto first = std::find_if(sets->begin(), sets->end(), [&](const auto& s) { return s.id == entry.not_; });
        set->second = Shuffled(first->Keys());
      }
      const std::string key = set->second.front();
      if (definitions.ContainsKey(key)) {
        addCopy(key, entry);
        set->second.erase(set->second.begin());
      }
    } else if (definitions.ContainsKey(entry.not_)) {
      addCopy(entry.not_, entry);
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.HoursToWait < b.HoursToWait; });
  return out;
}
