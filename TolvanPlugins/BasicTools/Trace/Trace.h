#pragma once
// The game's logging facade. Plain logs do nothing; warnings become log lines of crash reporting and
// errors become non-fatal exception reports, each with the stack trace of the code that logged. Every
// report passes the service bootstrap's gate (Firebase_Template::DoFirebaseAction): sent at once when
// crash reporting is ready, later while it starts, dropped when there is no bootstrap. Nothing here
// prints to the console and nothing throws.
//
// The Format operations take composite formats: {0}, {1}, ... replaced by the arguments in order
// ({{ and }} stand for braces; ",width" pads; a ":format" part is accepted and ignored).
#include <charconv>
#include <concepts>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {
class Object;
}

// The exception recorded for an error report; never thrown. Its stack trace is the one captured
// where the facade was called.
class TraceException : public std::exception {
 public:
  TraceException(std::string message, std::string stackTrace)
      : message_(std::move(message)), _oldStackTrace(std::move(stackTrace)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  const std::string& StackTrace() const { return _oldStackTrace; }

 private:
  std::string message_;
  std::string _oldStackTrace;
};

class Trace {
 public:
  static void Log(std::string_view) {}
  template <class... A>
  static void LogFormat(std::string_view, const A&...) {}
  template <class... A>
  static void LogFormat(const eng::Object*, std::string_view, const A&...) {}
  static void LogWarning_NoReport(std::string_view) {}
  static void LogError_NoReport(std::string_view) {}

  static void LogWarning(std::string_view text);
  static void LogWarning(const char* text) { LogWarning(std::string_view(text ? text : "")); }
  static void LogWarning(const std::string& text) { LogWarning(std::string_view(text)); }
  template <class... A>
  static void LogWarningFormat(std::string_view format, const A&... args) {
    LogWarning(Format(format, args...));
  }
  template <class... A>
  static void LogWarningFormat(const eng::Object*, std::string_view format, const A&... args) {
    LogWarning(Format(format, args...));
  }

  static void LogError(std::string_view text);
  static void LogError(const char* text) { LogError(std::string_view(text ? text : "")); }
  static void LogError(const std::string& text) { LogError(std::string_view(text)); }
  template <class... A>
  static void LogErrorFormat(std::string_view format, const A&... args) {
    LogError(Format(format, args...));
  }
  template <class... A>
  static void LogErrorFormat(const eng::Object*, std::string_view format, const A&... args) {
    LogError(Format(format, args...));
  }

  // A warning or error report that also goes to the engine's console log, for modules whose
  // failures a developer running the game must see at once (the level content and its order).
  static void LogWarningAndConsole(std::string_view text);
  static void LogErrorAndConsole(std::string_view text);

  static void Assert(bool condition, std::string_view text) {
    if (!condition) LogError(text);
  }

  // Composite formatting; a placeholder without an argument is left as it stands.
  template <class... A>
  static std::string Format(std::string_view format, const A&... args) {
    std::vector<std::string> texts{ToText(args)...};
    return FormatTexts(format, texts);
  }
  static std::string FormatTexts(std::string_view format, const std::vector<std::string>& args);

  // The text form of one argument (booleans as True/False, the form crash reports and log readers expect).
  template <class T>
  static std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
      return {};
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      if constexpr (std::is_pointer_v<T>) {
        if (!value) return {};
      }
      return std::string(std::string_view(value));
    } else if constexpr (std::is_enum_v<T>) {
      return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
      return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      char buffer[64];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
      return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
    } else if constexpr (requires { value.ToString(); }) {
      return std::string(value.ToString());
    } else {
      std::ostringstream out;
      out << value;
      return out.str();
    }
  }
};
