// The reward screens as the game builds them: the chest's slates and its closed event on every
// path, its full-screen fade, shines and video variant, the claim buttons coming in, the rank-up's coins when closed early, the claim panel's answers with and without videos,
// and the prize wheel paying the slice it shows, once per opening.
#include <gtest/gtest.h>

#include <deque>

#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/ui/graphic.h"
#include "game/economy_popups.h"
#include "tests/engine/ui/screen_rects.h"
#include "platform/android/android_utils.h"

namespace {

using PrizeWheel = Template::UI::Utils::Roulette::Roulette;

// Shared fixture for the reward screens. Each test gets a fresh engine, a currency manager with
// known balances, and counters for the chest and rank-up closed events. Balances start from the
// same figures, so the tests compare absolute amounts: 40 coins granted on top of the starting 100
// must read 140.
class EconomyPopUps : public ::testing::Test {
 protected:
  EconomyPopUps() {
    eng::Log::SetConsole(false);
    CurrencyProfileLink::UseLocalProfile();
    auto settings = std::make_shared<CurrencySettings>();
    settings->InitialCurrencies = {{"Money", 100}, {"Hint", 0}, {"Rocket", 0}, {"Bullseye", 0}, {"Bees", 0}};
    eng::GameObject::Create("Shared")->AddComponent<CurrencyManager>()->Initialize(settings);
    // Listeners are registered under an address that serves as their key. This one uses the
    // fixture's own address; the next uses the address of chestClosed purely as a second distinct
    // key, although its callback counts rankClosed. The destructor has to pass the same two
    // addresses.
    GEvent_ChestPopUp_Closed::RegisterListener({this, [this](GEvent_ChestPopUp_Closed&) { ++chestClosed; }});
    GEvent_PopUpLevelUp_Closed::RegisterListener({&chestClosed, [this](GEvent_PopUpLevelUp_Closed&) { ++rankClosed; }});
  }
  ~EconomyPopUps() override {
    // The callbacks capture this, so they must be gone before the fixture is. Only the key matters
    // for removal, hence the null callbacks.
    GEvent_ChestPopUp_Closed::UnregisterListener({this, nullptr});
    GEvent_PopUpLevelUp_Closed::UnregisterListener({&chestClosed, nullptr});
  }
  // Stores an override for one remote key, creating the static table on first use and leaving its
  // other entries alone. Call it before building the screen under test.
  void SetRemote(const std::string& key, nlohmann::json value) {
    if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)[key] = std::move(value);
  }
  // The chest as the registry shows it: activated, then initialised.
  ChestPopUp* MakeChest() {
    // The root is built and then switched off, so the chest is hidden until a test shows it
    // through the hook below.
    auto* root = game::BuildChestPopUp();
    root->SetActive(false);
    auto* chest = root->GetComponent<ChestPopUp>();
    // ShowPopUp is a static hook, and the lambda holds a plain pointer to this test's chest. A
    // test that shows a chest therefore has to call MakeChest first. The name passed in is
    // ignored, and returning true reports that the pop-up was shown.
    ChestPopUp::ShowPopUp = [chest](const std::string&) {
      chest->gameObject()->SetActive(true);
      chest->InitializePopUp();
      return true;
    };
    return chest;
  }
  // Runs whole frames at 60 per second. Adding 0.5 before the cast rounds to the nearest frame:
  // 0.02 s gives 1.7 and so one frame, 0.45 s gives 27.5 and so 27. Nothing moves between two
  // calls, so a check made without stepping sees only what happened synchronously.
  void StepSeconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine.Step(1.0 / 60);
  }
  int Balance(const std::string& key) { return CurrencyManager_Template::i()->GetCurrency(key); }

  // Declared before the counters and built before the constructor body runs, which already creates
  // game objects. It is destroyed after the destructor body has removed the listeners.
  eng::Engine engine;
  int chestClosed = 0;
  int rankClosed = 0;
};

// ---- chest ----

