/*
 * Writes crash and log reports to a size-limited text file, reads that text back, and holds the
 * reporter shared by the process. Log and RecordException both build an indented body and pass it
 * to Report, which counts the message and decides whether Append writes it in full, writes a short
 * repeat note or is not called. Append rotates the file when needed. ParseCrashLog relies on the
 * same header and indentation, so a change to either side needs the other changed too.
 */
#include "platform/firebase/crash_reporting.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/datetime.h"
#include "engine/core/log.h"
#include "engine/core/regular_file.h"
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

// Text that yields no line still gives one blank indented line, so a report body is never empty. A
// final line break adds nothing: "a" and "a\n" give the same result.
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
  namespace fs = std::filesystem;
  std::lock_guard lock(mutex_);
  const std::string file = path();
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // Opening a FIFO would block the game; a device is not ours to write.
    eng::Log::Error("Crash reporting: cannot write " + file + ": not a regular file");
    return;
  }
  const std::string report = "=== " + Now() + " " + header + "\n" + body;
  if (fs::exists(status)) {
    const auto size = fs::file_size(file, ec);
    // Checked before writing: a file of 500000 bytes and a report of 30000 make 530000, above
    // 524288, so the file is moved first. A single report larger than the limit is still written
    // whole.
    if (!ec && size + report.size() > kMaxFileBytes) {
      const std::string rotated = file + kRotatedSuffix;
      // symlink_status looks at the link itself, so a symbolic link at the rotated name counts as
      // not regular and is not replaced.
      const fs::file_status old = fs::symlink_status(rotated, ec);
      if (!fs::exists(old) || fs::is_regular_file(old)) fs::rename(file, rotated, ec);
      // When the move failed or was not tried, the current file is deleted and its reports are
      // lost; otherwise it would keep growing past the limit.
      if (ec || (fs::exists(old) && !fs::is_regular_file(old))) fs::remove(file, ec);  // start afresh all the same
    }
  }
  std::string error;
  if (!eng::AppendToRegularFile(file, report, &error)) eng::Log::Error("Crash reporting: cannot write " + file + ": " + error);
}

void LocalCrashReporter::Report(const std::string& message, const std::string& header, const std::string& body) {
  uint64_t count = 0;
  {
    // This scope ends before Append is called, because Append locks the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    // Bounds the memory used by the map. After the clear, a message seen before counts as new and
    // is written in full once more.
    if (seen_.size() >= kMaxCountedMessages && !seen_.count(message)) seen_.clear();
    count = ++seen_[message];
  }
  // A power of two shares no bit with the number below it: 8 & 7 is 0 and writes a note, while 6 &
  // 5 is 4 and stays silent.
  if (count == 1) {
    Append(header, body);
  } else if ((count & (count - 1)) == 0) {  // 2, 4, 8 ...: the log says how often, in a few lines
    Append("repeated " + std::to_string(count), Indent(message));
  }
}

void LocalCrashReporter::Log(const std::string& message) {
  // A warning's first line is its text; the stack trace under it is the same at every repeat.
  Report(message.substr(0, message.find('\n')), "log", Indent(message));
}

void LocalCrashReporter::RecordException(const std::string& exceptionType, const std::string& message,
                                         const std::string& stackTrace) {
  std::string body = Indent(message);
  body += "  --- stack trace\n";
  if (!stackTrace.empty()) body += Indent(stackTrace);
  // The stack trace is not part of the key, so the same type and message raised from another place
  // counts as a repeat and its trace is not written.
  Report(exceptionType + ": " + message, "non-fatal " + exceptionType, body);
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
      // The search starts after "=== ", so the space found is the one behind the time stamp. A
      // "repeated 4" header matches no special kind and becomes a Log report.
      auto kindAt = line.find(' ', 4);
      std::string kind = kindAt == std::string::npos ? std::string() : line.substr(kindAt + 1);
      if (kind.rfind("non-fatal", 0) == 0) {
        r.kind = CrashReport::Kind::NonFatal;
        // "non-fatal " is 10 characters long, so "non-fatal TraceException" leaves
        // "TraceException"; a header without a type leaves it empty.
        r.exceptionType = kind.size() > 10 ? kind.substr(10) : std::string();
      }
      reports.push_back(std::move(r));
      inStack = false;
      continue;
    }
    // Lines ahead of the first header belong to no report and are dropped.
    if (reports.empty()) continue;
    // Only the two spaces added by Indent are removed, so deeper indentation in a stack frame
    // survives.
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
