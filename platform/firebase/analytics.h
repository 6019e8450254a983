#pragma once
// The suite's analytics: events by name with no parameter or a list of named text, integer or double
// parameters, and the standard screen-view event.
//
// The desktop implementation appends every event to "analytics.jsonl" in the persistent data folder,
// one JSON object a line, parameters typed as sent and in the order sent:
//
//   {"name":"Game_en","params":{"level":7}}
//   {"name":"screen_view","params":{"screen_name":"Menu","screen_class":"GameFlow"}}
//   {"name":"ad_impression","params":{"ad_platform":"AppLovin","value":0.0125,"currency":"USD"}}
//
// The file is created with the first event. Names and parameter names are written as given.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace platform::firebase {

struct Parameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;

  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, int v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
  Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
  bool operator==(const Parameter&) const = default;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<Parameter> params;
  bool operator==(const AnalyticsEvent&) const = default;
};

// The suite's standard names.
inline constexpr const char* kEventScreenView = "screen_view";
inline constexpr const char* kParameterScreenName = "screen_name";
inline constexpr const char* kParameterScreenClass = "screen_class";

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& params) = 0;
  void LogEvent(const std::string& name) { LogEvent(name, {}); }
  // The standard screen view.
  void LogScreenView(const std::string& screenName, const std::string& screenClass) {
    LogEvent(kEventScreenView, {{kParameterScreenName, screenName}, {kParameterScreenClass, screenClass}});
  }
};

// One event as a line of analytics.jsonl (without the line break).
std::string EventToJsonLine(const AnalyticsEvent& event);
// Reads analytics.jsonl back (tools and tests); lines that do not parse are skipped.
std::vector<AnalyticsEvent> ParseAnalyticsLog(const std::string& text);

class LocalAnalytics : public AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  // `folder` empty: the persistent data folder at the time of each event.
  explicit LocalAnalytics(std::string folder = {}) : folder_(std::move(folder)) {}
  using AnalyticsService::LogEvent;
  void LogEvent(const std::string& name, const std::vector<Parameter>& params) override;
  std::string path() const;

 private:
  std::mutex mutex_;
  std::string folder_;
};

class FakeAnalytics : public AnalyticsService {
 public:
  using AnalyticsService::LogEvent;
  void LogEvent(const std::string& name, const std::vector<Parameter>& params) override;
  std::vector<AnalyticsEvent> events() const;
  // Names only, in order.
  std::vector<std::string> names() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<AnalyticsEvent> events_;
};

// The analytics in use (the local one unless a test set another); reset by the reset registry.
std::shared_ptr<AnalyticsService> Analytics();
void SetAnalytics(std::shared_ptr<AnalyticsService> service);

}  // namespace platform::firebase
