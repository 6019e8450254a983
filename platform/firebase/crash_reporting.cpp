#include "platform/firebase/crash_reporting.h"

#include <fstream>
#include <sstream>

#include "engine/core/datetime.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reset.h"

namespace platform::firebase {
namespace {

std::mutex g_mutex;
std::shared_ptr<CrashReporter> g_reporter;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_mutex);
  g_reporter.reset();
});

std::string Indent(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  bool any = false;
  while (std::getline(in, line)) {
    out += "  " + line + "\n";
    any = true;
  }
  if (!any) out = "  \n";
  return out;
}

std::string Now() {
  try {
    return eng::DateTime::UtcNow().ToString("yyyy-MM-dd'T'HH:mm:ss.fff'Z'");
  } catch (...) {
    return "-";
  }
}

}  // namespace

std::string LocalCrashReporter::path() const {
  return eng::Paths::Join(folder_.empty() ? eng::Paths::persistentDataPath() : folder_, kFileName);
}

void LocalCrashReporter::Append(const std::string& header, const std::string& body) {
  std::lock_guard lock(mutex_);
  std::ofstream out(path(), std::ios::app | std::ios::binary);
  if (!out) {
    eng::Log::Error("Crash reporting: cannot write " + path());
    return;
  }
  out << "=== " << Now() << " " << header << "\n" << body;
  out.flush();
}

void LocalCrashReporter::Log(const std::string& message) { Append("log", Indent(message)); }

void LocalCrashReporter::RecordException(const std::string& exceptionType, const std::string& message,
                                         const std::string& stackTrace) {
  std::string body = Indent(message);
  body += "  --- stack trace\n";
  if (!stackTrace.empty()) body += Indent(stackTrace);
  Append("non-fatal " + exceptionType, body);
}

void FakeCrashReporter::Log(const std::string& message) {
  std::lock_guard lock(mutex_);
  reports_.push_back({CrashReport::Kind::Log, message, {}, {}});
}

void FakeCrashReporter::RecordException(const std::string& exceptionType, const std::string& message,
                                        const std::string& stackTrace) {
  std::lock_guard lock(mutex_);
  reports_.push_back({CrashReport::Kind::NonFatal, message, exceptionType, stackTrace});
}

std::vector<CrashReport> FakeCrashReporter::reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

void FakeCrashReporter::Clear() {
  std::lock_guard lock(mutex_);
  reports_.clear();
}

std::shared_ptr<CrashReporter> Crashlytics() {
  std::lock_guard lock(g_mutex);
  if (!g_reporter) g_reporter = std::make_shared<LocalCrashReporter>();
  return g_reporter;
}

void SetCrashReporter(std::shared_ptr<CrashReporter> reporter) {
  std::lock_guard lock(g_mutex);
  g_reporter = std::move(reporter);
}

std::vector<CrashReport> ParseCrashLog(const std::string& text) {
  std::vector<CrashReport> reports;
  std::istringstream in(text);
  std::string line;
  bool inStack = false;
  auto appendTo = [](std::string& s, const std::string& l) {
    if (!s.empty()) s += "\n";
    s += l;
  };
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      CrashReport r;
      auto kindAt = line.find(' ', 4);
      std::string kind = kindAt == std::string::npos ? std::string() : line.substr(kindAt + 1);
      if (kind.rfind("non-fatal", 0) == 0) {
        r.kind = CrashReport::Kind::NonFatal;
        r.exceptionType = kind.size() > 10 ? kind.substr(10) : std::string();
      }
      reports.push_back(std::move(r));
      inStack = false;
      continue;
    }
    if (reports.empty()) continue;
    std::string body = line.rfind("  ", 0) == 0 ? line.substr(2) : line;
    CrashReport& r = reports.back();
    if (r.kind == CrashReport::Kind::NonFatal && !inStack && body == "--- stack trace") {
      inStack = true;
      continue;
    }
    appendTo(inStack ? r.stackTrace : r.text, body);
  }
  return reports;
}

}  // namespace platform::firebase
