// The rewarded-video offer that claim panels call: one answer per watch, Rewarded only for a video
// watched to the end, and every wait bounded.
#include "TolvanPlugins/Ads/Core/RewardedVideo.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using TolvanAds::RewardedVideo;
using Result = RewardedVideo::Result;

struct WatchCase {
  const char* name;
  std::function<void(pa::AdScript&)> script;
  double watchSeconds;  // then the player closes it; below 0: never on screen
  Result expected;
};

class Watch : public AdsWorld, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(Watch, AnswersOnce) {
  script.rewarded.length = 15;
  if (GetParam().script) GetParam().script(script);
  StartReady();
  ASSERT_TRUE(RewardedVideo::Current().IsAvailable());
  std::vector<Result> answers;
  int coins = 10;
  RewardedVideo::Current().Watch("Test", [&](Result r) {
    answers.push_back(r);
    if (r == Result::Rewarded) coins *= 2;  // what a claim panel does with a watched video
  });
  if (GetParam().watchSeconds >= 0) {
    ASSERT_TRUE(StepUntil([this] { return !network->ShowingUnit().empty(); }, 120));
    StepSeconds(GetParam().watchSeconds);
    network->CloseAd();
  }
  StepSeconds(12);
  EXPECT_EQ(answers, std::vector<Result>{GetParam().expected});
  EXPECT_EQ(coins, GetParam().expected == Result::Rewarded ? 20 : 10);
  EXPECT_FALSE(AdManager_Template::MinimizedForAd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Watch,
    ::testing::Values(WatchCase{"WatchedToTheEndDoublesTheReward", nullptr, 15.5, Result::Rewarded},
                      WatchCase{"ClosedEarlyPaysNothing", nullptr, 6, Result::Closed},
                      WatchCase{"NoFill", [](pa::AdScript& s) { s.rewarded.fill = {false}; }, -1, Result::Failed},
                      WatchCase{"ShowFails", [](pa::AdScript& s) { s.rewarded.showFails = {true}; }, -1, Result::Failed},
                      WatchCase{"LoadNeverAnswers", [](pa::AdScript& s) { s.rewarded.loadLatency = -1; }, -1, Result::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsWorld, NoVideoIsOfferedBeforeTheAdsHaveStarted) {
  EXPECT_FALSE(RewardedVideo::Current().IsAvailable());
  std::vector<Result> answers;
  RewardedVideo::Current().Watch("Early", [&](Result r) { answers.push_back(r); });
  EXPECT_EQ(answers, std::vector<Result>{Result::NotAvailable});
}

}  // namespace
}  // namespace ads_test
