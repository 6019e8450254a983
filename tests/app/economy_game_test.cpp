// The whole game around the level's economy: the header's experience bar takes the won experience
// and the rank-up, the banner keeps clear of the wheel and the helps, a player without ads gets the
// whole screen, a hint the player cannot pay opens the free-help video offer online and says there
// is no connection offline, and the ad tester opens only for a developer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Core/RewardedVideo.h"
#include "TolvanPlugins/Ads/Modules/AdTester/AdTesterMenuButton.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Hints/HintNeighbours.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/UI/CheatManager.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene.h"
#include "engine/net/http.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/app/whole_game.h"

namespace {

using Ads = TolvanAds::Internal::AdManager_Template;

// Drives the running game through its own singletons and reads the outcome back from scene
// objects. The constructor starts the game, so each test first calls ReachLevel, which readies the
// profile and waits for the level and its ads. A test then changes the profile, the currencies,
// the remote values or a static hook, and steps the engine so that the change can reach the screen
// before it is measured. Layout is measured by finding an object by name and comparing the
// extremes of its world corners.
class EconomyInGame : public testing_app::WholeGame {
 protected:
  EconomyInGame() : WholeGame(1200, false) { StartGame(); }
  // The level on its board, past the first level's question and guide, with the ads started.
  bool ReachLevel() {
    // The profile has to exist before the question's answer and the finished guide can be written
    // to it, and both are written before the wait for the level.
    if (!StepUntil([] { return Profile::instance() != nullptr; })) return false;
    Profile::instance()->Level1Choice = SmallPopupResponseEnum::Yes;
    Profile::instance()->CompleteTutorial("SwipeTutorial");
    // Both ad placements are waited for as well as the level, because the tests go straight on to
    // the banner and the video.
    return StepUntil([] {
      return GameController::i() && GameController::Initialized && Ads::default_rewarded && Ads::default_banner;
    });
  }
  // Takes the first match that is active together with its parents. Null therefore means hidden as
  // well as absent, which the check on BannerSpace relies on.
  static eng::RectTransform* Find(const std::string& name) {
    for (auto* rt : eng::FindObjectsOfType<eng::RectTransform>())
      if (rt->gameObject()->name() == name && rt->gameObject()->activeInHierarchy()) return rt;
    return nullptr;
  }
  // The smallest y of the four corners is the lower edge whatever order the corners come in.
  static float Bottom(eng::RectTransform* rt) {
    eng::Vec3 c[4];
    rt->GetWorldCorners(c);
    return std::min({c[0].y, c[1].y, c[2].y, c[3].y});
  }
  static float Top(eng::RectTransform* rt) {
    eng::Vec3 c[4];
    rt->GetWorldCorners(c);
    return std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  }

};

TEST_F(EconomyInGame, TheHeadersBarIsWhereTheExperienceFliesAndItFillsThenFollowsTheRankUp) {
  ASSERT_TRUE(ReachLevel());
  auto* bar = UIProgressionSystem::_instance.get();
  ASSERT_NE(bar, nullptr) << "the level header has the experience bar";
  // The position comes through a hook, so it is checked to be set before it is called, and its
  // result is checked before it is read.
  ASSERT_TRUE(LevelNeighbours::GetLevelPosition);
  const auto target = LevelNeighbours::GetLevelPosition();
  ASSERT_TRUE(target);
  const eng::Vec3 rank = bar->_levelText->transform()->position();
  EXPECT_NEAR(target->x, rank.x, 0.01);
  EXPECT_NEAR(target->y, rank.y, 0.01);

  auto* p = Profile::instance();
  const int startRank = p->CurrentRank();
  // 60 points of a rank of 100 should fill 0.6 of the bar's width once the update has had time to
  // play.
  p->SetCurrentExp(60);
  p->FireUpdateExp(false);
  StepSeconds(0.7);
  EXPECT_NEAR(bar->ShownWidth(), 0.6f * bar->BarWidth, 0.5f);
  p->SetCurrentExp(p->CurrentExp() + 60);  // a rank of 100 points: the next rank, 20 carried over
  ASSERT_EQ(p->CurrentRank(), startRank + 1);
  // The profile has already moved to the next rank here, while the label keeps the old one until
  // the FireUpdateExp(true) below.
  EXPECT_EQ(bar->_levelText->text(), std::to_string(startRank)) << "the rank follows the experience's arrival";
  p->FireUpdateExp(true);
  EXPECT_EQ(bar->_levelText->text(), std::to_string(startRank + 1));
  StepSeconds(1.5);
  // 60 + 60 is 120 points; the rank takes 100, and the 20 left over fill 0.2 of the bar.
  EXPECT_NEAR(bar->ShownWidth(), 0.2f * bar->BarWidth, 0.5f);
}

// Banners from the first level on (shipped: from level 8), so that a new player's level has one due;
// set once start-up has read the remote values.
void BannersFromTheStart() {
  // The replacements are created only when there are none yet, so entries already present stay and
  // just this one key is overwritten.
  if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
  (*RemoteConfigManager_Template::Predictions_Replacemens)["THRLVL_BANNER"] = 0;
}

TEST_F(EconomyInGame, TheBannerKeepsClearOfTheWheelAndTheHelps) {
  ASSERT_TRUE(ReachLevel());
  BannersFromTheStart();
  // The banner is shown only after it has loaded, and the steps after that let the layout settle
  // before anything is measured.
  ASSERT_TRUE(StepUntil([] { return Ads::Banner_isLoaded(); }));
  Ads::Banner_Show(false);
  ASSERT_TRUE(Ads::Banner_Shown());
  StepSeconds(0.2);
  auto* strip = Find("Strip");
  ASSERT_NE(strip, nullptr) << "the banner is drawn";
  const float bannerTop = Top(strip);
  for (const char* part : {"Content", "WheelArea", "HintHint"}) {
    auto* rt = Find(part);
    ASSERT_NE(rt, nullptr) << part;
    // World y grows upwards, so a part is clear when its lower edge is at or above the strip's
    // top, give or take half a unit: with the top at 100, 99.5 passes and 99.4 fails.
    EXPECT_GE(Bottom(rt), bannerTop - 0.5f) << part << " is not under the banner";
  }
}

TEST_F(EconomyInGame, APlayerWithoutAdsGetsTheWholeScreen) {
  ASSERT_TRUE(ReachLevel());
  auto* content = Find("Content");
  ASSERT_NE(content, nullptr);
  // A lower edge at 0 means the content reaches the bottom of the screen. The same object is
  // measured again after each change below.
  EXPECT_NEAR(Bottom(content), 0, 0.5f) << "no banner is due in a new player's first level";
  BannersFromTheStart();
  StepSeconds(0.1);
  EXPECT_GT(Bottom(content), 1) << "room is kept for the banner";
  Profile::instance()->SetNoAds(true);
  StepSeconds(0.1);
  // This holds whether the space was removed or only deactivated, since Find skips inactive
  // objects.
  EXPECT_EQ(Find("BannerSpace"), nullptr);
  EXPECT_NEAR(Bottom(content), 0, 0.5f);
}

TEST_F(EconomyInGame, AHintThePlayerCannotPayOffersTheVideoOnlineAndSaysSoOffline) {
  ASSERT_TRUE(ReachLevel());
  // The video is ready before both tries, so the connection is what differs between the refusal
  // and the offer.
  ASSERT_TRUE(StepUntil([] { return TolvanAds::RewardedVideo::Current().IsAvailable(); }));
  auto* currency = CurrencyManager_Template::i();
  // Hints and money are both emptied, so neither can cover the hint.
  currency->SetCurrency("Money", 0);
  currency->SetCurrency("Hint", 0);
  UIHint* hint = nullptr;
  for (auto* h : eng::FindObjectsOfType<UIHint>())
    if (h->Type == "Hint") hint = h;
  ASSERT_NE(hint, nullptr);
  std::vector<std::string> toasts;
  HintNeighbours::ShowToast = [&toasts](const std::string& text) { toasts.push_back(text); };

  bool online = false;
  // The flag is captured by reference, so setting it to true later changes the answer without
  // replacing the hook.
  HintNeighbours::HasInternet = [&online] { return online; };
  hint->Hint();
  StepSeconds(1);  // past the button's cool-down
  // Comparing the whole list also proves that there was exactly one toast.
  EXPECT_EQ(toasts, std::vector<std::string>{Localization::TranslateNoError("<NOINTERNET>")});
  auto* offer = dynamic_cast<CurrencyAdsPopUp*>(PopUp_Template::GetAdvancedPopUp(CurrencyAdsPopUp::NAME));
  ASSERT_NE(offer, nullptr) << "the offer is registered";
  EXPECT_FALSE(offer->IsOpen());

  online = true;
  hint->Hint();
  StepSeconds(0.5);
  EXPECT_TRUE(offer->IsOpen());
  EXPECT_TRUE(offer->gameObject()->activeInHierarchy());
  EXPECT_EQ(CurrencyAdsPopUp::TYPE, CurrencyAdsPopUp::HINT);
  // The one toast counted is still that of the offline try.
  EXPECT_EQ(toasts.size(), 1u) << "no toast while the offer is up";
  EXPECT_EQ(currency->GetCurrency("Money"), 0);
}

TEST_F(EconomyInGame, TheAdTesterOpensOnlyWithTheDeveloperOptionAndLeadsBackToTheMenu) {
  ASSERT_TRUE(ReachLevel());
  // An empty name stands for no active scene, so polling between two scenes simply does not match
  // yet.
  auto scene = [this] { return engine.activeScene() ? engine.activeScene()->name() : std::string(); };
  auto* tester = eng::GameObject::Create("Tester")->AddComponent<AdTesterMenuButton>();
  CheatManager::SetDeveloperMode(false);
  EXPECT_FALSE(tester->GoToAdTestScene()) << "a player's run never reaches the tester";
  StepSeconds(1);
  EXPECT_EQ(scene(), "Game");
  CheatManager::SetDeveloperMode(true);
  EXPECT_TRUE(tester->GoToAdTestScene());
  ASSERT_TRUE(StepUntil([&scene] { return scene() == AdTesterMenuButton::AdTestSceneName; }, 300));
  // The option is switched off before going back, which shows that the way back does not depend on
  // it.
  CheatManager::SetDeveloperMode(false);
  // The button is looked up afresh in the tester's scene; the one created above belonged to the
  // level.
  auto* back = eng::FindObjectOfType<AdTesterMenuButton>();
  ASSERT_NE(back, nullptr) << "the tester's own way back";
  EXPECT_TRUE(back->BackToMenu());
  EXPECT_TRUE(StepUntil([&scene] { return scene() == "Menu"; }, 300));
}

}  // namespace