struct SlateCase {
  const char* name;
  const char* rewards;
  const char* layout;  // the list whose slates show
  const char* first;   // the currency of the first slate shown
};
// Found by googletest through argument-dependent lookup, so a failing case prints its name instead
// of the raw bytes of the struct.
void PrintTo(const SlateCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface, because the fixture already derives from Test
// and TestWithParam would bring in that base a second time.
class ChestSlates : public EconomyPopUps, public ::testing::WithParamInterface<SlateCase> {};

TEST_P(ChestSlates, TheLayoutFollowsTheCountAndCoinsComeFirst) {
  const auto c = GetParam();
  auto* chest = MakeChest();
  auto rewards = RewardData::Deserialize_Rewards(c.rewards);
  // OpenChest is never called here. With the second flag true the chest opens on its own, and its
  // slates must be revealed within the second stepped below.
  ASSERT_TRUE(ChestPopUp::SetChest_Normal(rewards, "<STARTERKIT>", "Normal_Chest", false, true, true, false, false, false));
  StepSeconds(1.0);
  const std::map<std::string, std::vector<PopUpReward_Slate*>*> lists = {
      {"Q1", &chest->Q1_Slates}, {"Q2", &chest->Q2_Slates}, {"Q2v", &chest->Q2v_Slates},
      {"Q3", &chest->Q3_Slates}, {"Q4", &chest->Q4_Slates}, {"Q5", &chest->Q5_Slates}};
  // Checks every layout, not just the expected one, so a leftover slate in another list fails as
  // surely as a missing one in the right list.
  for (const auto& [name, list] : lists) {
    bool anyShown = false;
    for (auto* s : *list) anyShown = anyShown || s->gameObject()->activeSelf();
    EXPECT_EQ(anyShown, name == c.layout) << name;
  }
  // Stops the test here when nothing is shown, since front() on an empty list is undefined.
  ASSERT_FALSE(chest->ShownSlates().empty());
  EXPECT_EQ(chest->ShownSlates().front()->myData.Currency_Key, c.first);
  for (auto* s : chest->ShownSlates()) EXPECT_TRUE(s->Revealed());
}

// Zero and empty fields do not count as rewards. "0;2;1" leaves two without coins and takes Q2;
// "0;2;;;;;50" also leaves two, but coins are among them, so it takes Q2v and shows Money first
// although the 50 stands last. The final row has six non-zero fields and still uses Q5.
INSTANTIATE_TEST_SUITE_P(Rewards, ChestSlates,
                         ::testing::Values(SlateCase{"OneHint", "3h", "Q1", "Hint"},
                                           SlateCase{"TwoWithoutCoins", "0;2;1", "Q2", "Hint"},
                                           SlateCase{"TwoWithCoins", "0;2;;;;;50", "Q2v", "Money"},
                                           SlateCase{"SevenWithCoinsSixthShowFive", "0;1;1;1;1;5;40", "Q5", "Money"}),
                         [](const ::testing::TestParamInfo<SlateCase>& i) { return std::string(i.param.name); });

TEST_F(EconomyPopUps, TheChestOpensOnceGrantsOnceAndClosesAfterItsWait) {
  auto* chest = MakeChest();
  ASSERT_TRUE(ChestPopUp::SetChest_Normal({RewardData::GetCoinsRewards(40)}, "<GIFT>", "Normal_Chest", false, false,
                                          true, true, false, true));
  EXPECT_EQ(Balance("Money"), 140) << "granted at once, before anything shows";
  StepSeconds(0.5);
  chest->OpenChest();
  // The second press must neither restart the opening nor grant again; the closed count of 1 and
  // the balance of 140 at the end depend on that.
  chest->OpenChest();
  EXPECT_TRUE(chest->Opened());
  StepSeconds(1.0);
  EXPECT_TRUE(chest->ShownSlates().front()->Revealed());
  EXPECT_EQ(chestClosed, 0);
  // A second has already passed since OpenChest, part of it spent on the opening itself. Stepping
  // the full wait again plus 0.1 s gets past the end of the wait wherever in that second it began.
  StepSeconds(chest->WaitAfterOpened + 0.1);
  EXPECT_EQ(chestClosed, 1);
  EXPECT_FALSE(chest->gameObject()->activeSelf());
  EXPECT_EQ(Balance("Money"), 140);
}

// The starter kit as the level start stages it (not instant, granted at once): its items are listed
// while the pop-up is up, before the chest is opened, and still after.
TEST_F(EconomyPopUps, TheStarterKitListsItsItemsWhileTheChestIsClosed) {
  auto* chest = MakeChest();
  // The first field is coins and the second hints, so 200 coins on top of the starting 100 give
  // the 300 checked next, before any frame has run.
  ASSERT_TRUE(ChestPopUp::SetChest_Normal(RewardData::Deserialize_Rewards("200;5"), "<STARTERKIT>", "Normal_Chest",
                                          false, false, true, true, false, true));
  EXPECT_EQ(Balance("Money"), 300);
  StepSeconds(1.5);
  ASSERT_FALSE(chest->Opened());
  // Collects the amount texts a player can really read. A slate counts only if its whole parent
  // chain is active and its group is almost opaque, so one that exists but has not faded in is
  // left out. The order is that of ShownSlates.
  auto listed = [&] {
    std::vector<std::string> out;
    for (auto* s : chest->ShownSlates())
      if (s->gameObject()->activeInHierarchy() && s->myCG->alpha() > 0.99f) out.push_back(s->myAmountText->text());
    return out;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"+200", "+5"})) << "the closed chest shows what the player got";
  chest->OpenChest();
  StepSeconds(1.0);
  EXPECT_EQ(listed(), (std::vector<std::string>{"+200", "+5"}));
}

// One way of bringing a chest up, or failing to. The stage function runs after MakeChest, and the
// cases are created before any fixture exists, so the lambdas capture nothing and work through the
// static chest functions.
struct ChestPath {
  const char* name;
  std::function<void()> stage;
};
void PrintTo(const ChestPath& c, std::ostream* os) { *os << c.name; }

class ChestClosedEvent : public EconomyPopUps, public ::testing::WithParamInterface<ChestPath> {};

