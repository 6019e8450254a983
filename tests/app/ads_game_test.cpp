// The whole game with its ads: a full-window ad over the level pauses it and the level goes on after
// it, and a rewarded video watched to the end pays a doubled reward.
#include <gtest/gtest.h>

#include <filesystem>

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Core/RewardedVideo.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "platform/ads/simulated_network.h"
#include "tests/app/whole_game.h"

namespace {

using Ads = TolvanAds::Internal::AdManager_Template;

class AdsInGame : public testing_app::WholeGame {
 protected:
  AdsInGame() : WholeGame(1200, false) { StartGame(); }
  std::shared_ptr<platform::ads::SimulatedAdNetwork> Network() {
    return std::dynamic_pointer_cast<platform::ads::SimulatedAdNetwork>(platform::ads::Current());
  }
  // Until the level scene is up, on its board (the player has answered the first level's question),
  // and the ads have started.
  bool ReachLevel() {
    if (!StepUntil([] { return Profile::instance() != nullptr; })) return false;
    Profile::instance()->Level1Choice = SmallPopupResponseEnum::Yes;
    Profile::instance()->CompleteTutorial("SwipeTutorial");  // a player past the first level's guide
    return StepUntil([this] { return InLevel() && GameController::Initialized; });
  }
  bool InLevel() {
    return GameController::i() && !GameFlow_Template::isInstanceNull() && GameFlow_Template::i()->CurrentSession &&
           Ads::default_rewarded && Ads::default_interstitial;
  }

};

TEST_F(AdsInGame, AnInterstitialPausesTheLevelWhichGoesOnAfterIt) {
  ASSERT_TRUE(ReachLevel());
  auto* session = GameFlow_Template::i()->CurrentSession.get();
  ASSERT_NE(session, nullptr);
  Ads::Interstitial_LoadAd(false);
  ASSERT_TRUE(StepUntil([] { return Ads::Interstitial_isLoaded(); }, 120));
  ASSERT_TRUE(Ads::Interstitial_Show());
  ASSERT_TRUE(StepUntil([this] { return !Network()->ShowingUnit().empty(); }, 60));
  EXPECT_TRUE(engine.paused());
  EXPECT_EQ(engine.timeScale(), 0);
  StepSeconds(4);
  Network()->CloseAd();
  StepSeconds(1);
  EXPECT_FALSE(engine.paused());
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_FALSE(Ads::MinimizedForAd);
  EXPECT_EQ(GameFlow_Template::i()->CurrentSession.get(), session) << "the level in play is kept";
}

TEST_F(AdsInGame, ARewardedVideoWatchedToTheEndPaysTwice) {
  ASSERT_TRUE(ReachLevel());
  auto* currency = CurrencyManager_Template::i();
  ASSERT_NE(currency, nullptr);
  const int before = currency->GetCurrency("Money");
  TolvanAds::RewardedVideo::Current().Watch("DoubleCoins", [currency](TolvanAds::RewardedVideo::Result r) {
    if (r == TolvanAds::RewardedVideo::Result::Rewarded) currency->_AddCurrency("Money", 2 * 25);
  });
  ASSERT_TRUE(StepUntil([this] { return !Network()->ShowingUnit().empty(); }, 120));
  StepSeconds(16);
  Network()->CloseAd();
  StepSeconds(1);
  EXPECT_EQ(currency->GetCurrency("Money"), before + 50);
}

}  // namespace
