#pragma once
// Opening a web address in the desktop's browser.
//
//   platform::url::OpenURL("https://example.org/privacy");   // true when it was handed to an opener
//
// Addresses reach this service from string tables that a remote value can override, so they are
// outside input. Only http and https addresses with a host, and mailto addresses with a recipient, are opened, and only when they hold no
// control characters, spaces, quotes, backslashes or angle brackets; anything else is refused and
// logged ("URL: refused ..."). The desktop opener starts `xdg-open` with the address as its one
// argument (an argument list, no shell), so an address can never become a command. Headless runs and
// tests use the recording opener, which only remembers (and logs) what it was asked to open.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::url {

// Why an address is refused; empty when it may be opened.
std::string RefusalReason(std::string_view address);
inline bool IsOpenable(std::string_view address) { return RefusalReason(address).empty(); }

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Opens an address that passed the check; false when it could not be handed over.
  virtual bool Open(const std::string& address) = 0;
};

// Starts the desktop's opener program (by default "xdg-open", found on PATH) without a shell.
class DesktopUrlOpener : public UrlOpener {
 public:
  explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool Open(const std::string& address) override;

 private:
  std::string program_;
};

// Remembers the addresses (headless runs, tests); answers `succeed`.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& address) override {
    std::lock_guard lock(mutex_);
    opened_.push_back(address);
    return succeed;
  }
  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }
  bool succeed = true;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
};

// The opener in use: a recording one unless the window loop (or a test) set another; reset by the
// reset registry.
std::shared_ptr<UrlOpener> Current();
void SetOpener(std::shared_ptr<UrlOpener> opener);

// Checks the address and opens it with the opener in use. False (logged) when refused or when the
// opener failed.
bool OpenURL(const std::string& address);

}  // namespace platform::url
