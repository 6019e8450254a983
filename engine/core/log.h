#pragma once
// The engine log: every line has a level; a filter drops lines below a level; sinks receive what passes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Exception = 4 };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }

  // Lines below this level are dropped before any sink sees them.
  static void SetFilter(LogLevel minimum);
  static LogLevel Filter();

  // Adds a sink; returns an id for RemoveSink. The default sink prints to stderr.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Turns the stderr sink on or off (tests and tools keep the console quiet).
  static void SetConsole(bool on);
  static bool Console();
};

// Collects every line written while it lives (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Whether some line of the level contains the text.
  bool Contains(std::string_view text, LogLevel level) const;
  bool Contains(std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int id_;
};

}  // namespace eng