TEST_P(ChestClosedEvent, FiresOnceOnEveryPath) {
  auto* chest = MakeChest();
  GetParam().stage();
  StepSeconds(0.2);
  // Some paths have already closed the chest by now, others still show it. The unconditional call
  // after this one then hits a chest that is closed or closing, which must not raise the event a
  // second time.
  if (chest->gameObject()->activeSelf()) chest->ClosePopUp();  // the back key, or any close
  chest->ClosePopUp();
  // Long enough for a delayed close or a late duplicate event to arrive before the count is
  // checked.
  StepSeconds(6);
  EXPECT_EQ(chestClosed, 1);
  EXPECT_FALSE(chest->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChestClosedEvent,
    ::testing::Values(
        ChestPath{"UnknownChestPicture",
                  [] { ChestPopUp::SetChest_Normal({RewardData::GetCoinsRewards(5)}, "<GIFT>", "NoSuchChest", false, false, true, false, false, false); }},
        ChestPath{"EmptyRewardList", [] { ChestPopUp::SetChest_Normal({}, "<GIFT>", "Normal_Chest", false, false, true, false, false, false); }},
        ChestPath{"NothingStaged",
                  [] {
                    // Clears the static staging data that an earlier chest may have left, and
                    // names a picture that other cases use, so the missing rewards are the only
                    // thing wrong. ShowPopUp is then called directly, without going through
                    // SetChest_Normal.
                    ChestPopUp::RewardsData.reset();
                    ChestPopUp::HasRewarded = false;
                    ChestPopUp::ChestImage_Key = "Normal_Chest";
                    ChestPopUp::ShowPopUp("ChestPopUp");
                  }},
        ChestPath{"ClosedBeforeItOpened",
                  [] { ChestPopUp::SetChest_Normal({RewardData::GetCoinsRewards(5)}, "<GIFT>", "Normal_Chest", false, false, true, false, false, false); }},
        ChestPath{"VideoVariantWithoutVideos",
                  [] { ChestPopUp::SetChest_Rewarded(RewardData::GetCoinsRewards(5, 10), "<GIFT>", "Normal_Chest", false, true, true, false, "", false); }}),
    [](const ::testing::TestParamInfo<ChestPath>& i) { return std::string(i.param.name); });

TEST_F(EconomyPopUps, AFullScreenChestPlaysOnceTheLevelHasFadedOutAndReportsOnceItIsBack) {
  auto* level = eng::ui::CreateUIObject("Level");
  auto* fade = level->AddComponent<FadeCanvas>();
  auto* alpha = level->AddComponent<eng::CanvasGroup>();
  // The fade drives this canvas group, so it is assigned before the chest is shown and the
  // fade-out begins.
  fade->myCG = alpha;
  auto* chest = MakeChest();
  ASSERT_TRUE(ChestPopUp::SetChest_Normal({RewardData::GetCoinsRewards(40)}, "<GIFT>", "Normal_Chest", true, false,
                                          true, true, false, false));
  // The two checks bracket the fade: at 0.45 s the level is still partly visible, and by 0.55 s it
  // must be gone. The chest's intro starts only after that, so IntroSeconds is added on top before
  // the chest may be clicked.
  StepSeconds(0.45);
  EXPECT_GT(alpha->alpha(), 0) << "the level is still fading out";
  EXPECT_FALSE(chest->Clickable()) << "the chest waits for the fade";
  StepSeconds(0.1 + chest->IntroSeconds + 0.05);
  EXPECT_EQ(alpha->alpha(), 0);
  EXPECT_TRUE(chest->Clickable());
  chest->ClosePopUp();
  // Closing runs the fade backwards first. At 0.3 s the chest is still active and silent; by 0.6 s
  // the level is back, the event has fired and the chest is hidden.
  StepSeconds(0.3);
  EXPECT_EQ(chestClosed, 0) << "not before the level is back";
  EXPECT_TRUE(chest->gameObject()->activeSelf());
  StepSeconds(0.3);
  EXPECT_EQ(chestClosed, 1);
  EXPECT_EQ(alpha->alpha(), 1) << "the listener finds the level fully shown";
  EXPECT_FALSE(chest->gameObject()->activeSelf());
  StepSeconds(3);
  EXPECT_EQ(chestClosed, 1);
}

TEST_F(EconomyPopUps, AShineSweepsItsImageOnceAndAReplayDuringTheSweepOnlyCallsBack) {
  auto* chest = MakeChest();
  ASSERT_TRUE(ChestPopUp::SetChest_Normal({RewardData::GetCoinsRewards(40)}, "<GIFT>", "Normal_Chest", false, false,
                                          true, false, false, false));
  auto& top = chest->TopShineAnim;
  ASSERT_NE(top.ShineImage, nullptr);
  EXPECT_TRUE(chest->ShinePlaying(top)) << "the title shines as the chest comes in";
  int calls = 0;
  // No frame has run since the chest was shown, so the title's sweep is still going. The callback
  // must come at once, because a caller waiting on it would otherwise hang on a replay that never
  // starts.
  chest->PlayShineAnim(top, [&calls] { ++calls; });
  EXPECT_EQ(calls, 1);
  StepSeconds(top.Duration / 2);
  // Halfway through the duration the shader value must lie strictly between its limits, which
  // shows that it is animated and does not jump to the end.
  const float mid = top.ShineImage->material()->GetFloat("_ShineLocation");
  EXPECT_GT(mid, top.MinShine);
  EXPECT_LT(mid, top.MaxShine);
  StepSeconds(top.Duration / 2 + 0.1);
  EXPECT_FALSE(chest->ShinePlaying(top));
  EXPECT_FLOAT_EQ(top.ShineImage->material()->GetFloat("_ShineLocation"), top.MaxShine);
  // The earlier sweep is over, so this call starts a real one. The count stays at 1 until the
  // sweep's duration has passed and then becomes 2.
  chest->PlayShineAnim(top, [&calls] { ++calls; });
  EXPECT_EQ(calls, 1) << "a new sweep calls back at its end";
  StepSeconds(top.Duration + 0.1);
  EXPECT_EQ(calls, 2);
  // The open chest's shine also sweeps its width.
  chest->OpenChest();
  // This shine follows the opening, so both durations are stepped, with 0.2 s of margin, before
  // its final width is read.
  StepSeconds(chest->OpeningSeconds + chest->FinalChestShineAnim.Duration + 0.2);
  const auto& final = chest->FinalChestShineAnim;
  EXPECT_FLOAT_EQ(final.ShineImage->material()->GetFloat("_ShineWidth"), final.MaxWidth);
}

TEST_F(EconomyPopUps, TheVideoChestOffersItsClaimPanelAndPaysTheVideoAmount) {
  auto video = std::make_shared<ScriptedRewardedVideo>();
  // Installed before the chest is staged, so that the chest finds a video source and offers its
  // claim panel.
  RewardedVideoOffer::Install(video);
  auto* chest = MakeChest();
  // Empty until the closed event arrives, which keeps "never fired" apart from "fired without a
  // watched video".
  std::optional<bool> watched;
  GEvent_ChestPopUp_Closed::RegisterListener({&watched, [&watched](GEvent_ChestPopUp_Closed& e) {
                                                watched = e.RewardWatched && e.RewardedData;
                                              }});
  // The reward carries two amounts, 5 for the plain claim and 10 for the video. After the video
  // the balance must read 100 + 10 = 110; a plain payout would give 105 and a double one 120.
  ASSERT_TRUE(ChestPopUp::SetChest_Rewarded(RewardData::GetCoinsRewards(5, 10), "<GIFT>", "Normal_Chest", false, true,
                                            true, false, "Chest", false));
  ASSERT_NE(chest->myRewardPanel, nullptr);
  EXPECT_TRUE(chest->myRewardPanel->gameObject()->activeSelf());
  EXPECT_FALSE(chest->_reclaimButton->gameObject()->activeSelf()) << "the panel's buttons take the open button's place";
  chest->myRewardPanel->RewardButtonClicked();
  video->Finish(true);
  StepSeconds(chest->IntroSeconds + chest->OpeningSeconds + 0.3);
  EXPECT_EQ(Balance("Money"), 110);
  ASSERT_FALSE(chest->ShownSlates().empty());
  EXPECT_EQ(chest->ShownSlates().front()->ShownAmount(), "+10");
  StepSeconds(chest->WaitAfterOpened + 0.2);
  EXPECT_EQ(watched, std::optional<bool>(true));
  EXPECT_EQ(Balance("Money"), 110) << "paid once";
  // The callback refers to a local variable, so it has to be removed before the test returns.
  GEvent_ChestPopUp_Closed::UnregisterListener({&watched, nullptr});
}

TEST_F(EconomyPopUps, TheWheelsClaimButtonsComeInTheVideoFirst) {
  auto* root = game::BuildRoulettePopUp();
  auto* popup = root->GetComponent<RoulettePopUp>();
  // The entrance scales the parents of the buttons, not the buttons themselves, so the checks look
  // one level up.
  auto* video = popup->rewardPanel->RewardedButton->transform()->parent();
  auto* plain = popup->rewardPanel->NormalButton->transform()->parent();
  popup->RewardPanelGO->SetActive(true);
  StepSeconds(0.02);
  EXPECT_EQ(video->localScale().x, 0);
  EXPECT_EQ(plain->localScale().x, 0);
  StepSeconds(0.5);
  EXPECT_GT(video->localScale().x, 0.5f);
  EXPECT_EQ(plain->localScale().x, 0) << "the plain button comes after";
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(video->localScale().x, 1);
  EXPECT_FLOAT_EQ(plain->localScale().x, 1);
  // Switching the panel off and on must reset both scales to 0. Otherwise a second showing would
  // start with the buttons at full size and skip their entrance.
  popup->RewardPanelGO->SetActive(false);
  popup->RewardPanelGO->SetActive(true);
  StepSeconds(0.02);
  EXPECT_EQ(plain->localScale().x, 0) << "hidden again for the next showing";
}

TEST_F(EconomyPopUps, BoosterAmountsReadAsHoursAndMinutes) {
  // Minutes become h:mm with two-digit minutes, so 65 reads 1:05. Whole hours drop the minutes,
  // and one minute short of an hour rounds up: 59 reads 1h and 119 reads 2h.
  EXPECT_EQ(PopUpReward_Slate::BoosterText(30), "0:30");
  EXPECT_EQ(PopUpReward_Slate::BoosterText(59), "1h");
  EXPECT_EQ(PopUpReward_Slate::BoosterText(60), "1h");
  EXPECT_EQ(PopUpReward_Slate::BoosterText(90), "1:30");
  EXPECT_EQ(PopUpReward_Slate::BoosterText(119), "2h");
  EXPECT_EQ(PopUpReward_Slate::BoosterText(65), "1:05");
}

// ---- rank-up ----

class RankUp : public EconomyPopUps {
 protected:
  RankUp() {
    // Set before the pop-up is built, so the override is in place for anything that reads it
    // during building.
    SetRemote("NEW_LEVEL_REWARD", 25);
    auto* root = game::BuildPopUpNewLevel();
    popup = root->GetComponent<PopUpNewLevel>();
  }
  // Activates first and initialises second, the same order the chest's hook uses.
  void Open() {
    popup->gameObject()->SetActive(true);
    popup->InitializePopUp();
  }
  PopUpNewLevel* popup = nullptr;
};

// The rank's coins were granted when it was reached; the pop-up shows them once and pays nothing.
TEST_F(RankUp, ShowsTheCoinsGrantedAtTheRankAndPaysNothingItself) {
  // A static hand-over from the moment the rank was reached. The first opening uses it up, which
  // is why the second one below has no coins to show. The balance stays at 100 throughout because
  // this test never runs the grant itself.
  PopUpNewLevel::GrantedCoins = 25;
  Open();
  StepSeconds(0.5);
  popup->ContinueLevelClicked();
  EXPECT_TRUE(popup->CoinsShown()) << "closed before the flight: the counter shows them at once";
  EXPECT_EQ(Balance("Money"), 100);
  EXPECT_EQ(rankClosed, 1);
  Open();
  StepSeconds(4);
  EXPECT_FALSE(popup->CoinsShown()) << "shown once: a second opening has nothing to show";
  EXPECT_EQ(Balance("Money"), 100);
  EXPECT_EQ(rankClosed, 2) << "closes by itself after its display time";
}

// Past the last unlock (rank 8 of a player who has every feature and the wheel) the pop-up has no
// drawer to show: the rank fills the card's middle, where the drawer's inset stands otherwise.
TEST_F(RankUp, PastTheLastUnlockTheRankFillsTheMiddle) {
  // Enough progress to pass every unlock. LastUnlocked is cleared as well, since a feature just
  // unlocked would also give the pop-up something to show; the assertion after it confirms that
  // nothing lies ahead either.
  ProgressionManager::Check(100000);
  ProgressionManager::LastUnlocked = nullptr;
  ASSERT_EQ(ProgressionManager::NextUnlock(), nullptr);
  Open();
  StepSeconds(1);
  ASSERT_TRUE(popup->NoUnlock->gameObject()->activeInHierarchy());
  EXPECT_FALSE(popup->WithUnlock->gameObject()->activeInHierarchy());
  auto* card = popup->transform()->Find("Card");
  ASSERT_TRUE(card);
  // A point 90 units below the card's origin, converted from the card's space to the space of the
  // screen rectangles. One image under NoUnlock covering it is enough.
  const eng::Vec3 middle = card->TransformPoint({0, -90, 0});
  bool covered = false;
  for (auto* image : popup->NoUnlock->GetComponentsInChildren<eng::Image>())
    covered = covered || ui_test::ScreenRect(image->gameObject()).Contains({middle.x, middle.y});
  EXPECT_TRUE(covered) << "the card's middle is empty";
  EXPECT_FALSE(popup->NoUnlock->RankText->text().empty());
}

// ---- claim panel ----

class ClaimPanel : public EconomyPopUps {
 protected:
  ClaimPanel() {
    panel = eng::GameObject::Create("Panel")->AddComponent<RewardPanel>();
    // The video member has its initialiser in the class, so it already exists when the constructor
    // body installs it. Tests change its flags later through the same shared object.
    RewardedVideoOffer::Install(video);
  }
  void Offer() {
    // Offers 10 plain or 30 for a video. Every answer is appended with its watched flag, so a
    // duplicate or a wrong amount shows up in the list instead of overwriting the first.
    panel->Initialize(10, 30, "Coins_Reward", [this](int amount, bool watched) { answers.push_back({amount, watched}); });
  }
  RewardPanel* panel = nullptr;
  std::shared_ptr<ScriptedRewardedVideo> video = std::make_shared<ScriptedRewardedVideo>();
  std::vector<std::pair<int, bool>> answers;
};

TEST_F(ClaimPanel, WithoutVideosThePlainRewardComesAtOnce) {
  // Must be set before Offer, because the panel decides while it initialises. No frame is stepped
  // afterwards: the plain answer arrives inside that call.
  video->available = false;
  Offer();
  EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{10, false}}));
}

