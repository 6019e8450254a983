#pragma once
// The suite's crash reporting: log lines and non-fatal exceptions with their stack traces.
//
// The desktop implementation appends every report to "crash_reports.log" in the persistent data
// folder; the file is created with the first report, so a run without warnings or errors leaves none.
// Format (one report after another, UTF-8):
//
//   === 2024-01-01T12:00:00.000Z log
//     Warning: the text
//     the stack trace, one frame a line
//   === 2024-01-01T12:00:01.250Z non-fatal TraceException
//     the message
//     --- stack trace
//     one frame a line
//
// Every body line is indented by two spaces, so a line that starts with "===" always opens a report.
//
// The log stays small however long a run is. A report whose message (the first line of a log, or the
// type and message of a non-fatal) was already written in this run is not written again; its repeats
// are counted, and when the count reaches 2, 4, 8, 16 ... a short report says so:
//
//   === 2024-01-01T12:05:00.000Z repeated 16
//     Warning: the text
//
// When the file would grow past kMaxFileBytes it is moved to "crash_reports.log.1" (replacing the
// older copy) and a new file is started, so at most about twice that stays on disk. A path that is not
// a regular file (a FIFO, a device) is never opened.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::firebase {

struct CrashReport {
  enum class Kind { Log, NonFatal };
  Kind kind = Kind::Log;
  std::string text;           // the log line, or the exception's message
  std::string exceptionType;  // non-fatal only
  std::string stackTrace;     // non-fatal only
};

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void Log(const std::string& message) = 0;
  virtual void RecordException(const std::string& exceptionType, const std::string& message,
                               const std::string& stackTrace) = 0;
};

class LocalCrashReporter : public CrashReporter {
 public:
  // `folder` empty: the persistent data folder at the time of each report.
  explicit LocalCrashReporter(std::string folder = {}) : folder_(std::move(folder)) {}
  void Log(const std::string& message) override;
  void RecordException(const std::string& exceptionType, const std::string& message,
                       const std::string& stackTrace) override;
  std::string path() const;

  static constexpr const char* kFileName = "crash_reports.log";
  static constexpr const char* kRotatedSuffix = ".1";
  static constexpr size_t kMaxFileBytes = 512 * 1024;
  // Distinct messages whose repeats are counted; past it the counts start again.
  static constexpr size_t kMaxCountedMessages = 4096;

 private:
  // Writes the report, or counts it when its message was written before.
  void Report(const std::string& message, const std::string& header, const std::string& body);
  void Append(const std::string& header, const std::string& body);
  std::mutex mutex_;
  std::string folder_;
  std::map<std::string, uint64_t> seen_;  // message -> reports of it in this run
};

class FakeCrashReporter : public CrashReporter {
 public:
  void Log(const std::string& message) override;
  void RecordException(const std::string& exceptionType, const std::string& message,
                       const std::string& stackTrace) override;
  std::vector<CrashReport> reports() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<CrashReport> reports_;
};

// Crash reporting in use (the local one unless a test set another); reset by the reset registry.
std::shared_ptr<CrashReporter> Crashlytics();
void SetCrashReporter(std::shared_ptr<CrashReporter> reporter);

// Parses the text of a crash_reports.log back into reports (tools and tests).
std::vector<CrashReport> ParseCrashLog(const std::string& text);

}  // namespace platform::firebase
