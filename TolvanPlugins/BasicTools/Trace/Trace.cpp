/*
 * Turns log calls into crash reporting work and expands composite format strings. Each report
 * takes its text and stack trace in the calling code, then hands a self-contained action to the
 * Firebase gate, which may run it later. The console variants write to the engine log first and
 * then follow the same path.
 */
#include "TolvanPlugins/BasicTools/Trace/Trace.h"

#include <memory>

#include "TolvanPlugins/BasicTools/Trace/StackTrace.h"
#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "engine/core/log.h"
#include "platform/firebase/crash_reporting.h"

void Trace::LogWarning(std::string_view text) {
  std::string line = "Warning: " + std::string(text) + "\n" + CaptureStackTrace();
  Firebase_Template::DoFirebaseAction([line = std::move(line)] { platform::firebase::Crashlytics()->Log(line); });
}

void Trace::LogError(std::string_view text) {
  // The trace is captured here, not in the action, because a delayed action would run on another
  // stack. The shared pointer keeps the exception alive until then.
  auto exception = std::make_shared<TraceException>(std::string(text), CaptureStackTrace());
  Firebase_Template::DoFirebaseAction([exception] {
    platform::firebase::Crashlytics()->RecordException("TraceException", exception->Message(), exception->StackTrace());
  });
}

std::string Trace::FormatTexts(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    // {index[,alignment][:format]}
    size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    std::string_view inside = format.substr(i + 1, close - i - 1);
    // For "{0,-5:N2}" the head is "0,-5" and the index text "0"; with argument "ab" the output is
    // "ab" and three spaces, as a minus sign pads on the right.
    std::string_view head = inside.substr(0, inside.find(':'));
    std::string_view indexText = head.substr(0, head.find(','));
    size_t index = 0;
    auto [ptr, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    // The whole index text must be a number, so "{0x}" is copied through like an index without an
    // argument.
    if (ec != std::errc() || ptr != indexText.data() + indexText.size() || indexText.empty() || index >= args.size()) {
      out.append(format.substr(i, close - i + 1));  // left as it stands
      i = close + 1;
      continue;
    }
    std::string value = args[index];
    if (auto comma = head.find(','); comma != std::string_view::npos) {
      std::string_view widthText = head.substr(comma + 1);
      bool left = !widthText.empty() && widthText.front() == '-';
      if (left) widthText.remove_prefix(1);
      size_t width = 0;
      // An unreadable width leaves 0, which means no padding.
      std::from_chars(widthText.data(), widthText.data() + widthText.size(), width);
      if (width > 1024) width = 1024;
      if (value.size() < width) {
        std::string pad(width - value.size(), ' ');
        value = left ? value + pad : pad + value;
      }
    }
    out += value;
    i = close + 1;
  }
  return out;
}

void Trace::LogWarningAndConsole(std::string_view text) {
  eng::Log::Warning(std::string(text));
  LogWarning(text);
}

void Trace::LogErrorAndConsole(std::string_view text) {
  eng::Log::Error(std::string(text));
  LogError(text);
}