TEST_F(ClaimPanel, AVideoThatPaysAnswersTheVideoAmountOnce) {
  Offer();
  panel->RewardButtonClicked();
  EXPECT_FALSE(panel->interactable()) << "locked while the video plays";
  video->Finish(true);
  EXPECT_TRUE(answers.empty()) << "the answer comes a frame after the reward";
  // Two frames cover the one-frame delay and also give a repeated answer a chance to show itself.
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);
  EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{30, true}}));
}

TEST_F(ClaimPanel, AVideoClosedEarlyOrFailingToShowUnlocksWithoutAnswer) {
  int errors = 0;
  panel->OnVideoError = [&errors] { ++errors; };
  Offer();
  panel->RewardButtonClicked();
  // Closing early only unlocks the panel. The error counted further down comes from the failed
  // show alone, which is why it is 1 and not 2.
  video->Finish(false);
  EXPECT_TRUE(panel->interactable());
  video->showFails = true;
  panel->RewardButtonClicked();
  EXPECT_TRUE(panel->interactable());
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(answers.empty());
  panel->NormalClicked();
  EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{10, false}}));
}

TEST_F(ClaimPanel, ANotLoadedVideoIsAwaitedThenReported) {
  int errors = 0;
  panel->OnVideoError = [&errors] { ++errors; };
  video->loaded = false;
  Offer();
  panel->RewardButtonClicked();
  // The panel keeps waiting for a load: silent after 2 s, and given up with one error by 4.2 s.
  StepSeconds(2);
  EXPECT_EQ(errors, 0);
  StepSeconds(2.2);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(panel->interactable());
  video->loaded = true;
  panel->RewardButtonClicked();
  // One show in total: the first press never got as far as showing a video, and the retry did.
  EXPECT_EQ(video->shows, 1);
}

