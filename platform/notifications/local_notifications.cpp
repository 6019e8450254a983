#include "platform/notifications/local_notifications.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reset.h"
#include "engine/core/regular_file.h"

namespace platform::notifications {
namespace {

std::mutex g_mutex;
std::shared_ptr<NotificationService> g_current;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_mutex);
  g_current.reset();
});

// Writes beside the target and renames into place, so a failed write never leaves half a file.
bool WriteAtomically(const std::string& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string tmp = path + ".tmp";
  std::string error;
  if (!eng::WriteRegularFile(tmp, text, &error)) {
    eng::Log::Warning("Notifications: cannot write " + tmp + ": " + error);
    return false;
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string EscapeMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

bool LogPresenter::Show(int id, const std::string& title, const std::string& body) {
  eng::Log::Info("Notifications: shown " + std::to_string(id) + " \"" + title + "\": " + body);
  return true;
}

DesktopNotificationService::DesktopNotificationService(std::shared_ptr<NotificationPresenter> presenter,
                                                       std::string file)
    : presenter_(presenter ? std::move(presenter) : std::make_shared<LogPresenter>()), file_(std::move(file)) {}

std::string DesktopNotificationService::path() const {
  return file_.empty() ? eng::Paths::Join(eng::Paths::persistentDataPath(), "notifications.json") : file_;
}

void DesktopNotificationService::RegisterChannel(const Channel& channel) {
  eng::Log::Info("Notifications: channel " + channel.id);
}

void DesktopNotificationService::Schedule(const LocalNotification& n) {
  std::erase_if(scheduled_, [&](const LocalNotification& s) { return s.id == n.id; });
  scheduled_.push_back(n);
  Save();
}

void DesktopNotificationService::Cancel(int id) {
  const auto before = scheduled_.size();
  std::erase_if(scheduled_, [&](const LocalNotification& s) { return s.id == id; });
  if (scheduled_.size() != before) Save();
}

void DesktopNotificationService::CancelAll() {
  scheduled_.clear();
  Save();
}

void DesktopNotificationService::Dismiss(int id) {
  std::erase_if(shown_, [&](const LocalNotification& s) { return s.id == id; });
  presenter_->Close(id);
}

void DesktopNotificationService::DismissAll() {
  for (const auto& s : shown_) presenter_->Close(s.id);
  shown_.clear();
}

std::optional<NotificationIntent> DesktopNotificationService::TakeLastIntent() {
  auto out = std::move(intent_);
  intent_.reset();
  return out;
}

void DesktopNotificationService::Poll(eng::DateTime now) {
  for (int id : presenter_->TakeClicks()) {
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const LocalNotification& s) { return s.id == id; });
    if (it == shown_.end()) continue;
    intent_ = NotificationIntent{it->id, it->data};
    if (OnClicked) OnClicked();
  }
  if (!background_) return;
  bool changed = false;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (it->deliveryTime > now) {
      ++it;
      continue;
    }
    presenter_->Show(it->id, it->title, EscapeMarkup(it->body));  // the body may be read as markup
    shown_.push_back(*it);
    it = scheduled_.erase(it);
    changed = true;
  }
  if (changed) Save();
}

void DesktopNotificationService::Save() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& n : scheduled_) {
    list.push_back({{"id", n.id},
                    {"deliveryTime", n.deliveryTime.ToString("yyyy-MM-dd HH:mm:ss")},
                    {"deliveryTicks", n.deliveryTime.Ticks()},
                    {"title", n.title},
                    {"body", n.body},
                    {"payload", n.data}});
  }
  nlohmann::ordered_json doc = {{"notifications", list}};
  if (!WriteAtomically(path(), doc.dump(1))) eng::Log::Warning("Notifications: could not write " + path());
}

std::shared_ptr<NotificationService> Current() {
  std::lock_guard lock(g_mutex);
  if (!g_current) g_current = std::make_shared<DesktopNotificationService>(std::make_shared<LogPresenter>());
  return g_current;
}

void SetService(std::shared_ptr<NotificationService> service) {
  std::lock_guard lock(g_mutex);
  g_current = std::move(service);
}

std::string PayloadError(const std::string& json) {
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return "not valid JSON";
  if (!doc.is_object()) return "not a JSON object";
  if (!doc.contains("type") || !doc["type"].is_string()) return "\"type\" must be a text";
  for (const char* key : {"deliveryTime", "hours", "behaviour"}) {
    if (doc.contains(key) && !doc[key].is_number_integer()) return std::string("\"") + key + "\" must be a whole number";
  }
  if (doc.contains("behaviour")) {
    const auto b = doc["behaviour"].get<int64_t>();
    if (b < 0 || b > 4) return "\"behaviour\" must be 0 to 4";
  }
  return {};
}

}  // namespace platform::notifications
