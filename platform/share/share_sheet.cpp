#include "platform/share/share_sheet.h"

#include <mutex>

#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace platform::share {
namespace {

std::mutex g_mutex;
std::shared_ptr<ShareSheet> g_current;
std::function<bool(const std::string&)> g_clipboard;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_mutex);
  g_current.reset();
  g_clipboard = nullptr;
});

}  // namespace

void DesktopShareSheet::Show(const ShareRequest& request) {
  std::function<bool(const std::string&)> clipboard;
  {
    std::lock_guard lock(g_mutex);
    clipboard = g_clipboard;
  }
  const bool copied = clipboard && clipboard(request.text);
  eng::Log::Info("Share: " + request.subject + (copied ? " (text copied)" : " (no clipboard)") +
                 (request.filePath.empty() ? "" : " file " + request.filePath));
  if (notice) notice(request, copied);
}

void SetClipboardWriter(std::function<bool(const std::string& text)> writer) {
  std::lock_guard lock(g_mutex);
  g_clipboard = std::move(writer);
}

std::shared_ptr<ShareSheet> Current() {
  std::lock_guard lock(g_mutex);
  if (!g_current) g_current = std::make_shared<DesktopShareSheet>();
  return g_current;
}

void SetSheet(std::shared_ptr<ShareSheet> sheet) {
  std::lock_guard lock(g_mutex);
  g_current = std::move(sheet);
}

}  // namespace platform::share