TEST_F(ClaimPanel, ThePlainRewardCancelsAPendingVideo) {
  Offer();
  panel->RewardButtonClicked();
  panel->NormalClicked();
  // The plain claim has already answered with 10, so this late payment must not add a second entry
  // of 30.
  video->Finish(true);  // the video pays late
  StepSeconds(0.1);
  EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{10, false}}));
}

TEST_F(ClaimPanel, AVideosAnswerGoesToThePanelThatAsked) {
  auto* other = eng::GameObject::Create("Other")->AddComponent<RewardPanel>();
  std::vector<std::pair<int, bool>> otherAnswers;
  Offer();
  panel->RewardButtonClicked();
  // Copied before the second panel presses, because both panels share one scripted video and the
  // new request may replace its pending callbacks. Calling the copies plays the first panel's
  // video to its end after the other panel has asked.
  auto firstRewarded = video->pendingRewarded;
  auto firstClosed = video->pendingClosed;
  other->Initialize(1, 2, "Hint", [&](int a, bool w) { otherAnswers.push_back({a, w}); });
  other->RewardButtonClicked();
  if (firstRewarded) firstRewarded();
  if (firstClosed) firstClosed();
  StepSeconds(0.1);
  EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{30, true}}));
  EXPECT_TRUE(otherAnswers.empty());
}

