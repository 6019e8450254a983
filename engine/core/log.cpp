/*
 * A process-wide logger whose shared state is guarded by one mutex. Write filters a message and
 * copies the sinks under the lock, then prints to stderr and calls the sinks after releasing it.
 * LogCapture registers itself as a sink for its lifetime and answers queries on the lines it
 * collected.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel filter = LogLevel::Info;
  bool console = true;
  int next_id = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
  // Built on first use, so logging works even during static initialisation.
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  std::vector<Sink> sinks;
  bool console;
  {
    std::lock_guard lock(s.mutex);
    // A message exactly at the filter level passes.
    if (level < s.filter) return;
    console = s.console;
    sinks.reserve(s.sinks.size());
    // Sinks are copied so they run unlocked; one that logs or adds a sink would otherwise block on
    // this mutex.
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  LogLine line{level, std::string(text)};
  if (console) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
  for (auto& sink : sinks) sink(line);
}

void Log::SetFilter(LogLevel minimum) {
  std::lock_guard lock(State().mutex);
  State().filter = minimum;
}

LogLevel Log::Filter() {
  std::lock_guard lock(State().mutex);
  return State().filter;
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Ids start at 1 and are not reused, so removing an old id can't hit a newer sink.
  int id = s.next_id++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](auto& entry) { return entry.first == id; });
}

void Log::SetConsole(bool on) {
  std::lock_guard lock(State().mutex);
  State().console = on;
}

bool Log::Console() {
  std::lock_guard lock(State().mutex);
  return State().console;
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so the capture must stay in place until its destructor
  // removes the sink.
  id_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
  // The level must match exactly, not merely reach a minimum.
  for (auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}

}  // namespace eng
