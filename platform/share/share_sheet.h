#pragma once
// The native share sheet: a subject, a title, a text and an optional file.
//
// On the desktop there is no share sheet: the text goes to the clipboard (through the writer the
// window loop sets; none in headless runs) and the sheet reports what it did to its notice, which the
// share module shows as a toast. Tests use RecordingShareSheet.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::share {

struct ShareRequest {
  std::string subject, title, text;
  std::string filePath;  // empty: no file
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void Show(const ShareRequest& request) = 0;
};

class DesktopShareSheet : public ShareSheet {
 public:
  void Show(const ShareRequest& request) override;
  // Called after each share with whether the text reached the clipboard.
  std::function<void(const ShareRequest& request, bool copied)> notice;
};

class RecordingShareSheet : public ShareSheet {
 public:
  void Show(const ShareRequest& request) override {
    requests.push_back(request);
    if (onShow) onShow(request);
  }
  std::vector<ShareRequest> requests;
  std::function<void(const ShareRequest&)> onShow;
};

// Puts a text on the desktop's clipboard; true when it did. Set by the window loop; reset by the
// reset registry.
void SetClipboardWriter(std::function<bool(const std::string& text)> writer);

// The sheet in use (a desktop sheet unless a test set another); reset by the reset registry.
std::shared_ptr<ShareSheet> Current();
void SetSheet(std::shared_ptr<ShareSheet> sheet);

}  // namespace platform::share