// The claim panels the game builds (the chest's, the wheel's and the free-help offer's): a video
// press that cannot give a video says why in a toast, and the chest's and the wheel's panels show
// both amounts with the reward's picture.
struct BuiltPanelCase {
  const char* name;
  // A function instead of a ready panel, since the cases are created before there is an engine to
  // build one in.
  RewardPanel* (*make)();
};
void PrintTo(const BuiltPanelCase& c, std::ostream* os) { *os << c.name; }

RewardPanel* ChestsPanel() { return game::BuildChestPopUp()->GetComponent<ChestPopUp>()->myRewardPanel; }
RewardPanel* WheelsPanel() { return game::BuildRoulettePopUp()->GetComponent<RoulettePopUp>()->rewardPanel; }
RewardPanel* OffersPanel() { return game::BuildCurrencyAdsPopUp()->GetComponent<CurrencyAdsPopUp>()->rewardPanel; }

class BuiltClaimPanel : public ClaimPanel, public ::testing::WithParamInterface<BuiltPanelCase> {
 protected:
  BuiltClaimPanel() {
    platform::android::SetHelper(helper);
    // Replaces the bare panel made by the ClaimPanel constructor, so Offer and the inherited
    // checks act on the one the game builds. It is then activated by hand, because no pop-up is
    // opened around it.
    panel = GetParam().make();
    panel->gameObject()->SetActive(true);
  }
  // The helper is global, so it is reset here to keep later tests from sending toasts to this one.
  ~BuiltClaimPanel() override { platform::android::SetHelper(nullptr); }
  std::shared_ptr<platform::android::FakeHelperLibrary> helper =
      std::make_shared<platform::android::FakeHelperLibrary>();
};

