#pragma once
// The platform's in-app review: request a review ticket, then launch the review flow with it. The
// caller learns only that each operation ended (the flow may show nothing).
//
// The desktop has no in-app review: every ticket request ends with StoreNotFound, so no flow is ever
// launched and the review prompt answers "not shown". Tests use FakeReviewService.
#include <functional>
#include <memory>
#include <optional>

namespace platform::review {

enum class ReviewErrorCode { NoError = 0, ErrorRequestingFlow = 1, ErrorLaunchingFlow = 2, StoreNotFound = 3 };
const char* ErrorName(ReviewErrorCode code);

struct ReviewTicket {
  int id = 0;
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  // Ends (on the main thread, now or later) with a ticket, or with an error and none.
  virtual void RequestReviewFlow(std::function<void(std::optional<ReviewTicket>, ReviewErrorCode)> done) = 0;
  virtual void LaunchReviewFlow(const ReviewTicket& ticket, std::function<void(ReviewErrorCode)> done) = 0;
};

class DesktopReviewService : public ReviewService {
 public:
  void RequestReviewFlow(std::function<void(std::optional<ReviewTicket>, ReviewErrorCode)> done) override {
    if (done) done(std::nullopt, ReviewErrorCode::StoreNotFound);
  }
  void LaunchReviewFlow(const ReviewTicket&, std::function<void(ReviewErrorCode)> done) override {
    if (done) done(ReviewErrorCode::ErrorLaunchingFlow);
  }
};

// Answers as scripted; keeps the pending answers when `holdAnswers` is set.
class FakeReviewService : public ReviewService {
 public:
  void RequestReviewFlow(std::function<void(std::optional<ReviewTicket>, ReviewErrorCode)> done) override {
    ++requests;
    if (holdAnswers) {
      pendingRequest = std::move(done);
      return;
    }
    if (done) ticketError == ReviewErrorCode::NoError ? done(ReviewTicket{requests}, ReviewErrorCode::NoError)
                                                       : done(std::nullopt, ticketError);
  }
  void LaunchReviewFlow(const ReviewTicket&, std::function<void(ReviewErrorCode)> done) override {
    ++launches;
    if (done) done(launchError);
  }
  ReviewErrorCode ticketError = ReviewErrorCode::NoError;
  ReviewErrorCode launchError = ReviewErrorCode::NoError;
  bool holdAnswers = false;
  std::function<void(std::optional<ReviewTicket>, ReviewErrorCode)> pendingRequest;
  int requests = 0, launches = 0;
};

// The service in use (the desktop one unless a test set another); reset by the reset registry.
std::shared_ptr<ReviewService> Current();
void SetService(std::shared_ptr<ReviewService> service);

}  // namespace platform::review
