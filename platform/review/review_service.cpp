#include "platform/review/review_service.h"

#include <mutex>

#include "engine/core/reset.h"

namespace platform::review {
namespace {

std::mutex g_mutex;
std::shared_ptr<ReviewService> g_current;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_mutex);
  g_current.reset();
});

}  // namespace

const char* ErrorName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    case ReviewErrorCode::StoreNotFound: return "StoreNotFound";
  }
  return "Unknown";
}

std::shared_ptr<ReviewService> Current() {
  std::lock_guard lock(g_mutex);
  if (!g_current) g_current = std::make_shared<DesktopReviewService>();
  return g_current;
}

void SetService(std::shared_ptr<ReviewService> service) {
  std::lock_guard lock(g_mutex);
  g_current = std::move(service);
}

}  // namespace platform::review