TEST_P(BuiltClaimPanel, AVideoThatCannotComeSaysWhyAndThePanelStaysPressable) {
  // The shipped string tables load over the first frames of the first translation.
  for (int frame = 0; frame < 300 && Localization::TranslateNoError("<NO_VIDEO>") == "<NO_VIDEO>"; ++frame)
    engine.Step(1.0 / 60);
  const std::string offline = Localization::TranslateNoError("<NOINTERNET>");
  const std::string noVideo = Localization::TranslateNoError("<NO_VIDEO>");
  Offer();
  video->online = false;
  // Being offline is reported within the press itself, with no waiting. The second case, online
  // but not loaded, must first use up LoadWaitSeconds. The toast list is compared whole, so a
  // repeated or swapped message fails too.
  panel->RewardButtonClicked();
  EXPECT_EQ(helper->toasts, (std::vector<std::string>{offline}));
  EXPECT_TRUE(panel->interactable());
  video->online = true;
  video->loaded = false;
  panel->RewardButtonClicked();
  StepSeconds(panel->LoadWaitSeconds + 0.2);
  EXPECT_EQ(helper->toasts, (std::vector<std::string>{offline, noVideo}));
  EXPECT_TRUE(panel->interactable());
  EXPECT_TRUE(answers.empty());
}

// A suite of its own, so it can be instantiated with fewer panels than its base while reusing the
// same setup.
class BuiltTwoButtonPanel : public BuiltClaimPanel {};

TEST_P(BuiltTwoButtonPanel, ShowsThePlainAndTheVideoAmountWithTheRewardsPicture) {
  Offer();
  ASSERT_NE(panel->NormalAmountText, nullptr);
  ASSERT_NE(panel->RewardAmountText, nullptr);
  EXPECT_EQ(panel->NormalAmountText->text(), "10");
  EXPECT_EQ(panel->RewardAmountText->text(), "30");
  ASSERT_NE(panel->CurrencyImage_Normal, nullptr);
  ASSERT_NE(panel->CurrencyImage_Rewarded, nullptr);
  EXPECT_EQ(panel->CurrencyImage_Normal->sprite(), ImageDictionary::GetImage("Coins_Reward"));
  EXPECT_EQ(panel->CurrencyImage_Rewarded->sprite(), ImageDictionary::GetImage("Coins_Reward"));
}

INSTANTIATE_TEST_SUITE_P(Panels, BuiltClaimPanel,
                         ::testing::Values(BuiltPanelCase{"Chest", ChestsPanel}, BuiltPanelCase{"Wheel", WheelsPanel},
                                           BuiltPanelCase{"FreeHelpOffer", OffersPanel}),
                         [](const auto& info) { return std::string(info.param.name); });
