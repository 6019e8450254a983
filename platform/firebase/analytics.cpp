/*
 * Turns analytics events into JSON lines and back, and holds the one analytics service shared by
 * the process. A logged event is serialised by EventToJsonLine and appended to the file;
 * ParseAnalyticsLog reads such text back into events. The shared service is built on first request
 * under g_mutex, and the reset callback drops it so that the next Analytics() call starts with a
 * new local one. Callers that still hold the old pointer keep a working object.
 */
#include "platform/firebase/analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reset.h"
#include "engine/core/regular_file.h"

namespace platform::firebase {
namespace {

std::mutex g_mutex;
std::shared_ptr<AnalyticsService> g_service;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_mutex);
  g_service.reset();
});

}  // namespace

std::string EventToJsonLine(const AnalyticsEvent& event) {
  nlohmann::ordered_json line;
  line["name"] = event.name;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (auto& p : event.params) {
    // A repeated parameter name overwrites the earlier value but keeps its place: a=1, b=2, a=3 is
    // written as {"a":3,"b":2}.
    std::visit([&](auto& v) { params[p.name] = v; }, p.value);
  }
  line["params"] = std::move(params);
  // Indent -1 and JSON's escaping of line breaks keep an event on one line. Invalid UTF-8 is
  // replaced instead of making dump throw.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<AnalyticsEvent> ParseAnalyticsLog(const std::string& text) {
  std::vector<AnalyticsEvent> events;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    auto parsed = nlohmann::ordered_json::parse(line, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("name") || !parsed["name"].is_string())
      continue;
    AnalyticsEvent e;
    e.name = parsed["name"].get<std::string>();
    if (parsed.contains("params") && parsed["params"].is_object()) {
      for (auto& [key, value] : parsed["params"].items()) {
        // The integer test must precede is_number, which is also true for integers: 7 stays an
        // int64_t and 7.0 a double. Booleans, nulls and nested values are dropped.
        if (value.is_string()) e.params.emplace_back(key, value.get<std::string>());
        else if (value.is_number_integer()) e.params.emplace_back(key, value.get<int64_t>());
        else if (value.is_number()) e.params.emplace_back(key, value.get<double>());
      }
    }
    events.push_back(std::move(e));
  }
  return events;
}

std::string LocalAnalytics::path() const {
  return eng::Paths::Join(folder_.empty() ? eng::Paths::persistentDataPath() : folder_, kFileName);
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& params) {
  std::string line = EventToJsonLine({name, params});
  // Held across the append so that threads sharing this instance write one after another.
  std::lock_guard lock(mutex_);
  std::string error;
  // Never waits on what stands at the name: a FIFO or a device there is refused.
  if (!eng::AppendToRegularFile(path(), line + "\n", &error)) eng::Log::Error("Analytics: cannot write " + path() + ": " + error);
}

void FakeAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& params) {
  std::lock_guard lock(mutex_);
  events_.push_back({name, params});
}

std::vector<AnalyticsEvent> FakeAnalytics::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> FakeAnalytics::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& e : events_) out.push_back(e.name);
  return out;
}

void FakeAnalytics::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

std::shared_ptr<AnalyticsService> Analytics() {
  std::lock_guard lock(g_mutex);
  if (!g_service) g_service = std::make_shared<LocalAnalytics>();
  return g_service;
}

void SetAnalytics(std::shared_ptr<AnalyticsService> service) {
  std::lock_guard lock(g_mutex);
  g_service = std::move(service);
}

}  // namespace platform::firebase
