// The whole game with its ads: a full-window ad over the level pauses it and the level goes on after
// it, a rewarded video watched to the end pays a doubled reward, and while a full-window ad is up
// the back key is the ad's: the game beneath never hears it, and a watched video pays.
#include <gtest/gtest.h>

#include <filesystem>

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Core/RewardedVideo.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/Plinkett/Hints/HintNeighbours.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "engine/input/input.h"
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
  bool AdUp() { return !Network()->ShowingUnit().empty(); }
  // The back key pressed and let go, as a player's Escape gives it.
  void Back() {
    eng::Input::FeedKey(eng::KeyCode::Escape, true);
    engine.Step(1.0 / 60);
    eng::Input::FeedKey(eng::KeyCode::Escape, false);
    engine.Step(1.0 / 60);
  }
  // Counts the back presses the game hears.
  void ListenForBack() {
    backListener = GameFlow_Template::i()->OnAndroidBackButtonPress.Add([this](bool) { ++backsHeard; });
  }
  ~AdsInGame() override {
    if (backListener >= 0 && !GameFlow_Template::isInstanceNull())
      GameFlow_Template::i()->OnAndroidBackButtonPress.Remove(backListener);
  }
  int backsHeard = 0;
  int backListener = -1;
};

// The back key during an interstitial and an app-open ad over the level: refused while the ad cannot
// be closed yet, then it closes the ad; the level never hears a press, and the game does not quit.
struct FullWindowAd {
  const char* name;
  bool (*load)();
  bool (*show)();
};

class BackDuringAnAd : public AdsInGame, public testing::WithParamInterface<FullWindowAd> {};

TEST_P(BackDuringAnAd, BelongsToTheAdAndNeverReachesTheGame) {
  ASSERT_TRUE(ReachLevel());
  ListenForBack();
  Back();
  ASSERT_EQ(backsHeard, 1) << "without an ad the level hears the back key";
  StepSeconds(1);
  backsHeard = 0;
  const FullWindowAd& ad = GetParam();
  ASSERT_TRUE(StepUntil([&] { return ad.load(); }, 300));
  ASSERT_TRUE(ad.show());
  ASSERT_TRUE(StepUntil([this] { return AdUp(); }, 60));
  Back();
  Back();  // twice: the back-to-exit press pair
  EXPECT_TRUE(AdUp()) << "the ad cannot be closed yet";
  EXPECT_FALSE(engine.isQuitting());
  StepSeconds(6);
  Back();
  StepSeconds(1);
  EXPECT_FALSE(AdUp()) << "once closable, the back key closes the ad";
  EXPECT_EQ(backsHeard, 0);
  EXPECT_FALSE(engine.isQuitting());
  EXPECT_FALSE(PopUp_Template::IsAnyPopUpActive()) << "nothing opened beneath";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BackDuringAnAd,
    testing::Values(FullWindowAd{"Interstitial",
                                 [] {
                                   if (!Ads::Interstitial_isLoaded()) Ads::Interstitial_LoadAd(false);
                                   return Ads::Interstitial_isLoaded();
                                 },
                                 [] { return Ads::Interstitial_Show(); }},
                    FullWindowAd{"AppOpen",
                                 [] {
                                   if (!Ads::AppOpen_isLoaded()) Ads::AppOpen_LoadAd(false);
                                   return Ads::AppOpen_isLoaded();
                                 },
                                 [] { return Ads::AppOpen_Show(); }}),
    [](const testing::TestParamInfo<FullWindowAd>& info) { return std::string(info.param.name); });

// The free-help offer closes on the back key; with its video up, the back key is the video's, so the
// offer stays and pays the video watched to the end.
TEST_F(AdsInGame, BackDuringARewardedVideoLeavesTheOfferBeneathAndTheVideoPays) {
  ASSERT_TRUE(ReachLevel());
  ASSERT_TRUE(StepUntil([] { return TolvanAds::RewardedVideo::Current().IsAvailable(); }, 600));
  auto* currency = CurrencyManager_Template::i();
  currency->SetCurrency("Money", 0);
  currency->SetCurrency("Hint", 0);
  HintNeighbours::HasInternet = [] { return true; };
  UIHint* hint = nullptr;
  for (auto* h : eng::FindObjectsOfType<UIHint>())
    if (h->Type == "Hint") hint = h;
  ASSERT_NE(hint, nullptr);
  ListenForBack();
  hint->Hint();
  StepSeconds(1);
  auto* offer = dynamic_cast<CurrencyAdsPopUp*>(PopUp_Template::GetAdvancedPopUp(CurrencyAdsPopUp::NAME));
  ASSERT_TRUE(offer && offer->IsOpen());
  ASSERT_NE(offer->rewardPanel, nullptr);
  offer->rewardPanel->RewardButtonClicked();
  ASSERT_TRUE(StepUntil([this] { return AdUp(); }, 300));
  Back();  // mid-video
  StepSeconds(16);
  Back();  // watched to the end: closes the video
  StepSeconds(2);
  EXPECT_FALSE(AdUp());
  EXPECT_EQ(backsHeard, 0);
  EXPECT_EQ(currency->GetCurrency("Hint"), 1) << "the watched video paid its hint";
}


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
