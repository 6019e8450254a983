#include "TolvanPlugins/RateCheck/RateCheckManager.h"

#include <gtest/gtest.h>

#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "engine/core/clock.h"
#include "platform/network/reachability.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"

namespace {

using platform::review::FakeReviewService;
using platform::review::ReviewErrorCode;

class RateCheck : public gftest::FlowWorld {
 protected:
  void SetUp() override {
    clock = eng::Clock::UseFake(eng::DateTime(2024, 3, 1, 9, 0, 0, eng::DateTimeKind::Utc));
    review = std::make_shared<FakeReviewService>();
    platform::review::SetService(review);
    platform::network::SetReachability(std::make_shared<platform::network::FakeReachability>());
    SetRemote("RATE", R"({"rateMinLevel":10,"daysToNextRate":7})");
    StartFlow();
    flow->CurrentSession->NewSession = false;
    manager = eng::GameObject::Create("rate")->AddComponent<RateCheckManager>();
    auto s = std::make_shared<RateCheckModulesSettings>();
    s->Links = std::make_shared<std::vector<TolvanRateCheck::Modules::RateCheckLink>>();
    s->Links->emplace_back("InAppRate", true);
    s->Links->emplace_back("Missing", false);
    manager->Initialize(s, [this] { ready = true; });
    LevelNeighbours::Banner_Shown = [this] { return banner; };
    LevelNeighbours::Banner_Hide = [this] { banner = false; };
    LevelNeighbours::Banner_Show = [this](bool) { banner = true; };
  }

  // Runs the check as a level start does (with a ticket preloaded when the player is due).
  std::optional<bool> LevelStart(int level) {
    flow->CurrentSession->RatePopUpOnThisLevel = false;
    InAppRateManager::PreloadTicket();
    std::optional<bool> happened;
    GCCheckParameters p;
    p.LevelID = level;
    p.ID = 6;
    p.Callback = [&happened](bool h, int id) {
      EXPECT_EQ(id, 6);
      EXPECT_FALSE(happened.has_value()) << "called back once";
      happened = h;
    };
    manager->Check(p);
    return happened;
  }

  std::shared_ptr<eng::FakeClock> clock;
  std::shared_ptr<FakeReviewService> review;
  RateCheckManager* manager = nullptr;
  bool ready = false;
  bool banner = true;
};

TEST_F(RateCheck, PromptsFromTheMinimumLevelAndThenWaitsTheDays) {
  ASSERT_TRUE(ready) << "an inactive link does not hold the module back";
  EXPECT_EQ(LevelStart(9), false);
  EXPECT_EQ(review->launches, 0);
  EXPECT_EQ(LevelStart(10), true);
  EXPECT_EQ(review->launches, 1);
  EXPECT_EQ(flow->Profile()->rateTrys, 1);
  EXPECT_FALSE(banner) << "hidden while the flow runs";
  Step(60);
  EXPECT_TRUE(banner) << "back after the flow";

  clock->Advance(eng::TimeSpan(6, 23, 0, 0));
  EXPECT_EQ(LevelStart(11), false) << "not again within seven days";
  clock->Advance(eng::TimeSpan(0, 2, 0, 0));
  EXPECT_EQ(LevelStart(12), true);
  EXPECT_EQ(flow->Profile()->rateTrys, 2);
}

TEST_F(RateCheck, ResumingTheSameLevelDoesNotPromptAgain) {
  EXPECT_EQ(LevelStart(10), true);
  InAppRateManager::DelayedReview = true;
  std::optional<bool> happened;
  GCCheckParameters p;
  p.LevelID = 10;
  p.Callback = [&happened](bool h, int) { happened = h; };
  manager->Check(p);  // RatePopUpOnThisLevel is still set
  EXPECT_EQ(happened, false);
}

TEST_F(RateCheck, NoTicketIsNotAPromptAndTheNextLevelTriesAgain) {
  review->ticketError = ReviewErrorCode::StoreNotFound;
  EXPECT_EQ(LevelStart(10), false) << "nothing was shown";
  EXPECT_EQ(review->launches, 0);
  EXPECT_TRUE(banner) << "the banner comes back at once";
  EXPECT_TRUE(InAppRateManager::DelayedReview);
  EXPECT_EQ(flow->Profile()->rateTrys, 0);

  review->ticketError = ReviewErrorCode::NoError;
  EXPECT_EQ(LevelStart(3), true) << "a delayed review prompts below the minimum level";
  EXPECT_FALSE(InAppRateManager::DelayedReview);
}

TEST_F(RateCheck, WithoutInternetNothingHappens) {
  platform::network::SetReachability(
      std::make_shared<platform::network::FakeReachability>(platform::network::NetworkReachability::NotReachable));
  EXPECT_EQ(LevelStart(10), false);
  EXPECT_EQ(review->launches, 0);
  EXPECT_TRUE(banner);
}

TEST_F(RateCheck, TheDesktopServiceNeverShowsAReview) {
  platform::review::SetService(nullptr);
  InAppRateManager::Initialize(&manager->focusHelper);
  EXPECT_EQ(LevelStart(10), false);
  EXPECT_FALSE(InAppRateManager::OutForReview);
}

}  // namespace
