#include "platform/url/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/utf8.h"

extern char** environ;

namespace platform::url {
namespace {

std::mutex g_mutex;
std::shared_ptr<UrlOpener> g_current;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_mutex);
  g_current.reset();
});

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string RefusalReason(std::string_view address) {
  if (address.empty()) return "empty address";
  if (!eng::utf8::IsValid(address)) return "not valid UTF-8";
  for (char32_t cp : eng::utf8::CodePoints(address)) {
    if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp <= 0x9f)) return "control character";
    if (cp == ' ' || cp == 0xa0) return "space";
    if (cp == '"' || cp == '\'' || cp == '`') return "quote";
    if (cp == '\\' || cp == '<' || cp == '>') return "backslash or angle bracket";
  }
  if (StartsWithNoCase(address, "mailto:")) {
    std::string_view to = address.substr(7);
    to = to.substr(0, to.find('?'));
    const size_t at = to.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= to.size()) return "no mail recipient";
    return {};
  }
  size_t rest;
  if (StartsWithNoCase(address, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(address, "http://")) {
    rest = 7;
  } else {
    return "not an http, https or mailto address";
  }
  size_t hostEnd = address.find_first_of("/?#", rest);
  std::string_view host = address.substr(rest, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - rest);
  if (host.empty()) return "no host";
  return {};
}

bool DesktopUrlOpener::Open(const std::string& address) {
  // The address is one argument of the program: no shell ever reads it.
  std::vector<char*> argv{program_.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    eng::Log::Warning("URL: could not start " + program_ + ": " + std::strerror(rc));
    return false;
  }
  // Reap the opener when it ends, without holding the game up.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

std::shared_ptr<UrlOpener> Current() {
  std::lock_guard lock(g_mutex);
  if (!g_current) g_current = std::make_shared<RecordingUrlOpener>();
  return g_current;
}

void SetOpener(std::shared_ptr<UrlOpener> opener) {
  std::lock_guard lock(g_mutex);
  g_current = std::move(opener);
}

bool OpenURL(const std::string& address) {
  std::string reason = RefusalReason(address);
  if (!reason.empty()) {
    // The address is outside input: log it escaped, so it cannot forge log lines.
    std::string shown;
    for (unsigned char c : address.substr(0, 200)) {
      if (c < 0x20 || c == 0x7f) {
        static const char* hex = "0123456789abcdef";
        shown += "\\x";
        shown += hex[c >> 4];
        shown += hex[c & 15];
      } else {
        shown += static_cast<char>(c);
      }
    }
    eng::Log::Warning("URL: refused \"" + shown + "\" (" + reason + ")");
    return false;
  }
  auto opener = Current();
  if (dynamic_cast<RecordingUrlOpener*>(opener.get())) eng::Log::Info("URL: open " + address);
  if (!opener->Open(address)) {
    eng::Log::Warning("URL: could not open " + address);
    return false;
  }
  return true;
}

}  // namespace platform::url
