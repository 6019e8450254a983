#pragma once
// Reading back what the logging facade sent to a fake crash reporter.
#include <string>
#include <vector>

#include "platform/firebase/crash_reporting.h"

namespace crash_log {

// A logged line's own text: without the "Warning: " prefix and the stack trace that follows it.
inline std::string LineText(const std::string& logged) {
  std::string text = logged.substr(0, logged.find('\n'));
  return text.rfind("Warning: ", 0) == 0 ? text.substr(9) : text;
}

// The facade's warnings (logged lines), as LineText gives them.
inline std::vector<std::string> Warnings(const platform::firebase::FakeCrashReporter& crash) {
  std::vector<std::string> out;
  for (auto& r : crash.reports())
    if (r.kind == platform::firebase::CrashReport::Kind::Log) out.push_back(LineText(r.text));
  return out;
}

// The facade's errors (non-fatal reports), whole.
inline std::vector<std::string> Errors(const platform::firebase::FakeCrashReporter& crash) {
  std::vector<std::string> out;
  for (auto& r : crash.reports())
    if (r.kind == platform::firebase::CrashReport::Kind::NonFatal) out.push_back(r.text);
  return out;
}

}  // namespace crash_log