// The free-help offer pays only its video amount; the chest's and the wheel's panels show both.
INSTANTIATE_TEST_SUITE_P(Panels, BuiltTwoButtonPanel,
                         ::testing::Values(BuiltPanelCase{"Chest", ChestsPanel}, BuiltPanelCase{"Wheel", WheelsPanel}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- free-help offer ----

class FreeHelpOffer : public ClaimPanel {
 protected:
  FreeHelpOffer() {
    popup = game::BuildCurrencyAdsPopUp()->GetComponent<CurrencyAdsPopUp>();
    // Hidden after building, so that Open is what shows it. Both OnClosed and the ShowPopUp hook
    // set by MakeChest are static, and pointing them at this test replaces whatever an earlier one
    // left.
    popup->gameObject()->SetActive(false);
    CurrencyAdsPopUp::OnClosed = [this] { ++closed; };
    MakeChest();
  }
  void Open() {
    popup->gameObject()->SetActive(true);
    popup->InitializePopUp();
  }
  CurrencyAdsPopUp* popup = nullptr;
  int closed = 0;
};

TEST_F(FreeHelpOffer, WithoutVideosItClosesItselfAndSaysSo) {
  // Set before Open, since the pop-up closes itself during initialisation. The checks follow
  // without a single frame in between.
  video->available = false;
  Open();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(closed, 1);
}

TEST_F(FreeHelpOffer, OffersAndPaysOneHint) {
  Open();
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->rewardPanel->RewardAmountText->text(), "1") << "the offer shows what the video pays";
  popup->rewardPanel->RewardButtonClicked();
  video->Finish(true);
  // The panel hands its answer over a frame after the reward, so a few frames must pass before the
  // hint is paid and the pop-up closes.
  StepSeconds(0.1);
  EXPECT_EQ(Balance("Hint"), 1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(FreeHelpOffer, ContinuingWithoutAVideoPaysNothing) {
  Open();
  popup->rewardPanel->NormalClicked();
  EXPECT_EQ(Balance("Hint"), 0);
  EXPECT_EQ(closed, 1);
}

// ---- prize wheel ----

TEST_F(EconomyPopUps, TheWheelSpinsOncePerOpeningAndPaysTheSliceItShowsOnLanding) {
  auto* chest = MakeChest();
  (void)chest;
  auto* root = game::BuildRoulettePopUp();
  auto* popup = root->GetComponent<RoulettePopUp>();
  popup->InitializePopUp();
  auto* wheel = popup->_roulette;
  // Fixed draws make the spin repeatable. Once they are used up the source keeps returning 0.5, so
  // further draws still get a valid value.
  std::deque<float> draws = {0.31f, 0.0f, 0.0f};  // the second slice of the shipped table
  wheel->Draw01 = [&draws] {
    const float v = draws.empty() ? 0.5f : draws.front();
    if (!draws.empty()) draws.pop_front();
    return v;
  };
  int wheelClosed = 0;
  GEvent_PopUpRoulette_Closed::RegisterListener({&wheelClosed, [&](GEvent_PopUpRoulette_Closed&) { ++wheelClosed; }});
  popup->Spin();
  // The second press of the same opening must be ignored; a second spin would break the single
  // payout and the single closed event checked below.
  popup->Spin();
  // The longest landing the wheel allows plus a margin, so it has stopped whatever duration was
  // drawn.
  StepSeconds(wheel->TimeToSpin.maxValue + 0.2);
  // Read back from the angle the wheel rests at, not from the draw, so the payout is compared with
  // what the player sees. A negative result means no slice and would index outside the table,
  // hence the assertion.
  const int shown = wheel->SliceUnderPointer(wheel->RotatorZ());
  ASSERT_GE(shown, 0);
  const RewardData* prize = wheel->myTable.loots[shown].Reward();
  ASSERT_NE(prize, nullptr);
  // Coins start at 100 and the other currencies at 0, so a prize of 50 coins would have to read
  // 150 and one of 2 hints just 2. GetCoinsRewards(0) is called only for its currency key.
  const int expected = RewardData::GetCoinsRewards(0).Currency_Key == prize->Currency_Key ? 100 + prize->Amount
                                                                                          : prize->Amount;
  // Paid on landing, while the slice is still in view: a quit now keeps it.
  EXPECT_EQ(Balance(prize->Currency_Key), expected);
  StepSeconds(1.5);
  EXPECT_EQ(Balance(prize->Currency_Key), expected) << "the chest shows the prize without paying it again";
  // The chest has to open, wait and close before the wheel closes behind it, so both events are
  // counted after the whole chain.
  StepSeconds(6);
  EXPECT_EQ(chestClosed, 1);
  EXPECT_EQ(wheelClosed, 1);
  EXPECT_FALSE(root->activeSelf());
  GEvent_PopUpRoulette_Closed::UnregisterListener({&wheelClosed, nullptr});
}

// A free-spinning wheel ("Tap to stop") with a time-out of 0: a press lands it, and without one it
// still lands, after the longest free spin, so the level is never left waiting.
struct FreeSpinCase {
  const char* name;
  double pressAfter;  // seconds; < 0: never pressed
};
void PrintTo(const FreeSpinCase& c, std::ostream* os) { *os << c.name; }

class FreeSpin : public EconomyPopUps, public ::testing::WithParamInterface<FreeSpinCase> {};

TEST_P(FreeSpin, EndsOnAPressOrByItselfAndPaysOnce) {
  using Template::UI::Utils::Roulette::RotationState;
  MakeChest();
  auto* root = game::BuildRoulettePopUp();
  auto* popup = root->GetComponent<RoulettePopUp>();
  popup->InitializePopUp();
  auto* wheel = popup->_roulette;
  wheel->InfiniteSpin = true;
  wheel->InfiniteSpin_Timeout = 0;
  popup->Spin();
  StepSeconds(2);
  ASSERT_EQ(wheel->Rotating, RotationState::Infinte);
  EXPECT_TRUE(wheel->_spinButton->Interactable()) << "the button stops the free spin";
  const double press = GetParam().pressAfter;
  if (press >= 0) {
    StepSeconds(press);
    // While the wheel spins freely the same Spin call stops it instead of starting it. The state
    // changes within the call, and the button locks so that the next press has no effect.
    popup->Spin();
    EXPECT_EQ(wheel->Rotating, RotationState::Finite) << "the press lands the wheel";
    EXPECT_FALSE(wheel->_spinButton->Interactable());
    popup->Spin();  // a press during the landing does nothing
    StepSeconds(wheel->TimeToSpin.maxValue + 0.2);
  } else {
    // Two seconds have already been spun, so this reaches one second before the limit, where the
    // wheel must still be free. The next step adds that last second, then the longest landing and
    // a margin.
    StepSeconds(PrizeWheel::kLongestFreeSpinSeconds - 3);
    EXPECT_EQ(wheel->Rotating, RotationState::Infinte);
    StepSeconds(1 + wheel->TimeToSpin.maxValue + 0.2);
  }
  EXPECT_EQ(wheel->Rotating, RotationState::Stopped);
  // Time for the chest to show the prize and close, after which the wheel's pop-up must be gone as
  // well.
  StepSeconds(8);
  EXPECT_EQ(chestClosed, 1) << "the prize was handed over once";
  EXPECT_FALSE(root->activeSelf());
}

// The negative time picks the branch without a press, so the second case ends through the limit
// alone.
INSTANTIATE_TEST_SUITE_P(Wheel, FreeSpin,
                         ::testing::Values(FreeSpinCase{"StoppedByAPress", 1.0}, FreeSpinCase{"NeverPressed", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
